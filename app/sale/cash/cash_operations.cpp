/*
 * Takes money out of the cash drawer, puts money in, or passes an expense on, always for one form
 * of payment. A button on the sale screen opens the form modally with the amount already typed
 * there. Each operation checks the user's access right and the fields before it acts. Withdrawals
 * and supplies then write a log line, take a movement number, record the movement and offer a
 * receipt, in that order. Expenses are recorded by a callback in TLigacoesSangria, which can also
 * supply the report used for receipts.
 */
#include "app/sale/cash/cash_operations.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/screens.h"
#include "app/core/lookups/tax_numbers.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/receipt_printer.h"
#include "app/sale/payment/payment_lines.h"
#include "app/sale/record/cash_movements.h"
#include "app/sale/sale_screen.h"
#include "platform/date_time.h"

namespace app {

namespace {

constexpr int kAcessoSuprimento = 10;
constexpr int kAcessoSangria = 20;
constexpr int kAcessoDespesa = 60;
constexpr int kLancamentoSuprimento = 1;
constexpr int kLancamentoSangria = 3;
// The comparison is strict: 1000.00 goes straight through, while 1000.01 needs confirmation and
// authorisation.
constexpr double kLimiteSuprimento = 1000.00;

// Removes leading spaces only; a text of nothing but spaces becomes empty.
std::string Aparado(const std::string& Texto) {
  const auto i = Texto.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : Texto.substr(i);
}

// Pads on the left only. "S A N G R I A" has 13 characters, so a width of 40 puts 13 spaces before
// it. Text as wide as the line or wider comes back unchanged.
std::string Centralizado(const std::string& Texto, int Largura) {
  const int n = static_cast<int>(Texto.size());
  if (n >= Largura) return Texto;
  return std::string(static_cast<std::size_t>((Largura - n) / 2), ' ') + Texto;
}

// Reads one column of the first row of path in the local database; no row or a null gives an empty
// text. Coluna becomes part of the SQL itself, so it has to be a fixed column name and never typed
// text.
std::string DoPath(Tdm& Dados, const char* Coluna) {
  TConsulta c(Dados.dblocal);
  auto& q = c.Abrir({std::string("select ") + Coluna + " from path", {}});
  const std::string v = q.Eof() || q.Fields(0).IsNull() ? std::string() : q.Fields(0).AsString();
  q.Close();
  return v;
}

bool Ligado(const std::string& Texto) { return TextoParaBool(Texto) || Texto == "1"; }

}  // namespace

Tfrmsangria::Tfrmsangria(TPrincipal& Principal, TLigacoesSangria Ligacoes)
    : TTelaCadastro(kFormSangria, "Operações com valores", "OPERAÇÕES COM VALORES"),
      FPrincipal(Principal),
      FDm(Principal.Dados()),
      FLigacoes(std::move(Ligacoes)) {
  TControle& valor = Campo("edtvalor", "Valor R$", {});
  TControle& forma = Campo("edtforma", "Forma de pagamento", {.limite = 40});
  // A dot counts as the decimal comma; apart from digits, comma and backspace, every other
  // character is dropped.
  valor.OnKeyPress = [](TCaractere& Key) {
    if (Key == U'.') Key = U',';
    if (!(Key >= U'0' && Key <= U'9') && Key != U',' && Key != U'\b') Key = 0;
  };
  valor.OnKeyDown = [this](int& Key, TShiftState) { TeclasComuns(Key, true); };
  forma.OnKeyDown = [this](int& Key, TShiftState) {
    // Enter on an empty form of payment opens the selection list instead of moving on. If the list
    // is left without a choice, the field stays empty.
    if (Key == vk::Return && (*this)["edtforma"].Text.empty()) {
      Key = 0;
      const std::string escolhida = Selecionar_Forma_Pagamento(FDm);
      if (!escolhida.empty()) (*this)["edtforma"].Text = escolhida;
      SetFocus("edtvalor");
      return;
    }
    TeclasComuns(Key, false);
  };
  // The form of payment can't be typed, only chosen. Every character is swallowed; letters, space
  // and backspace open the list, and then the focus moves to the amount. Escape, 27, is the
  // exception that leaves the focus alone.
  forma.OnKeyPress = [this](TCaractere& Key) {
    const TCaractere k = Key;
    Key = 0;
    if (k == U'\b' || k == U' ' || (k >= U'A' && k <= U'Z') || (k >= U'a' && k <= U'z')) {
      const std::string escolhida = Selecionar_Forma_Pagamento(FDm);
      if (!escolhida.empty()) (*this)["edtforma"].Text = escolhida;
    }
    if (k != 27) SetFocus("edtvalor");
  };
  // Leaving either field rewrites the amount in its display format.
  for (TControle* c : {&valor, &forma})
    c->OnExit = [this] {
      (*this)["edtvalor"].Text = Aparado(FormataTextoValor((*this)["edtvalor"].Text));
    };
  Botao("btsangria", "F2 - Sangria").OnClick = [this] { Operacao([this] { btsangriaClick(); }); };
  Botao("btsuprimento", "F3 - Suprimento").OnClick = [this] {
    Operacao([this] { btsuprimentoClick(); });
  };
  Botao("btdespesa", "F5 - Despesa").OnClick = [this] { Operacao([this] { btdespesaClick(); }); };
  Botao("btvolta", "ESC - Voltar").OnClick = [this] { Close(mrCancel); };
}

// Handles the keys both fields share. Key is cleared first, so a handled key goes no further, and
// the last line gives it back when nothing matched. F5 works only from the amount field, since
// edtforma passes false for ComDespesa.
void Tfrmsangria::TeclasComuns(int& Key, bool ComDespesa) {
  const int k = Key;
  Key = 0;
  if (k == vk::Return) return Seguinte(*Focado());
  if (k == vk::Escape) return Click((*this)["btvolta"]);
  if (k == vk::F(2)) return Click((*this)["btsangria"]);
  if (k == vk::F(3)) return Click((*this)["btsuprimento"]);
  if (k == vk::F(5) && ComDespesa) return Click((*this)["btdespesa"]);
  Key = k;
}

// Runs an operation with all four buttons disabled, so that none can be started again, or the form
// closed by its button, while a question or the printing is in progress.
void Tfrmsangria::Operacao(const std::function<void()>& Passos) {
  const char* botoes[] = {"btsangria", "btsuprimento", "btdespesa", "btvolta"};
  for (const char* b : botoes) (*this)[b].Enabled = false;
  // The destructor enables the buttons again on every way out, including an exception thrown by
  // Passos.
  struct TReativa {
    Tfrmsangria& t;
    const char* const (&b)[4];
    ~TReativa() {
      for (const char* n : b) t[n].Enabled = true;
    }
  } reativa{*this, botoes};
  Passos();
}

void Tfrmsangria::FormActivate() { SetFocus("edtforma"); }

double Tfrmsangria::Valor() const { return TextoParaValor((*this)["edtvalor"].Text); }
std::string Tfrmsangria::Forma() const { return (*this)["edtforma"].Text; }

void Tfrmsangria::btsangriaClick() {
  if (!VerificaAcesso(kAcessoSangria)) {
    Alerta(MensagemNaoAutorizado(kAcessoSangria), 0);
    return;
  }
  const std::string forma = Forma();
  const double valor = Valor();
  // Written as a negation so that a value that is not a number is refused along with zero and
  // negatives.
  if (!(valor > 0) || forma.empty()) {
    Alerta("Não foi especificado valor para a sangria !", 0);
    return;
  }
  double entradas = 0, saidas = 0;
  {
    TConsulta c(FDm.dbdados);
    // The balance is that of the current shift and this form of payment only, so cash can't cover
    // a withdrawal made under another form.
    auto& q = c.Abrir(
        {"select sum(valor_entrada) entrada,sum(valor_saida) saida from pdv1 where numero=:numero "
         "and forma_pagamernto=:forma",
         {{"numero", std::int64_t{FPrincipal.Terminal_numero_do_turno}}, {"forma", forma}}});
    if (!q.Eof()) {
      // sum gives null when there are no rows, which here counts as zero.
      entradas = q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
      saidas = q.Fields(1).IsNull() ? 0 : q.Fields(1).AsFloat();
    }
    q.Close();
  }
  // The small margin absorbs floating-point error in the sums. With 300.00 in and 50.00 out,
  // 250.00 is accepted and 250.01 refused.
  if (valor > entradas - saidas + 1e-9) {
    Alerta("O valor especificado para a sangria é maior que o saldo em caixa !", 0);
    return;
  }
  Gravar_log("SANGRIA - " + forma + " R$ " + (*this)["edtvalor"].Text);
  const double movimento = TContadores(FDm.dbdados).ProximoMovimento();
  const TTurnoCaixa turno{FPrincipal.Terminal_numero_do_turno,
                          FPrincipal.login.Usuario_secundario_codigo,
                          FPrincipal.login.Usuario_principal_codigo};
  Lancar_Movimento_Caixa(FDm, turno, forma, kLancamentoSangria, 0, movimento, valor);
  // The movement is already recorded, so declining the receipt doesn't undo it.
  if (Alerta("Imprimir comprovante de sangria ?!", 1)) Imprimir_Comprovante_Sangria();
  Close(mrOk);
}

void Tfrmsangria::btsuprimentoClick() {
  if (!VerificaAcesso(kAcessoSuprimento)) {
    Alerta(MensagemNaoAutorizado(kAcessoSuprimento), 0);
    return;
  }
  (*this)["edtvalor"].Text = Aparado(FormataTextoValor((*this)["edtvalor"].Text));
  const std::string forma = Forma();
  const double valor = Valor();
  // Taken after the amount was reformatted, so the log lines show the same text as the field.
  const std::string texto = (*this)["edtvalor"].Text;
  if (!(valor > 0)) {
    Alerta("Não foi especificado valor para o suprimento !", 0);
    return;
  }
  bool segue = true;
  if (forma.empty()) {
    Alerta("Não foi especificado valor ou forma de pagamento para a sangria !", 0);
    segue = false;
  } else if (valor > kLimiteSuprimento) {
    Bipe();
    segue = false;
    if (Alerta("O suprimento é de valor superior a R$ 1.000,00. Deseja continuar ?!", 1)) {
      // The outcome is read from the shared login, where Usuario_secundario_logado tells whether
      // someone authorised it. The movement below then carries that login's secondary user code.
      SolicitaAutorizacao(kAcessoSuprimento, true, FPrincipal.login);
      segue = FPrincipal.login.Usuario_secundario_logado;
      if (!segue) Alerta("Usuário não autorizado a realizar a operação (10).", 0);
    }
  }
  if (!segue) {
    Gravar_log("CANCELADO SUPRIMENTO MAIOR QUE R$ 1,000.00 - " + forma + " R$ " + texto);
    return;
  }
  Gravar_log("SUPRIMENTO - " + forma + " R$ " + texto);
  const double movimento = TContadores(FDm.dbdados).ProximoMovimento();
  const TTurnoCaixa turno{FPrincipal.Terminal_numero_do_turno,
                          FPrincipal.login.Usuario_secundario_codigo,
                          FPrincipal.login.Usuario_principal_codigo};
  Lancar_Movimento_Caixa(FDm, turno, forma, kLancamentoSuprimento, 0, movimento, valor);
  if (Alerta("Imprimir comprovante de suprimento ?!", 1)) Imprimir_Comprovante_Suprimento();
  Close(mrOk);
}

void Tfrmsangria::btdespesaClick() {
  if (!VerificaAcesso(kAcessoDespesa)) {
    Alerta(MensagemNaoAutorizado(kAcessoDespesa), 0);
    return;
  }
  if (Forma().empty() || !(Valor() > 0)) {
    Alerta("Falta informar dados para continuar !", 0);
    return;
  }
  (*this)["edtvalor"].Text = Aparado(FormataTextoValor((*this)["edtvalor"].Text));
  // Without a callback the expense counts as not made: the form stays open and the focus returns
  // to the amount.
  const bool feita =
      FLigacoes.Lancar_Despesa && FLigacoes.Lancar_Despesa((*this)["edtvalor"].Text, Forma());
  if (feita) {
    Close(mrOk);
    return;
  }
  SetFocus("edtvalor");
}

void Tfrmsangria::Imprimir_Comprovante_Sangria() { Comprovante(true); }
void Tfrmsangria::Imprimir_Comprovante_Suprimento() { Comprovante(false); }

// Issues the receipt in one of two ways: as a report through the callback, when the station's
// model is 1 and a callback is set, or as text lines on the receipt printer. Amount and form are
// read from the fields, so it has to run before they change.
void Tfrmsangria::Comprovante(bool Sangria) {
  const std::string valor = Aparado(FormataTextoValor((*this)["edtvalor"].Text));
  const std::string forma = Forma();
  // The leading "0" makes an empty setting read as 0, while "1" becomes "01" and still equals 1.
  if (TextoParaValor("0" + DoPath(FDm, "NFCE_danfce_modelo")) == 1 &&
      FLigacoes.Imprimir_Relatorio) {
    TComprovanteSangria c{
        Sangria ? "COMPROVANTE DE SANGRIA DE CAIXA" : "COMPROVANTE DE SUPRIMENTO DE CAIXA",
        valor,
        forma,
        {}};
    // The logo is optional: without the file in the working directory, logotipo stays empty.
    if (std::ifstream logo("logo.bmp", std::ios::binary); logo) {
      std::ostringstream bytes;
      bytes << logo.rdbuf();
      c.logotipo = bytes.str();
    }
    FLigacoes.Imprimir_Relatorio(c, Ligado(DoPath(FDm, "nfce_preview")));
    return;
  }
  if (Sangria) Configurar_Impressora_Cupom(kModeloDaEstacao);
  const int largura = Largura_Impressora();
  const int expandido = Largura_Expandido();
  // A negative width would turn into a huge size when converted, so it is raised to zero first.
  const std::string traco(static_cast<std::size_t>(std::max(largura, 0)), '-');
  const TLogin& login = FPrincipal.login;
  const platform::TDateTime agora = platform::Now();
  char hora[16];
  const auto p = platform::DecodeDateTime(agora);
  std::snprintf(hora, sizeof hora, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  std::vector<std::string> linhas = {
      Tag_Ativa_Expandido() +
          Centralizado(Sangria ? "S A N G R I A" : "S U P R I M E N T O", expandido) +
          Tag_Desativa_Expandido(),
      traco,
      Centralizado("U S U A R I O", largura),
      "Operador :" + std::to_string(login.Usuario_secundario_codigo) + " " +
          login.Usuario_secundario_nome,
      "Logado   :" + std::to_string(login.Usuario_principal_codigo) + " " +
          login.Usuario_principal_Nome,
      traco};
  if (Sangria) {
    linhas.push_back("Data   : " + DataTexto(agora) + " T " + hora);
    linhas.push_back("Forma  : " + forma);
    linhas.push_back("Valor  : " + valor);
  } else {
    linhas.push_back("Data  : " + DataTexto(agora));
    linhas.push_back("Forma : " + forma);
    linhas.push_back("Valor : " + valor);
  }
  linhas.insert(linhas.end(), {"", "", "         ______________________________", ""});
  Imprimir_Com_Cabecalho(linhas, true);
}

// Opens the form with an amount already filled in, after adjusting its decimals to the station's
// setting. MostrarModal must return before tela goes out of scope, since the handlers refer to it.
void Abrir_Sangria_Valor(TPrincipal& Principal, const std::string& Valor,
                         const TLigacoesSangria& Ligacoes) {
  const bool duas = Ligado(DoPath(Principal.Dados(), "Considerar_duas_Casas_decimais"));
  Tfrmsangria tela(Principal, Ligacoes);
  tela["edtvalor"].Text = Aparado(FormataTextoValor(AjustaCasasDecimais(Valor, duas)));
  tela.FormActivate();
  MostrarModal(tela);
}

// The click handler keeps its own copy of Ligacoes but only a pointer to the sale screen.
void LigarSangria(Tfrmprinc& Principal, TLigacoesSangria Ligacoes) {
  Tfrmprinc* p = &Principal;
  Principal["btsangria_suprimento"].OnClick = [p, Ligacoes] {
    const std::string valor = p->edtref.Text;
    Abrir_Sangria_Valor(p->Principal, valor, Ligacoes);
    // The reference field is cleared however the form was closed, so a cancelled amount isn't left
    // there to be taken for the next entry.
    p->edtref.Text.clear();
    p->SetFocus(p->edtref);
    p->Mostrar();
  };
}

}  // namespace app
