// Plan text: each entry a line, or a longer text word-wrapped at 80
// characters after a blank, comma or hyphen, never inside quotes.
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/statement/query_statement.h"

namespace rovida {

namespace {

constexpr std::size_t kPlanLineWidth = 80;

bool IsBreakCharacter(char C) { return C == ' ' || C == ',' || C == '-'; }

}  // namespace

std::string WrapPlanLine(const std::string& Text) {
  std::string result;
  result.reserve(Text.size() + Text.size() / kPlanLineWidth * 2);
  std::size_t line_start = 0;
  std::size_t last_break = std::string::npos;
  // A full line breaks after its last break character (unless that ends
  // the text); a line without one stays long.
  auto break_if_full = [&](bool MoreFollows) {
    if (result.size() - line_start < kPlanLineWidth || last_break == std::string::npos || last_break <= line_start ||
        (last_break == result.size() && !MoreFollows))
      return;
    result.insert(last_break, "\r\n");
    line_start = last_break + 2;
    last_break = std::string::npos;
  };
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\'' || c == '"') {
      // A quoted run stays whole.
      const std::size_t close = Text.find(c, i + 1);
      const std::size_t end = close == std::string::npos ? Text.size() : close + 1;
      result.append(Text, i, end - i);
      i = end - 1;
      break_if_full(i + 1 < Text.size());
      continue;
    }
    result.push_back(c);
    if (c == '\r' || c == '\n') {
      line_start = result.size();
      last_break = std::string::npos;
      continue;
    }
    if (IsBreakCharacter(c)) last_break = result.size();
    break_if_full(i + 1 < Text.size());
  }
  return result;
}

void TDataQuery::AddPlanLine(const std::string& Text) { FQueryStatement->AddPlanEntry(WrapPlanLine(Text)); }

void AddPlanSection(TDataQuery& Query, const std::string& Title) {
  Query.AddPlanLine(Title);
  Query.AddPlanLine(std::string(Title.size(), '-'));
  Query.AddPlanLine("");
}

void WriteScanPlan(TDataQuery& Q) {
  if (!Q.GeneratePlan() || !Q.FHasScanExpressions || !Q.FScanExpressionTokens) return;
  AddPlanSection(Q, "Scan Expression Execution");
  Q.AddPlanLine("The expression:");
  Q.AddPlanLine("");
  Q.AddPlanLine(ExpressionToText(Q.FScanExpressionTokens.get()));
  Q.AddPlanLine("");
  Q.AddPlanLine("is UN-OPTIMIZED and will be applied to each candidate row in the result set as the result set is "
                "generated");
  Q.AddPlanLine("");
}

}  // namespace rovida
