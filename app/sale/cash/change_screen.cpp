/*
 * Runs the closing screen of a recorded sale that has change to give, and issues a credit voucher
 * for that change when asked. The constructor only builds the controls; FormActivate then loads
 * the sale and its payment forms and fills the fields the voucher needs, so it has to run before
 * btcontravaleClick. The chosen form travels in forma_para_vale, set by FormActivate or by a click
 * in the grid. Leaving by button, key or finished voucher goes through btfimClick, which logs the
 * outcome and closes with a result that depends on contravale_emitido.
 */
#include "app/sale/cash/change_screen.h"

#include <cmath>
#include <cstdint>

#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/screens.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/receipt_printer.h"
#include "app/sale/record/cash_movements.h"

namespace app {

namespace {

constexpr int kLancamentoAntecipacao = 99;

// Strips leading blanks only, which padded money text carries; a text of nothing but blanks comes
// back empty.
std::string Aparado(const std::string& Texto) {
  const auto i = Texto.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : Texto.substr(i);
}

// Pads on the left only and counts bytes. The 19 characters of the voucher's title on a 48-column
// printer get (48 - 19) / 2 = 14 blanks; a text as wide as the paper or wider is returned as it
// is.
std::string Centralizado(const std::string& Texto, int Largura) {
  const int n = static_cast<int>(Texto.size());
  if (n >= Largura) return Texto;
  return std::string(static_cast<std::size_t>((Largura - n) / 2), ' ') + Texto;
}

}  // namespace

// Five fixed digits and seven of the sale number make the twelve that the check digit is computed
// over. Sale 123 gives "534000000123", whose check digit is 8, so the document is "5340000001238".
std::string Documento_Contravale(const std::string& Numero) {
  const long long n = static_cast<long long>(TextoParaValor(Numero));
  const std::string doze = "53400" + ZerosEsquerda(n, 7);
  return doze + DigitoEAN13(doze);
}

Tfrmtroco::Tfrmtroco(TPrincipal& Principal, int Venda, double Troco)
    : TTelaCadastro(kFormTroco, "Finalização de operação", "Operação Finalizada"),
      FPrincipal(Principal),
      FDm(Principal.Dados()),
      FVenda(Venda),
      FTroco(Troco) {
  TControle& troco = Campo("edttroco", "Troco R$", {}, false);
  troco.Text = "0,00";
  troco.Enabled = false;
  Rotulo(
      "pnformas",
      "A forma de pagamento que for selecionada é a que  será registrada no turno  do caixa para "
      "contabilizar a entrada  do valor pertinente ao pagamento do recebimento antecipado que "
      "justifica o valor do contravale.");
  TControle& grade = Adicionar("dbgridformas", TTipoControle::Grid);
  grade.Columns = {"Forma de Pagamento"};
  grade.OnClick = [this] { dbgridformasCellClick(); };
  grade.OnKeyDown = [this](int& Key, TShiftState) {
    const int k = Key;
    // The key is consumed before the action runs and handed back at the end only if nothing here
    // used it, so a handled Return or Escape is not processed a second time.
    Key = 0;
    if (k == vk::Return || k == vk::F(2)) return btcontravaleClick();
    if (k == vk::Escape) return btfimClick();
    if (k == vk::Up || k == vk::Down) {
      TControle& g = (*this)["dbgridformas"];
      // Without a selected row (Row is -1) either arrow lands on row 0, and the clamp stops at
      // both ends. The check for an empty grid is needed because the upper bound would otherwise
      // be -1, below the lower one.
      if (!g.Rows.empty())
        g.Row = std::clamp(g.Row + (k == vk::Up ? -1 : 1), 0, static_cast<int>(g.Rows.size()) - 1);
      return;
    }
    Key = k;
  };
  TControle& fim = Botao("btfim", "Fim");
  fim.OnClick = [this] { btfimClick(); };
  fim.OnKeyDown = [this](int& Key, TShiftState) {
    const int k = Key;
    Key = 0;
    if (k == vk::Return || k == vk::Escape) return btfimClick();
    if (k == vk::F(2)) return btcontravaleClick();
    Key = k;
  };
  Botao("btcontravale", "F2 - Contravale").OnClick = [this] { btcontravaleClick(); };
  troco.Text = Aparado(FormataValor(FTroco));
}

std::string Tfrmtroco::Troco_Texto() const { return Aparado(FormataValor(FTroco)); }

void Tfrmtroco::Carregar_Formas_Contravale(const std::string& Numero) {
  TControle& grade = (*this)["dbgridformas"];
  grade.Rows.clear();
  // No row is selected after loading, so a choice left from an earlier load cannot point at a
  // different form.
  grade.Row = -1;
  TConsulta c(FDm.dbdados);
  auto& q =
      c.Abrir({"select forma from cupom2 where numero=:numero and upper(forma)<>'DINHEIRO'",
               {{"numero", std::int64_t{static_cast<std::int64_t>(TextoParaValor(Numero))}}}});
  for (q.First(); !q.Eof(); q.Next()) {
    auto* f = q.FindField("forma");
    if (f == nullptr || f->IsNull() || f->AsString().empty()) continue;
    const std::string forma = f->AsString();
    bool tem = false;
    // A sale may hold several payment lines of the same form; comparing with the rows already
    // there lists it once and keeps the order in which the forms were read.
    for (const auto& r : grade.Rows) tem = tem || r[0] == forma;
    if (!tem) grade.Rows.push_back({forma});
  }
  q.Close();
}

// Loads the sale, the customer's name and the payment forms, then decides whether the operator has
// to choose a form. The sale comes first because the name is looked up by FCodigo and the forms by
// FNumero.
void Tfrmtroco::FormActivate() {
  {
    TConsulta c(FDm.dbdados);
    auto& q = c.Abrir({"select numero,codigo,data,movimento from cupom where numero=:numero",
                       {{"numero", std::int64_t{FVenda}}}});
    const auto texto = [&q](const char* Campo) {
      auto* f = q.FindField(Campo);
      return f == nullptr || f->IsNull() ? std::string() : f->AsString();
    };
    // When the sale is not found the fields keep their initial values: empty number and movement,
    // customer code 0 and date 0.
    if (!q.Eof()) {
      FNumero = texto("numero");
      FCodigo = static_cast<int>(TextoParaValor(texto("codigo")));
      FMovimento = texto("movimento");
      auto* d = q.FindField("data");
      FData = d == nullptr || d->IsNull() ? 0 : d->AsDateTime();
    }
    q.Close();
  }
  // The customer's name is the register's.
  FNome = TConsulta(FDm.dbdados)
              .Texto({"select nome from cliente where codigo=:codigo",
                      {{"codigo", std::int64_t{FCodigo}}}});
  forma_para_vale.clear();
  Carregar_Formas_Contravale(FNumero);
  TControle& grade = (*this)["dbgridformas"];
  // With fewer than two forms there is nothing to choose: the grid is hidden and the form is the
  // only one found, or "DINHEIRO" when all was paid in cash. With two or more, forma_para_vale
  // stays empty and btcontravaleClick refuses until one is picked.
  if (grade.Rows.size() < 2) {
    (*this)["pnformas"].Visible = false;
    grade.Visible = false;
    Altura = 400;
    forma_para_vale = grade.Rows.empty() ? "DINHEIRO" : grade.Rows[0][0];
    SetFocus("btfim");
  } else {
    (*this)["pnformas"].Visible = true;
    grade.Visible = true;
    Altura = 600;
    SetFocus("dbgridformas");
  }
  Gravar_log("ENTRADA NA TELA SOBREPOSTA DE TROCO - CUPOM :" + FNumero + " TROCO R$ " +
             Troco_Texto());
  Mudou();
}

void Tfrmtroco::dbgridformasCellClick() {
  const TControle& grade = (*this)["dbgridformas"];
  // A row outside the grid, such as the -1 of no selection, leaves the previous choice standing.
  if (grade.Row >= 0 && grade.Row < static_cast<int>(grade.Rows.size()))
    forma_para_vale = grade.Rows[static_cast<std::size_t>(grade.Row)][0];
}

void Tfrmtroco::btcontravaleClick() {
  if (forma_para_vale.empty()) {
    Bipe();
    Alerta("Não foi selecionado a forma de pagamento para contravale !", 0);
    return;
  }
  const std::string documento = Documento_Contravale(FNumero);
  const double movimento = TextoParaValor(FMovimento);
  // The payable is dated and falls due on the sale's own date, not today's, and starts as not
  // settled (baixado false).
  TConsulta(FDm.dbdados)
      .Executar({"insert into cp (codigo,nome,data,descricao,documento,vencimento,valor,movimento,"
                 "baixado,tipo,grupo) values(:codigo,:nome,:data,:descricao,:documento,:vencimento,"
                 ":valor,:movimento,false,2,'CONTRAVALE')",
                 {{"codigo", std::int64_t{FCodigo}},
                  {"nome", FNome},
                  {"data", TDataSQL{FData}},
                  {"descricao", "CONTRAVALE DE " + forma_para_vale},
                  {"documento", documento},
                  {"vencimento", TDataSQL{FData}},
                  {"valor", FTroco},
                  {"movimento", movimento}}});
  const TTurnoCaixa turno{FPrincipal.Terminal_numero_do_turno,
                          FPrincipal.login.Usuario_secundario_codigo,
                          FPrincipal.login.Usuario_principal_codigo};
  Lancar_Movimento_Caixa(FDm, turno, forma_para_vale, kLancamentoAntecipacao,
                         static_cast<long long>(TextoParaValor(FNumero)), movimento, FTroco);
  const int largura = Largura_Impressora();
  // The rule's length is held at zero or more because a negative width cast to size_t would ask
  // for an enormous string. A date of 0 means none was read and prints blank.
  Imprimir_Com_Cabecalho(
      {Centralizado("C O N T R A V A L E", largura),
       std::string(static_cast<std::size_t>(std::max(largura, 0)), '='),
       "Data..:" + (FData == 0 ? std::string() : DataTexto(FData)), "Docum.:" + documento,
       "Valor.:" + (*this)["edttroco"].Text, Tag_Codigo_Barras(documento)},
      true);
  Gravar_log("EMITIDO CONTRAVALE - CUPOM :" + FNumero + " TROCO R$ " + Troco_Texto());
  // Must be set before btfimClick, which reads it to pick the log text and the modal result.
  contravale_emitido = true;
  btfimClick();
}

void Tfrmtroco::btfimClick() {
  Gravar_log(std::string(contravale_emitido
                             ? "ENCERRADO TELA DE TROCO COM EMISSÂO DE CONTRAVALE - CUPOM :"
                             : "ENCERRADO TELA DE TROCO SEM EMISSÂO DE CONTRAVALE - CUPOM :") +
             FNumero + " TROCO R$ " + Troco_Texto());
  Close(contravale_emitido ? mrOk : mrCancel);
}

void Mostrar_Tela_Troco(TPrincipal& Principal, int Venda, double Troco) {
  Tfrmtroco tela(Principal, Venda, Troco);
  // Called by hand before the modal loop, so that the sale is loaded by the time the screen
  // appears.
  tela.FormActivate();
  MostrarModal(tela);
}

}  // namespace app
