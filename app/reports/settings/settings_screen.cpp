/*
 * Assembles the settings screen from independent tab objects and decides when each one loads and
 * saves. The constructor creates the page controls and the tabs, and PreparaCampos turns each
 * tab's field list into controls with common handlers before the tab adds its own. A page change
 * goes through MostrarAba, which descends to the innermost visible tab and calls its Carregar; a
 * save button calls Salvar. Errors from both end in ErroDeGravacao. The tabs share the controls of
 * this one form, so a control name used by two tabs means the same control.
 */
#include "app/reports/settings/settings_screen.h"

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/forms/screens.h"
#include "app/reports/settings/database_tab.h"
#include "app/reports/settings/payment_tabs.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_tabs.h"
#include "app/reports/settings/transmission_dialog.h"

namespace app {

namespace {

const std::vector<std::string> kAbasPgc = {"Identificação do emitente", "Configurações gerais",
                                           "Tabelas auxiliares", "Banco de dados"};
// These captions are also keys: MostrarAba compares them letter by letter with the captions of the
// tabs and with its own literals. The blank at the end of "Integrações - Câmera / TEF " therefore
// has to stay the same everywhere.
const std::vector<std::string> kAbasGerais = {"NFCe",
                                              "NFe - Modelo 55",
                                              "Impressões (DANFCe e Comprovantes)",
                                              "Balança de pesagem e etiqueta",
                                              "Internet",
                                              "Integrações - Câmera / TEF ",
                                              "Diversas",
                                              "Comandas e Orçamentos"};
const std::vector<std::string> kAbasTabelas = {
    "Usuários",      "Formas de Pgto.", "Parcelamentos",        "Modelos de NFe",   "Complementos",
    "Departamentos", "Etiquetas",       "Cartões de Pré-Venda", "Etapas de pedidos"};
const std::vector<std::string> kAbasIntegracoes = {"Câmera/TEF", "Pin Pad", "PIX"};

// Decides where ENTER and the arrows may stop. Buttons count; labels and hidden or disabled
// controls are passed over.
bool Navegavel(const TControle& c) {
  return c.Tipo != TTipoControle::Label && c.Visible && c.Enabled;
}

}  // namespace

// FArmazem is built from the member FPasta because the parameter PastaTrabalho has been moved from
// by then.
Tfrmconfigdados::Tfrmconfigdados(Tdm& Dados, Tdmbalc* Automacao, std::string PastaTrabalho,
                                 TLigacoesConfig Ligacoes)
    : TFormulario(kFormConfigDados, "Configurações"),
      pgc(Adicionar("pgc", TTipoControle::PageControl)),
      pgcconfiggeral(Adicionar("pgcconfiggeral", TTipoControle::PageControl)),
      pgctabelas(Adicionar("pgctabelas", TTipoControle::PageControl)),
      pgcintegracoes(Adicionar("pgcintegracoes", TTipoControle::PageControl)),
      pgconfigspix(Adicionar("pgconfigspix", TTipoControle::PageControl)),
      FDados(Dados),
      FAutomacao(Automacao),
      FPasta(std::move(PastaTrabalho)),
      FLigacoes(std::move(Ligacoes)),
      FArmazem(Dados, FPasta) {
  pgc.Items = kAbasPgc;
  pgcconfiggeral.Items = kAbasGerais;
  pgcintegracoes.Items = kAbasIntegracoes;
  pgctabelas.Items = kAbasTabelas;
  // The order of creation counts when two tabs name the same control: the later one reuses it and
  // replaces the handlers it sets.
  NovaAba<TAbaEmitente>();
  NovaAba<TAbaNFCe>();
  NovaAba<TAbaNFe>();
  NovaAba<TAbaImpressoes>();
  NovaAba<TAbaBalanca>();
  NovaAba<TAbaInternet>();
  NovaAba<TAbaDiversas>();
  NovaAba<TAbaComandas>();
  NovaAba<TAbaCameraTEF>();
  NovaAba<TAbaPinPad>();
  NovaAba<TAbaBancoDados>();
  NovaAba<TAbaUsuarios>();
  NovaAba<TAbaFormas>();
  NovaAba<TAbaParcelamentos>();
  NovaAba<TAbaOperacoes>();
  NovaAba<TAbaComplementos>();
  NovaAba<TAbaDepartamentos>();
  NovaAba<TAbaEtiquetas>();
  NovaAba<TAbaCartoesPreVenda>();
  NovaAba<TAbaEtapas>();
  // The PIX tabs take a number, so they cannot go through NovaAba. -1 is the general one, named
  // here; 0 to 16 add 17 more, each supplying its own caption for the page.
  pgconfigspix.Items.push_back("Geral");
  FAbas.push_back(std::make_unique<TAbaPIX>(*this, -1));
  PreparaCampos(*FAbas.back());
  for (int i = 0; i <= 16; ++i) {
    FAbas.push_back(std::make_unique<TAbaPIX>(*this, i));
    pgconfigspix.Items.push_back(FAbas.back()->Caption);
    PreparaCampos(*FAbas.back());
  }
  // The caption is read when the event fires, so the handler follows the page's current position.
  for (TControle* pagina : {&pgc, &pgcconfiggeral, &pgctabelas, &pgcintegracoes, &pgconfigspix})
    pagina->OnChange = [this, pagina] { MostrarAba(*pagina, AbaAtual(*pagina)); };
  // Comes after the pages have received their captions, since a page without items would be set to
  // -1.
  FormCreate();
}

Tfrmconfigdados::~Tfrmconfigdados() = default;

// The tab is stored before its handlers are made, because they keep its address. FAbas may grow
// later without harm: only the pointers move, not the tabs.
template <typename T>
T& Tfrmconfigdados::NovaAba() {
  auto aba = std::make_unique<T>(*this);
  T& ref = *aba;
  FAbas.push_back(std::move(aba));
  PreparaCampos(ref);
  return ref;
}

// Gives the first tab with this caption whatever page it is on, or null when there is none.
TAbaConfig* Tfrmconfigdados::Aba(const std::string& Caption) const {
  for (const auto& a : FAbas)
    if (a->Caption == Caption) return a.get();
  return nullptr;
}

// Empty when no tab is selected or the position lies outside the list, so the callers need no
// check of their own.
std::string Tfrmconfigdados::AbaAtual(const TControle& Pagina) {
  if (Pagina.ItemIndex < 0 || Pagina.ItemIndex >= static_cast<int>(Pagina.Items.size())) return {};
  return Pagina.Items[static_cast<std::size_t>(Pagina.ItemIndex)];
}

// Works in a fixed order: control, common handlers, the tab's Ligar, save button. What a tab sets
// in Ligar thus wins over the common handlers, except for the click of its save button.
void Tfrmconfigdados::PreparaCampos(TAbaConfig& Aba) {
  for (const TCampoConfig& campo : Aba.Campos) {
    TControle& c =
        Achar(campo.Controle) ? (*this)[campo.Controle] : Adicionar(campo.Controle, campo.Tipo);
    // These three kinds carry their caption as their own text. In an edit or a list, Text is the
    // value, so the caption must not go there.
    if (campo.Tipo == TTipoControle::Label || campo.Tipo == TTipoControle::Button ||
        campo.Tipo == TTipoControle::CheckBox)
      c.Text = campo.Rotulo;
    if (!campo.Itens.empty()) c.Items = campo.Itens;
    const std::string nome = campo.Controle;
    TAbaConfig* aba = &Aba;
    if (campo.Tipo == TTipoControle::Edit) {
      // The handler keeps the name and looks the field up at each key, so it uses the description
      // and the text as they are at that moment.
      c.OnKeyPress = [this, aba, nome](TCaractere& Key) {
        const TCampoConfig* cc = aba->Campo(nome);
        if (cc) Key = FiltrarCaractere(*cc, (*this)[nome].Text, Key);
      };
    }
    if (campo.Familia != TFamilia::Nenhuma) {
      const TFamilia familia = campo.Familia;
      auto anterior = std::move(c.OnKeyDown);
      c.OnKeyDown = [this, aba, nome, familia](int& Key, TShiftState) {
        // Returns with the key untouched, leaving ENTER to the look-up the tab puts in front of
        // this handler.
        if (Key == vk::Return && familia == TFamilia::CodigoProduto) return;  // its own look-up
        if (Key == vk::Return || Key == vk::Down) {
          Key = 0;
          ProximoCampo(*aba, nome, false);
        } else if (Key == vk::Up) {
          Key = 0;
          ProximoCampo(*aba, nome, true);
        } else if (Key == vk::Escape && familia != TFamilia::ValorDiversas) {
          Key = 0;
          Close(mrCancel);
        }
      };
      // Leaving any field of the Geral family, on whichever tab, rewrites the three NFC-e
      // percentages, not just the field being left.
      if (familia == TFamilia::Geral)
        c.OnExit = [this] { FormataPercentuaisNFCe(); };
      else if (familia == TFamilia::ValorDiversas)
        c.OnExit = [this, nome] { (*this)[nome].Text = FormataTextoValor((*this)[nome].Text); };
    }
    // The caption itself marks a cancel button, so a button with another text gets no closing
    // handler here.
    if (campo.Tipo == TTipoControle::Button && campo.Rotulo == "ESC - Cancelar")
      c.OnClick = [this] { Close(mrCancel); };
  }
  // Needs the controls and handlers above to exist: the scale tab, for one, takes the key handler
  // from its reference fields and wraps it.
  Aba.Ligar();
  if (!Aba.BotaoSalvar.empty()) {
    TAbaConfig* aba = &Aba;
    (*this)[Aba.BotaoSalvar].OnClick = [this, aba] {
      // An error while saving becomes a message and the screen stays open with what was typed.
      try {
        aba->Salvar();
      } catch (const std::exception& e) {
        ErroDeGravacao(e);
      }
    };
  }
}

// Moves the focus to the nearest usable field of the same tab, going round at both ends. It does
// nothing when the name is not in the tab or no other field can take the focus.
void Tfrmconfigdados::ProximoCampo(TAbaConfig& Aba, const std::string& Controle, bool Voltar) {
  const auto& campos = Aba.Campos;
  const int n = static_cast<int>(campos.size());
  int i = 0;
  while (i < n && campos[static_cast<std::size_t>(i)].Controle != Controle) ++i;
  if (i == n) return;
  for (int passo = 1; passo < n; ++passo) {
    // The second % keeps the result from going negative: with 5 fields, going back from 0 gives -1
    // % 5 = -1, then (-1 + 5) % 5 = 4, the last field.
    const int j = ((Voltar ? i - passo : i + passo) % n + n) % n;
    TControle& c = (*this)[campos[static_cast<std::size_t>(j)].Controle];
    if (Navegavel(c)) {
      SetFocus(c);
      return;
    }
  }
}

// Indexes the three controls by name from whichever tab the user is on, so these names must remain
// on the form.
void Tfrmconfigdados::FormataPercentuaisNFCe() {
  for (const char* nome : {"edttrib_nacionais", "edtpis_aliquota", "edtcofins_aliquota"}) {
    TControle& c = (*this)[nome];
    c.Text = FormataTextoValor(c.Text);
    // The money text is right-aligned: the field keeps the number.
    const auto inicio = c.Text.find_first_not_of(' ');
    c.Text = inicio == std::string::npos ? std::string() : c.Text.substr(inicio);
  }
}

// Selects the tab and loads what the user will see. With "Configurações gerais" on the main page
// and "NFCe" current inside it, the call repeats for the inner page and ends in the Carregar of
// the NFCe tab. A caption the page does not have changes no selection.
void Tfrmconfigdados::MostrarAba(TControle& Pagina, const std::string& Caption) {
  for (std::size_t i = 0; i < Pagina.Items.size(); ++i)
    if (Pagina.Items[i] == Caption) Pagina.ItemIndex = static_cast<int>(i);
  try {
    if (&Pagina == &pgc && Caption == "Configurações gerais") {
      MostrarAba(pgcconfiggeral, AbaAtual(pgcconfiggeral));
    } else if (&Pagina == &pgc && Caption == "Tabelas auxiliares") {
      MostrarAba(pgctabelas, AbaAtual(pgctabelas));
    } else if (&Pagina == &pgcconfiggeral && Caption == "Integrações - Câmera / TEF ") {
      // Unlike the other pages, this one opens on its first tab and not on the one last shown.
      MostrarAba(pgcintegracoes, "Câmera/TEF");
    } else if (&Pagina == &pgcintegracoes && Caption == "PIX") {
      MostrarAba(pgconfigspix, AbaAtual(pgconfigspix));
    } else {
      // A tab is identified by page and caption together. Its fields are read again on each visit,
      // so edits that were not saved are replaced by the stored values.
      for (const auto& a : FAbas)
        if (a->Pagina == Pagina.Nome && a->Caption == Caption) a->Carregar();
    }
  } catch (const std::exception& e) {
    ErroDeGravacao(e);
  }
  Mudou();
}

// Serves loading as well as saving. The exception's text is shown to the user as it stands, so
// messages raised in the tabs should be readable.
void Tfrmconfigdados::ErroDeGravacao(const std::exception& Erro) {
  Bipe();
  Alerta(Erro.what(), 0);
}

void Tfrmconfigdados::FormCreate() {
  carregado = false;
  for (TControle* pagina : {&pgc, &pgctabelas, &pgcconfiggeral, &pgcintegracoes, &pgconfigspix})
    pagina->ItemIndex = pagina->Items.empty() ? -1 : 0;
}

// Does its work on the first activation only. Apart from the issuer tab and a few shared check
// boxes, the tabs wait until they are shown.
void Tfrmconfigdados::FormActivate() {
  if (carregado) return;
  // Set before the loading, so a failure is reported once and not repeated at each later
  // activation.
  carregado = true;
  try {
    if (FLigacoes.CriarCamposEtiquetaPadrao) FLigacoes.CriarCamposEtiquetaPadrao();
    if (auto* aba = Aba("Identificação do emitente")) aba->Carregar();
    // Controls of other tabs the first activation loads.
    const TLinhaConfig sistema =
        FArmazem.Ler(TTabelaConfig::Sistema, {"PEDIR_SENHA", "PRODUTOS_Alterar_Qtde_Manual"});
    (*this)["cbsenha"].Checked = TextoParaBool(sistema.at("PEDIR_SENHA"));
    (*this)["cbalterarestoque"].Checked = TextoParaBool(sistema.at("PRODUTOS_Alterar_Qtde_Manual"));
    const TLinhaConfig path =
        FArmazem.Ler(TTabelaConfig::Path, {"apresentar_Tela_Fim_Venda", "BACKUP_Automatico"});
    (*this)["cbtroco"].Checked = TextoParaBool(path.at("apresentar_Tela_Fim_Venda"));
    // Looked up with Achar so that a form without this control simply skips it.
    if (TControle* backup = Achar("cbbackup"))
      backup->Checked = TextoParaBool(path.at("BACKUP_Automatico"));
  } catch (const std::exception& e) {
    ErroDeGravacao(e);
  }
  // Outside the try, so the focus is placed and the screen refreshed even after a failed load.
  SetFocus("edtfantasia");
  Mudou();
}

void Tfrmconfigdados::FormClose() { LiberaMemoria(); }

// Does nothing when the screen was opened without the automation module. The dialog works on the
// same FArmazem as the tabs, and it is activated before being shown.
void Tfrmconfigdados::AbrirTransmissao() {
  if (FAutomacao == nullptr) return;
  Tfrmconfignf dialogo(*FAutomacao, FArmazem);
  dialogo.FormActivate();
  MostrarModal(dialogo);
}

}  // namespace app
