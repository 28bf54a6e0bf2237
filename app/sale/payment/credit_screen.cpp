/*
 * Keeps a down payment and its instalments in step with the fields by rebuilding the schedule from
 * their texts whenever a field is left, the due date is changed or OK is pressed. `FormActivate`
 * must run before the user acts, since it loads the forms, proposes the values and makes the first
 * build. The front row of `FParcelas` is the down payment, which the form and date handlers patch
 * in place; the rows after it come from `Parcelas_Crediario`. OK rebuilds once more and only then
 * appends to the payment list.
 */
#include "app/sale/payment/credit_screen.h"

#include <algorithm>
#include <cmath>

#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/payment/payment_lines.h"
#include "app/sale/record/store_credit.h"
#include "platform/date_time.h"

namespace app {

namespace {

// Strips leading spaces only; a text of nothing but spaces comes back empty.
std::string Aparado(const std::string& Texto) {
  const auto i = Texto.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : Texto.substr(i);
}

// Dropping the time of day lets dates be compared and subtracted as whole days.
platform::TDateTime Hoje() { return std::floor(platform::Now()); }

}  // namespace

// Members initialise in declaration order, so `Plano.codigo` is read before the plan is moved into
// `FPlano`. The body must use `FPlano`, because `Plano` has been moved from by then.
Tfrmentrada::Tfrmentrada(Tdm& Dados, TPlanoParcelamento Plano, double Valor)
    : TTelaCadastro(kFormEntrada, "Crediário", "Crediário"),
      codigo_parcelamento(std::to_string(Plano.codigo)),
      vl_parcelar(Valor),
      FDm(Dados),
      FPlano(std::move(Plano)) {
  Rotulo("DBEdit2", std::to_string(FPlano.codigo));
  Rotulo("DBEdit1", FPlano.descricao);
  // Display only, yet `Financiado` reads the sale amount back from this text, so it has to stay
  // parseable.
  Campo("edtvenda", "Valor da venda R$", {}, false).Enabled = false;
  Teclas(Campo("edtvalor", "Valor da entrada R$", {}));
  TControle& venc = Campo("edtvencimento", "Programar entrada para", {});
  Teclas(venc);
  Botao("btbuscavenc", "...").OnClick = [this] { btbuscavencClick(); };
  Teclas(Campo("edtjuro", "Encargos %", {}));
  TControle& formas = Adicionar("formas", TTipoControle::ComboBox);
  formas.OnChange = [this] { formasClick(); };
  TControle& grade = Adicionar("dbgridpgto", TTipoControle::Grid);
  grade.Columns = {"Vencimento", "Valor R$", "Encargos R$", "Líquido R$", "Forma de Pgto."};
  Campo("edttotal", "Valor total R$", {}, false).Enabled = false;
  Botao("btvenc", "F3 - Alterar o dia de vencimento das parcelas").OnClick = [this] {
    btvencClick();
  };
  Botao("btok", "&Ok").OnClick = [this] { btokClick(); };
  Botao("btvolta", "ESC - Cancelar").OnClick = [this] { Close(mrCancel); };
}

void Tfrmentrada::Teclas(TControle& C) {
  C.OnKeyDown = [this, &C](int& Key, TShiftState) {
    const int k = Key;
    // Cleared up front so that every handled key is swallowed by its early return; a key nobody
    // handled is put back at the end.
    Key = 0;
    if (k == vk::Escape) return Close(mrCancel);
    if (k == vk::F(3)) return btvencClick();
    if (k == vk::Up) return Anterior(C);
    if (k == vk::Down) return Seguinte(C);
    if (k == vk::Return) {
      // Return confirms from the due date field; from the others it jumps to that field first.
      if (C.Nome == "edtvencimento") return btokClick();
      return SetFocus("edtvencimento");
    }
    Key = k;
  };
  C.OnKeyPress = [this, &C](TCaractere& Key) {
    if ((Key >= U'A' && Key <= U'Z') || (Key >= U'a' && Key <= U'z')) {
      // A form's shortcut letter chooses the down payment's form in the
      // list, so that the choice lasts through every rebuild.
      const std::string letra(1, static_cast<char>(Key >= U'a' ? Key - 32 : Key));
      Key = 0;
      const std::string forma = Descricao_Forma_Atalho(FDm, letra);
      TControle& formas = (*this)["formas"];
      // An unknown shortcut gives an empty `forma`, which skips the loop and leaves the selection
      // as it was.
      for (std::size_t i = 0; i < formas.Items.size() && !forma.empty(); ++i)
        if (formas.Items[i].size() > 4 && formas.Items[i].substr(4) == forma) {
          formas.ItemIndex = static_cast<int>(i);
          formasClick();
        }
      return;
    }
    // The dot is taken as the decimal comma, and a slash gets through only in the date field.
    if (Key == U'.') Key = U',';
    const bool data = C.Nome == "edtvencimento" && Key == U'/';
    if (!(Key >= U'0' && Key <= U'9') && Key != U',' && Key != U'\b' && !data) Key = 0;
  };
  C.OnExit = [this, &C] { Sair(C); };
}

// The two numeric fields are reformatted before the rebuild reads them; the date stays as typed.
// Leaving a field rebuilds even when nothing in it changed.
void Tfrmentrada::Sair(TControle& C) {
  if (C.Nome == "edtvalor" || C.Nome == "edtjuro") C.Text = Aparado(FormataTextoValor(C.Text));
  Gerar_Parcelas_Crediario(Financiado());
}

// With a sale of 300,00 and a down payment of 100,00, 200 is left to finance.
double Tfrmentrada::Financiado() const {
  return TextoParaValor((*this)["edtvenda"].Text) - TextoParaValor((*this)["edtvalor"].Text);
}

// List items read "X - description", so the first four characters are cut off. An empty or shorter
// item gives an empty form.
std::string Tfrmentrada::Forma_Selecionada() const {
  const std::string item = (*this)["formas"].ItemAtual();
  return item.size() > 4 ? item.substr(4) : std::string();
}

void Tfrmentrada::FormActivate() {
  (*this)["edtjuro"].Text = Aparado(FormataValor(FPlano.juro));
  TControle& formas = (*this)["formas"];
  formas.Items.clear();
  // In the touch order the payment screen leaves the register in; forms
  // without one after them.
  struct TForma {
    // Kept apart from the number so that a form without an order goes last, whatever its empty
    // text parses to.
    bool sem_ordem;
    double ordem, codigo;
    std::string item;
  };
  std::vector<TForma> lista;
  {
    TConsulta c(FDm.dbdados);
    auto& q = c.Abrir({"select codigo,atalho,descricao,ordem_touch from formas", {}});
    const auto texto = [&q](const char* Campo) {
      auto* f = q.FindField(Campo);
      return f == nullptr || f->IsNull() ? std::string() : f->AsString();
    };
    for (q.First(); !q.Eof(); q.Next()) {
      // A missing shortcut becomes one space, which keeps the prefix at the four characters
      // `Forma_Selecionada` cuts.
      const std::string atalho = texto("atalho").empty() ? " " : texto("atalho");
      const std::string ordem = texto("ordem_touch");
      lista.push_back({ordem.empty(), TextoParaValor(ordem), TextoParaValor(texto("codigo")),
                       atalho + " - " + texto("descricao")});
    }
    q.Close();
  }
  std::stable_sort(lista.begin(), lista.end(), [](const TForma& a, const TForma& b) {
    if (a.sem_ordem != b.sem_ordem) return !a.sem_ordem;
    // Equal orders fall back on the form's code, as do the forms without one.
    return a.ordem != b.ordem ? a.ordem < b.ordem : a.codigo < b.codigo;
  });
  for (const auto& f : lista) formas.Items.push_back(f.item);
  formas.ItemIndex = formas.Items.empty() ? -1 : 0;
  FFormaEntrada = Forma_Selecionada();
  FEventoEntrada = Evento_Forma_Descricao(FDm, FFormaEntrada);
  (*this)["edtvenda"].Text = Aparado(FormataValor(vl_parcelar));
  // The plan's count includes the down payment: 300 in 3 parts proposes 100 here and leaves 200
  // for the other two. A count of zero or less proposes the whole amount instead of dividing by
  // it.
  const int n = FPlano.parcelas.value_or(1);
  (*this)["edtvalor"].Text = Aparado(FormataValor(n > 0 ? vl_parcelar / n : vl_parcelar));
  (*this)["edtvencimento"].Text = DataTexto(Hoje());
  Gerar_Parcelas_Crediario(Financiado());
  entrou = true;
  SetFocus("edtvalor");
}

// Rebuilds every row from the current texts, so edits made directly to the rows last only if a
// field or the list holds them too.
void Tfrmentrada::Gerar_Parcelas_Crediario(double Financiado) {
  const platform::TDateTime hoje = Hoje();
  auto referencia = Referencia_Crediario(FPlano, hoje);
  // There is no reference when the plan's day is above 31. The date is then asked for once and
  // kept in `data_inicial`, so that later rebuilds find it and don't open the picker again.
  if (!referencia) {
    if (const auto d = LerData(data_inicial)) {
      referencia = *d;
    } else {
      referencia =
          SelecionaData("Vencimento da venda",
                        FPlano.inicio_parcelamento_mes_atual != 0 ? hoje + 30 : hoje, hoje);
      data_inicial = DataTexto(*referencia);
    }
  }
  FFormaEntrada = Forma_Selecionada();
  FEventoEntrada = Evento_Forma_Descricao(FDm, FFormaEntrada);
  // An unreadable due date counts as today.
  TEntradaCrediario entrada{LerData((*this)["edtvencimento"].Text).value_or(hoje),
                            TextoParaValor((*this)["edtvalor"].Text), FFormaEntrada,
                            FEventoEntrada};
  FParcelas =
      Parcelas_Crediario(FPlano, entrada, Descricao_Forma_Pagamento(FDm, FPlano.forma.value_or(0)),
                         Financiado, TextoParaValor((*this)["edtjuro"].Text), *referencia, hoje);
  Mostrar();
}

double Tfrmentrada::Total_Crediario() const {
  double t = 0;
  for (const auto& p : FParcelas) t += p.liquido;
  return t;
}

void Tfrmentrada::Mostrar() {
  TControle& grade = (*this)["dbgridpgto"];
  grade.Rows.clear();
  for (const auto& p : FParcelas)
    grade.Rows.push_back({DataTexto(p.venc), FormataNumeroBR(p.valor, 2),
                          FormataNumeroBR(p.acrescimo_v, 2), FormataNumeroBR(p.liquido, 2),
                          p.forma});
  grade.Row = grade.Rows.empty() ? -1 : 0;
  (*this)["edttotal"].Text = Aparado(FormataValor(Total_Crediario()));
  Mudou();
}

void Tfrmentrada::formasClick() {
  const std::string forma = Forma_Selecionada();
  // Nothing is lost when the schedule is still empty, since the next build reads the selection
  // again.
  if (forma == FFormaEntrada || FParcelas.empty()) return;
  FFormaEntrada = forma;
  FEventoEntrada = Evento_Forma_Descricao(FDm, forma);
  // Only the down payment's row takes the new form; the instalments keep the plan's form and no
  // amount changes.
  FParcelas.front().forma = forma;
  FParcelas.front().evento = FEventoEntrada;
  Mostrar();
}

void Tfrmentrada::btbuscavencClick() {
  const platform::TDateTime hoje = Hoje();
  const auto atual = LerData((*this)["edtvencimento"].Text).value_or(hoje);
  const platform::TDateTime d = SelecionaData("Vencimento da entrada", atual, hoje);
  // A date before today is ignored, leaving field and schedule as they were.
  if (d < hoje) return;
  (*this)["edtvencimento"].Text = DataTexto(d);
  // Patching the row is enough, because the down payment bears no interest and its date enters no
  // calculation. The text is set as well so that the next rebuild keeps the date.
  if (!FParcelas.empty()) FParcelas.front().venc = std::floor(d);
  Mostrar();
}

void Tfrmentrada::btvencClick() {
  const platform::TDateTime hoje = Hoje();
  const platform::TDateTime d =
      SelecionaData("Vencimento da entrada", LerData(data_inicial).value_or(hoje), hoje);
  if (d < hoje) return;
  // Stored before the rebuild, which reads it when the plan has no fixed day of its own.
  data_inicial = DataTexto(d);
  Gerar_Parcelas_Crediario(Financiado());
}

void Tfrmentrada::btokClick() {
  // Return in the date field comes here directly, so the rebuild takes in text that `OnExit` may
  // not have processed yet.
  Gerar_Parcelas_Crediario(Financiado());
  Anexar_Parcelas(FParcelas, FPlano.juro);
  Close(mrOk);
}

}  // namespace app
