// How much text the expressions of one filter, statement or evaluation may
// build over all the rows they visit. Each row builds up to
// kRowTextAllowance freely; only the text past it counts against
// kTextBuildBudget. An ordinary filter never reaches it; one that builds
// megabytes from every row (a REPEAT of a column) fails in seconds instead
// of running for minutes.
#pragma once

#include <cstdint>
#include <string_view>

namespace rovida {

inline constexpr std::int64_t kRowTextAllowance = 64 * 1024;
inline constexpr std::int64_t kTextBuildBudget = std::int64_t{1024} * 1024 * 1024;

// Opens the budget of one filter, statement or evaluation on this thread.
// A scope opened inside another shares the outer one's budget.
class TTextBuildScope {
 public:
  TTextBuildScope();
  ~TTextBuildScope();
  TTextBuildScope(const TTextBuildScope&) = delete;
  TTextBuildScope& operator=(const TTextBuildScope&) = delete;

 private:
  bool FOwner = false;
};

// Starts the allowance of the next row (the evaluator calls it when it
// begins a whole expression).
void StartRowTextAllowance() noexcept;

// Counts a text about to be built by Operator (its name, for the error);
// past the budget it raises the execution error. Outside any scope
// nothing is counted.
void ChargeBuiltText(std::string_view Operator, std::int64_t Length);

}  // namespace rovida
