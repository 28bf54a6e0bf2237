/*
 * Shows the stored transmission settings as numbers, lists and one check box, and writes them back
 * when the user saves. Tables of control and column names build the controls and drive the save.
 * The settings live in two stores: FAutomacao holds the component back-ends, waits and retries,
 * and FArmazem holds the TLS protocol. FormActivate fills the controls from both, so it has to run
 * before the user can save meaningful values. Saving writes FAutomacao first and FArmazem second,
 * and closes only when both went through.
 */
#include "app/reports/settings/transmission_dialog.h"

#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/reports/settings/settings_fields.h"
#include "app/reports/settings/settings_store.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

struct TNumeroConf {
  const char* controle;
  const char* campo;
};
// The constructor and btsalvarClick loop over this table, but MostrarArquivo fills each field by
// name, so a new row also needs a line there.
constexpr TNumeroConf kNumeros[] = {{"edtaguardaconsultaret", "AguardarConsultaRet"},
                                    {"edtintervalotentativas", "IntervaloTentativas"},
                                    {"edttentativas", "Tentativas"},
                                    {"edttimeout", "TimeOut"},
                                    {"edtqtde", "retentativas"}};
struct TListaConf {
  const char* controle;
  const char* campo;
  std::vector<std::string> itens;
};
// The position of an item is the integer stored in its column, so items may only be added at the
// end. In cbSSLLib, for example, 4 means libWinCrypt.
const std::vector<TListaConf>& Listas() {
  static const std::vector<TListaConf> listas = {
      {"cbSSLCryptLib", "SSLCryptLib", {"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt"}},
      {"cbSSLHttpLib",
       "SSLHttpLib",
       {"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy"}},
      {"cbSSLLib",
       "SSLLib",
       {"libNone", "libOpenSSL", "libCapicom", "libCapicomDelphiSoap", "libWinCrypt", "libCustom"}},
      {"cbSSLXmlSignLib",
       "SSLXmlSignLib",
       {"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2"}},
  };
  return listas;
}
const std::vector<std::string> kProtocolos = {"LT_all",     "LT_SSLv2",   "LT_SSLv3", "LT_TLSv1",
                                              "LT_TLSv1_1", "LT_TLSv1_2", "LT_SSHv2", "LT_TLSv1_3"};

// Keeps ItemIndex and Text in step. A position outside the list clears both: 7 in a list of five
// items gives -1 and an empty text.
void Seleciona(TControle& c, int i) {
  c.ItemIndex = i >= 0 && i < static_cast<int>(c.Items.size()) ? i : -1;
  c.Text = c.ItemIndex >= 0 ? c.Items[static_cast<std::size_t>(c.ItemIndex)] : std::string();
}

}  // namespace

Tfrmconfignf::Tfrmconfignf(Tdmbalc& Automacao, TArmazemConfig& Armazem)
    : TFormulario(kFormConfigNF, "Configurações avançadas para a transmissão das notas fiscais"),
      FAutomacao(Automacao),
      FArmazem(Armazem) {
  Adicionar("lbtitulo", TTipoControle::Label).Text = "CONFIGURAÇÕES AVANÇADAS DE TRANSMISSÃO";
  for (const auto& n : kNumeros) {
    Adicionar(std::string("lb") + n.campo, TTipoControle::Label).Text =
        std::string(n.campo) == "retentativas" ? "Número de retentativas" : n.campo;
    TControle& c = Adicionar(n.controle, TTipoControle::Edit);
    // Setting Key to 0 drops the keystroke, so only digits and backspace reach the field.
    c.OnKeyPress = [](TCaractere& Key) {
      if (Key != U'\b' && (Key < U'0' || Key > U'9')) Key = 0;
    };
  }
  Adicionar("cbajustaaguardaconsultaret", TTipoControle::CheckBox).Text =
      "AjustaAguardaConsultaRet";
  for (const auto& l : Listas()) {
    Adicionar(std::string("lb") + l.campo, TTipoControle::Label).Text = l.campo;
    Adicionar(l.controle, TTipoControle::ComboBox).Items = l.itens;
  }
  Adicionar("lbtls", TTipoControle::Label).Text = "Protocolo TLS";
  Adicionar("cbtls", TTipoControle::ComboBox).Items = kProtocolos;
  // The positions below TLS 1.2 stay (they are stored values), but the
  // fiscal settings never speak less than TLS 1.2.
  Adicionar("lbtls_aviso", TTipoControle::Label).Text =
      "LT_SSLv2, LT_SSLv3, LT_TLSv1 e LT_TLSv1_1 são usados como LT_TLSv1_2: a transmissão nunca "
      "usa protocolo "
      "abaixo do TLS 1.2.";
  Adicionar("btsalvar", TTipoControle::Button).Text = "&Salvar";
  Adicionar("btdefault", TTipoControle::Button).Text = "Definir Default";
  Adicionar("btvolta", TTipoControle::Button).Text = "ESC - Cancelar";
  (*this)["btsalvar"].OnClick = [this] {
    // Close is the last step of btsalvarClick, so an exception leaves the dialog open with the
    // typed values still in place.
    try {
      btsalvarClick();
    } catch (const std::exception& e) {
      Bipe();
      Alerta(e.what(), 0);
    }
  };
  (*this)["btdefault"].OnClick = [this] { btdefaultClick(); };
  (*this)["btvolta"].OnClick = [this] { Close(mrCancel); };
}

void Tfrmconfignf::MostrarArquivo() {
  const TConfNF c = FAutomacao.ConfNF();
  (*this)["edtaguardaconsultaret"].Text = std::to_string(c.AguardarConsultaRet);
  (*this)["edtintervalotentativas"].Text = std::to_string(c.IntervaloTentativas);
  (*this)["edttentativas"].Text = std::to_string(c.Tentativas);
  (*this)["edttimeout"].Text = std::to_string(c.TimeOut);
  (*this)["edtqtde"].Text = std::to_string(c.retentativas);
  (*this)["cbajustaaguardaconsultaret"].Checked = c.AjustaAguardaConsultaRet;
  Seleciona((*this)["cbSSLCryptLib"], c.SSLCryptLib);
  Seleciona((*this)["cbSSLHttpLib"], c.SSLHttpLib);
  Seleciona((*this)["cbSSLLib"], c.SSLLib);
  Seleciona((*this)["cbSSLXmlSignLib"], c.SSLXmlSignLib);
}

void Tfrmconfignf::FormActivate() {
  MostrarArquivo();
  const std::string tls = FArmazem.LerColuna(TTabelaConfig::Path, "NFCE_NFE_TLS_Protocolo");
  // No stored choice, either empty or "-1", shows position 0, LT_all. A stored "5" selects
  // LT_TLSv1_2.
  Seleciona((*this)["cbtls"], tls.empty() || tls == "-1" ? 0 : std::stoi(tls));
  SetFocus("edtaguardaconsultaret");
}

void Tfrmconfignf::btsalvarClick() {
  // Every number converts before the file is touched.
  std::vector<long long> numeros;
  for (const auto& n : kNumeros) numeros.push_back(InteiroDoTexto((*this)[n.controle].Text));
  rovida::TROVIDATable& t = FAutomacao.tblconf_nf();
  // The table is replaced by a single new row. First is needed because the loop deletes from the
  // current record up to Eof, and would otherwise leave earlier rows behind.
  t.First();
  while (!t.Eof()) t.Delete();
  t.Append();
  // numeros was filled in the order of kNumeros, so the same index pairs each number with its
  // column.
  for (std::size_t i = 0; i < std::size(kNumeros); ++i)
    t.FieldByName(kNumeros[i].campo).SetAsInteger(static_cast<std::int32_t>(numeros[i]));
  t.FieldByName("AjustaAguardaConsultaRet")
      .SetAsBoolean((*this)["cbajustaaguardaconsultaret"].Checked);
  // A list with nothing selected stores -1, which Seleciona shows as an empty selection next time.
  for (const auto& l : Listas()) t.FieldByName(l.campo).SetAsInteger((*this)[l.controle].ItemIndex);
  t.Post();
  FAutomacao.SalvarConfNF();
  // Unlike the lists above, the protocol is never stored as -1: no selection becomes position 0.
  if ((*this)["cbtls"].ItemIndex < 0) Seleciona((*this)["cbtls"], 0);
  TGravacaoConfig gravacao;
  gravacao.Definir(TTabelaConfig::Path, "NFCE_NFE_TLS_Protocolo",
                   std::int64_t{(*this)["cbtls"].ItemIndex});
  FArmazem.GravarLocal(gravacao);
  Close(mrOk);
}

void Tfrmconfignf::btdefaultClick() {
  if (!Alerta("Carregar o padrão de transmissão da NFe ?!", 1)) return;
  // The controls are filled again from ConfNF after the restore. cbtls keeps its current choice,
  // because MostrarArquivo doesn't touch it.
  FAutomacao.RestaurarPadraoConfNF();
  MostrarArquivo();
}

}  // namespace app
