/*
 * Builds the movement history of one product over a period and turns it into grid texts.
 * ProcessaHistoricoProduto empties the history table, then appends a row for each purchase, sale,
 * stock count and write-off of the product current in tblprod. The screen's two date texts are
 * filled by FormActivate or the period picker, and the process button reads them to start the run.
 * Linhas and LinhasDeCompra then walk the same tblhistoricoprod, moving its cursor. The query
 * components belong to the data module and are reused, so a lookup must not run on one that is
 * still being walked.
 */
#include "app/core/lookups/module_parts.h"
#include "app/core/history/product_history.h"

#include <cmath>
#include <cstdio>
#include <tuple>
#include <cstdint>

#include "app/core/base/app_errors.h"
#include "app/core/base/date_routines.h"
#include "app/core/base/display_row.h"
#include "app/core/base/display_rules.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/lookups/open_query.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/services/automation_module.h"

namespace app {

namespace {

// A missing column and a null one both read as empty, so callers need not tell them apart.
std::string Texto(const platform::TDataSet& d, const char* campo) {
  auto* f = d.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

// Missing or null counts as 0, which lets the price sums below run without further checks.
double Numero(const platform::TDataSet& d, const char* campo) {
  auto* f = d.FindField(campo);
  return f == nullptr || f->IsNull() ? 0 : f->AsFloat();
}

// Copies a date or time column when it holds one.
void CopiaMomento(const platform::TDataSet& origem, const char* de, platform::TDataSet& destino, const char* para) {
  auto* f = origem.FindField(de);
  // Returning here leaves the target column unset, and Linhas shows an unset date or time as a
  // blank cell.
  if (f == nullptr || f->IsNull()) return;
  destino.FieldByName(para).SetAsDateTime(f->AsDateTime());
}

// The customer's or supplier's tax number and name; empty when unknown.
std::pair<std::string, std::string> Parte(Tdm& dm, const platform::TField* codigo) {
  if (codigo == nullptr || codigo->IsNull()) return {};
  // This opens on dm.qru, so a caller must not be in the middle of walking that query.
  TConsultaAberta consulta(dm.qru, {"select cnpj,nome from cliente where codigo=:codigo",
                                    {{"codigo", std::int64_t{codigo->AsInteger()}}}});
  return {consulta.Texto("cnpj"), consulta.Texto("nome")};
}

std::string Dia(platform::TDateTime d) { return DataTexto(std::floor(d)); }

}  // namespace

// The time of day is dropped from hoje, so the default periods counted from it start and end on
// whole days.
THistoricoProduto::THistoricoProduto(Tdm& dm, platform::TDateTime hoje, const TLogOperacoes* log)
    : dm_(dm), hoje_(std::floor(hoje)), log_(log) {}

const std::vector<TColunaGrade>& THistoricoProduto::Colunas() {
  static const std::vector<TColunaGrade> colunas = {
      {"Data", "data"},          {"Hora", "hora"},          {"Qtd.Compra", "qtde_compra"},
      {"Qtd.Venda", "qtde_venda"}, {"Saida Avulsa", "qtde_perdas"}, {"Contagem/Inventário", "qtde_inventario"},
      {"Custo R$", "custo"},     {"Valor R$", "valor"},     {"CPF / CNPJ", "cnpj"},
      {"Emitente / Destinatário", "nome"}, {"Nro. NFe", "documento"}, {"Tipo de Inventário", "desc_tipo_inventario"},
      {"Tipo de Compra", "desc_tipo_compra"}};
  return colunas;
}

void THistoricoProduto::ProcessaHistoricoProduto(platform::TDateTime de, platform::TDateTime ate) {
  auto& produto = Componente(dm_, "tblprod");
  auto& historico = Componente(dm_, "tblhistoricoprod");
  // Active is tested first, so IsEmpty is asked only of an open table.
  const bool tem_produto = produto.Active() && !produto.IsEmpty();
  const std::int64_t codigo = tem_produto ? produto.FieldByName("codigo").AsInteger() : 0;
  const std::string linha = "HISTORICO DE PRODUTOS - de " + Dia(de) + " a " + Dia(ate) + " - " + Texto(produto, "barra") +
                            " " + Texto(produto, "descricao") + " " + Texto(produto, "un") + " " + Texto(produto, "marca");
  // A log handed to the constructor takes the line in place of the general Gravar_log. The line is
  // written before the old history is deleted, and also when there is no product.
  if (log_ != nullptr)
    log_->Gravar_log(linha);
  else
    Gravar_log(linha);

  dm_.qrul.Close();
  // There is no where clause: the table holds the result of one run, so running twice does not
  // double the rows.
  dm_.qrul.SetSQLText("delete from  historico");
  dm_.qrul.ExecSQL();
  // Closed and reopened because the delete went through another component. The index and filter
  // are dropped while rows are added, and the index is set again at the end.
  historico.Close();
  historico.SetIndexName("");
  historico.SetFilterText("");
  historico.SetFiltered(false);
  historico.Open();
  // Without a current product the history is left empty, but still under the index a full run ends
  // with.
  if (!tem_produto) {
    historico.SetIndexName("data");
    return;
  }
  // Both ends lose their time of day and the queries include both, so equal dates ask for that
  // single day.
  const TParametrosSQL periodo = {{"codigo", codigo}, {"de", TDataSQL{std::floor(de)}}, {"ate", TDataSQL{std::floor(ate)}}};

  // Purchases (items entered into stock).
  {
    // The left join keeps a purchase line whose header is not found; its supplier and document are
    // then null. Only lines marked compra_baixada count.
    TConsultaAberta compras(dm_.qru, {"select compra1.*,compra.documento documento_compra,"
                                      "compra.CODIGO_FORNECEDOR fornecedor from compra1 left join compra on "
                                      "compra.numero=compra1.numero where compra1.codigo=:codigo and "
                                      "compra1.compra_baixada=true and compra1.data_compra>=:de and "
                                      "compra1.data_compra<=:ate",
                                      periodo});
    auto& q = compras.Query();
    // The purchases are copied out before any row is written, because the supplier lookup below
    // opens on dm_.qru, the query being read here. The bool fields tell a missing date, time or
    // supplier from a real value of 0.
    std::vector<std::tuple<platform::TDateTime, platform::TDateTime, bool, bool, double, double, double, std::string, bool, std::int64_t, bool>> itens;
    for (q.First(); !q.Eof(); q.Next()) {
      auto* fornecedor = q.FindField("fornecedor");
      auto* data = q.FindField("data_compra");
      auto* hora = q.FindField("hora_entrada");
      itens.emplace_back(data && !data->IsNull() ? data->AsDateTime() : 0, hora && !hora->IsNull() ? hora->AsDateTime() : 0,
                         data && !data->IsNull(), hora && !hora->IsNull(), Numero(q, "qtde"), Numero(q, "custo"),
                         Numero(q, "vl_venda"), Texto(q, "documento_compra"),
                         q.FindField("Compra_expressa") && !q.FieldByName("Compra_expressa").IsNull() &&
                             q.FieldByName("Compra_expressa").AsBoolean(),
                         fornecedor && !fornecedor->IsNull() ? fornecedor->AsInteger() : 0, fornecedor && !fornecedor->IsNull());
    }
    for (const auto& [data, hora, tem_data, tem_hora, qtde, custo, valor, documento, expressa, fornecedor, tem_fornecedor] : itens) {
      std::pair<std::string, std::string> parte;
      // Without a supplier no query is made, and the tax number and name stay empty.
      if (tem_fornecedor) {
        TConsultaAberta c(dm_.qru, {"select cnpj,nome from cliente where codigo=:codigo", {{"codigo", fornecedor}}});
        parte = {c.Texto("cnpj"), c.Texto("nome")};
      }
      historico.Append();
      if (tem_data) historico.FieldByName("data").SetAsDateTime(data);
      if (tem_hora) historico.FieldByName("hora").SetAsDateTime(hora);
      historico.FieldByName("qtde_compra").SetAsFloat(qtde);
      historico.FieldByName("custo").SetAsFloat(custo);
      historico.FieldByName("valor").SetAsFloat(valor);
      historico.FieldByName("cnpj").SetAsString(parte.first);
      historico.FieldByName("nome").SetAsString(parte.second);
      historico.FieldByName("documento").SetAsString(documento);
      // 1: the quick purchase entry; 0: the others (the display rule's codes).
      historico.FieldByName("tipo_de_compra").SetAsInteger(expressa ? 1 : 0);
      historico.Post();
    }
  }

  // Sales.
  {
    // The sales have a query component of their own, so Parte can use dm_.qru for each row while
    // this one is still being walked. The inner join leaves out items without a sale header.
    TConsultaAberta vendas(ConsultaDoModulo(dm_, "qrprodcupom"),
                           {"select cupom1.*,cupom.terminal nome_computador,cupom.codigo cliente,cupom.data data_venda,"
                            "cupom.hora hora_venda,cupom.nfce_numero nfce_numero,cupom.NFe_numero NFe_numero,"
                            "cupom.turno_numero turno from cupom1 inner join cupom on cupom.numero=cupom1.numero "
                            "where cupom1.codigo=:codigo and cupom.data>=:de and cupom.data<=:ate",
                            periodo});
    auto& q = vendas.Query();
    for (q.First(); !q.Eof(); q.Next()) {
      const auto parte = Parte(dm_, q.FindField("cliente"));
      const double bruto = Numero(q, "valor_bruto_unitario");
      // The discount is taken on the gross unit price, not on the rounded one: 10.00 gross, 0.05
      // rounding and 10 percent give 10.00 - 0.05 - 1.00 = 8.95.
      const double valor =
          bruto - Numero(q, "valor_arredondamento_unitario") - bruto * Numero(q, "desconto_percentual") / 100;
      historico.Append();
      CopiaMomento(q, "data_venda", historico, "data");
      CopiaMomento(q, "hora_venda", historico, "hora");
      historico.FieldByName("qtde_venda").SetAsFloat(Numero(q, "qtde"));
      historico.FieldByName("custo").SetAsFloat(Numero(q, "custo"));
      historico.FieldByName("valor").SetAsFloat(valor);
      historico.FieldByName("cnpj").SetAsString(parte.first);
      historico.FieldByName("nome").SetAsString(parte.second);
      // Only nfce_numero feeds the document column; a sale without one gets an empty text.
      historico.FieldByName("documento").SetAsString(Texto(q, "nfce_numero"));
      historico.Post();
    }
  }

  // Stock counts.
  {
    TConsultaAberta contagens(dm_.qru, {"select * from inventario where codigo=:codigo and data>=:de and data<=:ate", periodo});
    auto& q = contagens.Query();
    for (q.First(); !q.Eof(); q.Next()) {
      historico.Append();
      CopiaMomento(q, "data", historico, "data");
      CopiaMomento(q, "hora", historico, "hora");
      historico.FieldByName("qtde_inventario").SetAsFloat(Numero(q, "qtde_atual"));
      historico.FieldByName("valor").SetAsFloat(Numero(q, "venda"));
      historico.FieldByName("custo").SetAsFloat(Numero(q, "custo"));
      historico.FieldByName("cnpj").SetAsString("");
      historico.FieldByName("nome").SetAsString("");
      historico.FieldByName("documento").SetAsString("");
      // Tipo is written only when the count has one, so a missing type stays null and is not taken
      // for type 0.
      if (auto* tipo = q.FindField("tipo"); tipo != nullptr && !tipo->IsNull())
        historico.FieldByName("tipo").SetAsInteger(tipo->AsInteger());
      historico.Post();
    }
  }

  // Loose write-offs.
  {
    TConsultaAberta perdas(dm_.qru, {"select * from perdas where codigo=:codigo and data>=:de and data<=:ate", periodo});
    auto& q = perdas.Query();
    for (q.First(); !q.Eof(); q.Next()) {
      historico.Append();
      CopiaMomento(q, "data", historico, "data");
      CopiaMomento(q, "hora", historico, "hora");
      historico.FieldByName("qtde_perdas").SetAsFloat(Numero(q, "qtde"));
      // A write-off has no customer or supplier, so the name column carries its group. Cost and
      // value are not set, and Linhas shows them blank.
      historico.FieldByName("nome").SetAsString(Texto(q, "grupo"));
      historico.Post();
    }
  }

  // Set once all four sources are in, so their rows are put in order together and not source by
  // source.
  historico.SetIndexName("data");
  historico.First();
}

void THistoricoProduto::Executar() {
  TDialogRequest pedido;
  pedido.Form = "Tfrmhistprod";
  pedido.Texts = {"Histórico de movimentação do produto"};
  // The request carries a plain pointer to this object, which must stay alive while the dialog
  // uses it.
  pedido.Model = this;
  Dialogs().Show(pedido);
}

void THistoricoProduto::FormActivate() {
  auto& historico = Componente(dm_, "tblhistoricoprod");
  // Only the view of the table is reset here. Rows from the last run stay until the history is
  // processed again.
  historico.Close();
  historico.SetFilterText("");
  historico.SetFiltered(false);
  historico.Open();
  // Dates count in days, so subtracting 180 goes back 180 days.
  edtdtivendas = DataTexto(hoje_ - 180);
  edtdtfvendas = DataTexto(hoje_);
}

void THistoricoProduto::SaiCampoData() {
  // Each field is corrected by itself, so a bad start date does not disturb a good end date.
  if (!DataValida(edtdtivendas)) edtdtivendas = DataTexto(hoje_ - 180);
  if (!DataValida(edtdtfvendas)) edtdtfvendas = DataTexto(hoje_);
}

void THistoricoProduto::btprocessarcupomgeralClick() {
  const auto de = LerData(edtdtivendas);
  const auto ate = LerData(edtdtfvendas);
  // A date that cannot be read falls back to the same default as in SaiCampoData, but the field's
  // text is not changed.
  ProcessaHistoricoProduto(de ? *de : hoje_ - 180, ate ? *ate : hoje_);
}

void THistoricoProduto::btbuscadatasvendasClick() {
  const auto periodo = SelecionaPeriodo(hoje_);
  // With no period chosen, both fields keep what they had.
  if (!periodo.definido) return;
  edtdtivendas = DataTexto(periodo.inicio);
  edtdtfvendas = DataTexto(periodo.fim);
}

std::string THistoricoProduto::btexportarClick() {
  return ExportaGradeExcel({&Componente(dm_, "tblhistoricoprod"), Colunas()});
}

std::string THistoricoProduto::Descricao() const { return Texto(Componente(dm_, "tblprod"), "descricao"); }
std::string THistoricoProduto::Referencia() const { return Texto(Componente(dm_, "tblprod"), "ref"); }

// Gives one list of texts per history row, in the order of Colunas. A closed table gives no rows.
// Though const, it moves the cursor of the shared table.
std::vector<std::vector<std::string>> THistoricoProduto::Linhas() const {
  auto& historico = Componente(dm_, "tblhistoricoprod");
  std::vector<std::vector<std::string>> linhas;
  if (!historico.Active()) return linhas;
  for (historico.First(); !historico.Eof(); historico.Next()) {
    TLinhaDataSet linha(historico);
    std::vector<std::string> textos;
    for (const auto& c : Colunas()) {
      auto* guardado = historico.FindField(c.campo);
      // The desc_ columns are worked out by a display rule, so having no stored value must not
      // blank them. Other columns without a value stop here, which keeps a sale from showing a
      // purchase quantity of zero.
      const bool calculado = c.campo.rfind("desc_", 0) == 0;
      if (!calculado && (guardado == nullptr || guardado->IsNull())) {
        // A movement shows only its own figures.
        textos.emplace_back();
        continue;
      }
      if (auto regra = TextoExibido("tblhistoricoprod", c.campo, linha)) {
        // The grid aligns the numbers itself.
        const auto inicio = regra->find_first_not_of(' ');
        // A rule's text made only of spaces becomes an empty cell; testing for npos first keeps
        // substr from throwing.
        textos.push_back(inicio == std::string::npos ? std::string() : regra->substr(inicio));
        continue;
      }
      // Reached when no rule applies. The field is tested again because a desc_ column skipped the
      // first test and may not exist in the table.
      auto* f = historico.FindField(c.campo);
      if (f == nullptr || f->IsNull()) {
        textos.emplace_back();
      } else if (c.campo == "data") {
        textos.push_back(DataTexto(f->AsDateTime()));
      } else if (c.campo == "hora") {
        const auto partes = platform::DecodeDateTime(f->AsDateTime());
        char hora[16];
        std::snprintf(hora, sizeof hora, "%02d:%02d:%02d", partes.hour, partes.minute, partes.second);
        textos.emplace_back(hora);
      } else if (c.campo.rfind("qtde", 0) == 0) {
        textos.push_back(FormataNumeroBR(f->AsFloat(), 3));
      } else if (c.campo == "custo" || c.campo == "valor") {
        textos.push_back(FormataNumeroBR(f->AsFloat(), 2));
      } else {
        textos.push_back(f->AsString());
      }
    }
    linhas.push_back(std::move(textos));
  }
  // Puts the cursor back on the first row, since the loop leaves it past the last.
  historico.First();
  return linhas;
}

// Gives one flag per row in the same order as Linhas, so the two lists match by position as long
// as the table does not change between the calls.
std::vector<bool> THistoricoProduto::LinhasDeCompra() const {
  auto& historico = Componente(dm_, "tblhistoricoprod");
  std::vector<bool> compras;
  if (!historico.Active()) return compras;
  for (historico.First(); !historico.Eof(); historico.Next()) {
    auto* f = historico.FindField("qtde_compra");
    // Only the purchase block writes qtde_compra, so a value there marks a purchase, even when the
    // quantity is 0.
    compras.push_back(f != nullptr && !f->IsNull());
  }
  historico.First();
  return compras;
}

}  // namespace app
