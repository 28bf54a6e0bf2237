/*
 * Counts and totals the open rows of pre in two ways. Figures by movement type (1 pre-sales, 2
 * tabs, 3 orders) come from statements on the shared query qru, whereas the filtered figures walk
 * a separate table object that copies the screen's filter. Both kinds of total end in PorModo, so
 * a mode means the same in each.
 */
#include "app/core/lookups/open_counters.h"

#include <cstdint>

#include "app/core/lookups/module_parts.h"
#include "app/core/data/data_module.h"
#include "app/core/lookups/open_query.h"

namespace app {

namespace {

// With 100 in products and 15 cancelled, the modes 0, 1 and 2 give 85, 15 and 100.
double PorModo(double total, double cancelamentos, int modo) {
  switch (modo) {
    case mtLiquido: return total - cancelamentos;
    case mtCancelamentos: return cancelamentos;
    case mtBruto: return total;
    default: return 0;
  }
}

double Numero(rovida::TROVIDATable& tabela, const char* campo) {
  auto* f = tabela.FindField(campo);
  return f == nullptr || f->IsNull() ? 0 : f->AsFloat();
}

// A private view of `pre` under the filter of the screen's `tblpre`: the
// filter is the engine's own filter text, read by the engine as a filter,
// never pasted into a statement.
struct TPreFiltrada {
  // A table object of its own lets the totals move through the rows without moving the cursor of
  // tblpre. Session, database, table name and filter must all be set before Open.
  explicit TPreFiltrada(Tdm& dm) {
    auto* tblpre = &Componente(dm, "tblpre");
    tabela.SetSessionName(tblpre->SessionName());
    tabela.SetDatabaseName(tblpre->DatabaseName());
    tabela.SetTableName(tblpre->TableName());
    tabela.SetFilterText(tblpre->Filter());
    tabela.SetFiltered(!tblpre->Filter().empty());
    tabela.Open();
  }
  rovida::TROVIDATable tabela;
};

}  // namespace

int TContadoresAbertos::Quantos(int tipo_movimento) {
  TConsultaAberta consulta(dm_.qru, {"select numero from pre where tipo_movimento=:tipo and status=true",
                                     {{"tipo", std::int64_t{tipo_movimento}}}});
  return consulta.Linhas();
}

// With no open rows both sums are null, which Numero reads as 0, so every mode gives 0.
double TContadoresAbertos::Total(int tipo_movimento, int modo) {
  TConsultaAberta consulta(dm_.qru, {"select sum(produtos) total,sum(produtos_cancelados) cancelamentos from pre "
                                     "where tipo_movimento=:tipo and status=true",
                                     {{"tipo", std::int64_t{tipo_movimento}}}});
  return PorModo(consulta.Numero("total"), consulta.Numero("cancelamentos"), modo);
}

int TContadoresAbertos::QtdeComandasAbertas() { return Quantos(2); }
int TContadoresAbertos::QtdePreVendasAbertas() { return Quantos(1); }
int TContadoresAbertos::QtdePedidosAbertos() { return Quantos(3); }

int TContadoresAbertos::QtdeMesasOcupadas() {
  // Grouping leaves one row per table, so the row count is the answer: open tabs with id3 4, 4 and
  // 7 give 2. The count column itself isn't read.
  TConsultaAberta consulta(dm_.qru, {"select id3,count(id3) mesas from pre where tipo_movimento=2 and status=true "
                                     "group by(id3)",
                                     {}});
  return consulta.Linhas();
}

int TContadoresAbertos::QtdePreFiltradas() {
  TPreFiltrada pre(dm_);
  return pre.tabela.RecordCount();
}

double TContadoresAbertos::TotalComandasAbertas(int modo) { return Total(2, modo); }
double TContadoresAbertos::TotalPreVendasAbertas(int modo) { return Total(1, modo); }
double TContadoresAbertos::TotalPedidosAbertos(int modo) { return Total(3, modo); }

double TContadoresAbertos::TotalPreFiltradas(int modo) {
  TPreFiltrada pre(dm_);
  double total = 0;
  double cancelamentos = 0;
  // The sums are made row by row here because the filter belongs to the table component and isn't
  // put into SQL.
  for (pre.tabela.First(); !pre.tabela.Eof(); pre.tabela.Next()) {
    total += Numero(pre.tabela, "produtos");
    cancelamentos += Numero(pre.tabela, "produtos_cancelados");
  }
  return PorModo(total, cancelamentos, modo);
}

}  // namespace app
