// The per-thread text budget of the open filter, statement or evaluation.
#include "engine/core/expr/text_build_budget.h"

#include <algorithm>
#include <string>

#include "engine/core/base/engine_error.h"

namespace rovida {

namespace {

struct TTextBudgetState {
  bool Open = false;
  std::int64_t RowBuilt = 0;
  std::int64_t Charged = 0;
};

// One state per thread needs no locking, but a scope must be destroyed on the thread that created
// it.
thread_local TTextBudgetState gBudget;

}  // namespace

TTextBuildScope::TTextBuildScope() {
  // A nested scope leaves FOwner false, so its destructor does not wipe the outer scope's charges.
  if (gBudget.Open) return;
  gBudget = TTextBudgetState{true, 0, 0};
  FOwner = true;
}

TTextBuildScope::~TTextBuildScope() {
  if (FOwner) gBudget = TTextBudgetState{};
}

// Charged is kept: it adds up over all rows.
void StartRowTextAllowance() noexcept { gBudget.RowBuilt = 0; }

void ChargeBuiltText(std::string_view Operator, std::int64_t Length) {
  if (!gBudget.Open || Length <= 0) return;
  const std::int64_t before = gBudget.RowBuilt;
  gBudget.RowBuilt += Length;
  // With 60000 bytes built, 10000 more make 70000 and charge 4464, the part above 65536; a further
  // 10000 is charged in full.
  const std::int64_t excess = gBudget.RowBuilt - std::max(before, kRowTextAllowance);
  if (excess <= 0) return;
  gBudget.Charged += excess;
  if (gBudget.Charged <= kTextBuildBudget) return;
  ErrorContext context;
  context.message = "Texts built by " + std::string(Operator) + " exceed the " +
                    std::to_string(kTextBuildBudget / (1024 * 1024)) +
                    " MB one filter or statement may build";
  RaiseError(ROVIDA_SQLEXEC, context);
}

}  // namespace rovida
