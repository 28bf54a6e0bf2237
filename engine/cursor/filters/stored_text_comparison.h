// A filter condition "text field = constant" or "<>", whole or on leading
// characters ('abc*'), answered from the stored field of a record the way
// the expression evaluator answers it: through the locale's comparison,
// a blank field equal only to a NULL constant. Checking a record again
// while a filter is walked then skips the evaluator's dispatch.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/expr/exp_token.h"

namespace rovida {

class TDataCursor;
struct TFieldDefinition;

class TStoredTextComparison {
 public:
  // Whether Node is such a condition on a stored text field of Cursor's
  // table, compared under LocaleID.
  bool Prepare(TDataCursor& Cursor, TExpToken& Node, std::int32_t LocaleID);
  // The answer for one record.
  bool Holds(const std::uint8_t* Record);
  // Leaves the nodes as evaluating the last record answered would have.
  void SettleNodes();
  // Whether the condition is "=" of the field, whole or on leading
  // characters, with a text constant, compared byte for byte: the keys of a
  // case-sensitive index in a table without a locale then select exactly
  // the records it holds for (a key agrees with the constant's key on the
  // flag and the compared characters only where the stored text does), so
  // that a bitmap built from the index holds its answer for every record.
  bool SelectsAsIndexKeys() const noexcept;

 private:
  // Holds through a copy of the field, for a locale or folded case.
  [[gnu::noinline]] bool HoldsCopied(const std::uint8_t* Record);
  bool Answered(const std::uint8_t* Stored, bool Blank, bool Result) noexcept;

  TDataCursor* FCursor = nullptr;
  TExpToken* FNode = nullptr;
  TExpToken* FField = nullptr;
  TExpToken* FConstant = nullptr;
  const TFieldDefinition* FDefinition = nullptr;
  std::int32_t FLocaleID = 0;
  std::int32_t FPartialLength = 0;
  // Compared byte for byte: no locale, case kept.
  bool FBytewise = false;
  // The constant's text as prepared.
  std::string FConstantText;
  // The last record answered: its stored field's bytes and the answer.
  bool FAnswered = false;
  std::string FLastField;
  bool FLastBlank = false;
  bool FLastResult = false;
};

}  // namespace rovida
