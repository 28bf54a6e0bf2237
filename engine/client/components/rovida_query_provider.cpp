// What a data provider asks of a query: its order, parameters, table name,
// command text and execution.
#include "engine/client/components/rovida_query.h"
#include "platform/dataset/sql_text.h"

namespace rovida {

std::unique_ptr<platform::TIndexDef> TROVIDAQuery::PSGetDefaultOrder() const {
  return platform::GetIndexForOrderBy(FSQL.Text());
}

platform::TParams& TROVIDAQuery::PSGetParams() {
  FPSParams.Clear();
  for (int i = 0; i < FParams.Count(); ++i) FParams.Items(i).AssignTo(FPSParams.Add());
  return FPSParams;
}

void TROVIDAQuery::PSSetParams(const platform::TParams& Params) {
  if (Params.Count() > 0) FParams.AssignValues(Params);
  Close();
}

std::string TROVIDAQuery::PSGetTableName() const { return platform::GetTableNameFromSQL(FSQL.Text()); }

void TROVIDAQuery::PSSetCommandText(const std::string& CommandText) {
  if (!CommandText.empty()) SetSQLText(CommandText);
}

}  // namespace rovida
