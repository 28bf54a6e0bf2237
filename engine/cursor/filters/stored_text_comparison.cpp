// TStoredTextComparison: a text field compared for (leading) equality with
// a constant, straight from the record's stored field.
#include "engine/cursor/filters/stored_text_comparison.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

namespace {

// LocaleCompareStr's answer for equality without a locale and with case:
// each text ends at its first NUL (both already do), and they are equal
// when, cut to Count characters, they hold the same bytes.
bool SameBytesUpTo(std::string_view A, std::string_view B, std::size_t Count) noexcept {
  return A.substr(0, std::min(A.size(), Count)) == B.substr(0, std::min(B.size(), Count));
}

// SameBytesUpTo's answer for the stored field Stored (Size bytes, its text
// ending at the first NUL, if any) against Constant (no NUL in it), whole
// where Partial is 0, else on Partial leading characters; without cutting
// the field's text out first.
bool SameStoredBytes(const char* Stored, std::size_t Size, std::string_view Constant, std::size_t Partial) noexcept {
  const std::size_t n = Partial > 0 ? std::min(Constant.size(), Partial) : Constant.size();
  if (n > Size || std::memcmp(Stored, Constant.data(), n) != 0) return false;
  // The field's text holds these n bytes: it must end there unless only
  // they count.
  return (Partial > 0 && n == Partial) || n == Size || Stored[n] == '\0';
}

}  // namespace

bool TStoredTextComparison::Prepare(TDataCursor& Cursor, TExpToken& Node, std::int32_t LocaleID) {
  FNode = nullptr;
  if (Node.FTokenType != etCOMPARE || (Node.FTokenOperator != eoEQ && Node.FTokenOperator != eoNE))
    return false;
  TExpToken* field = Node.LeftExpToken();
  TExpToken* constant = Node.RightExpToken();
  if (field == nullptr || constant == nullptr || field->FTokenType != etFIELD || field->FFieldNumber == 0 ||
      constant->FTokenType != etCONST || !IsTextType(field->FDataType))
    return false;
  // Record numbers and hashes are read another way; computed fields are
  // filled in a copy of the record only.
  const TFieldDefinition* definition = Cursor.GetPhysicalFieldDefinition(field->FFieldNumber);
  if (definition == nullptr || definition->ExpressionField || definition->FieldNum <= 0 ||
      definition->DataType != kDataTypeString || definition->DataSize <= 0)
    return false;
  FCursor = &Cursor;
  FNode = &Node;
  FField = field;
  FConstant = constant;
  FDefinition = definition;
  FLocaleID = LocaleID;
  FPartialLength = std::clamp<std::int32_t>(Node.FPartialLength, 0, 0xFFFF);
  // The constant stays as it is until the check is prepared again: its
  // text (up to its first NUL) taken once instead of for every record.
  FConstantText.assign(NodeText(*constant));
  FBytewise = LocaleID == 0 && !Node.FCaseInsensitive;
  FLastField.resize(static_cast<std::size_t>(definition->DataSize));
  return true;
}

bool TStoredTextComparison::Holds(const std::uint8_t* Record) {
  const auto size = static_cast<std::size_t>(FDefinition->DataSize);
  const std::size_t at = FDefinition->Offset;
  // Compared in place where the field lies inside the record; one past it
  // is left to ReadFieldValue, which refuses it.
  if (!FBytewise || at + 1 + size > FCursor->RecordSize()) return HoldsCopied(Record);
  const std::uint8_t* stored = Record + at;
  const bool blank = stored[0] == 0;
  bool equal = false;
  if (blank || FConstant->FIsNull)
    equal = blank && FConstant->FIsNull;
  else if (FConstant->FDataType != 0)
    equal = SameStoredBytes(reinterpret_cast<const char*>(stored + 1), size, FConstantText,
                            static_cast<std::size_t>(FPartialLength));
  return Answered(stored + 1, blank, FNode->FTokenOperator == eoEQ ? equal : !equal);
}

bool TStoredTextComparison::HoldsCopied(const std::uint8_t* Record) {
  // Read as the evaluator's field callback reads it: a text that fits on
  // the stack, up to its first NUL.
  constexpr std::size_t kTextOnStack = 512;
  const auto size = static_cast<std::size_t>(FDefinition->DataSize);
  char small[kTextOnStack + 1];
  std::vector<char> large;
  char* text = small;
  if (size > kTextOnStack) {
    large.resize(size + 1);
    text = large.data();
  }
  text[size] = '\0';
  bool blank = false;
  FCursor->ReadFieldValue(*FDefinition, Record, blank, text);
  const std::string_view value(text, strnlen(text, size));
  bool equal = false;
  if (blank || FConstant->FIsNull)
    equal = blank && FConstant->FIsNull;
  else if (FConstant->FDataType != 0 && FBytewise)
    equal = SameBytesUpTo(value, FConstantText,
                          FPartialLength > 0 ? static_cast<std::size_t>(FPartialLength) : value.size() + 1);
  else if (FConstant->FDataType != 0)
    equal = LocaleCompareStr(FLocaleID, value, FConstantText, FNode->FCaseInsensitive, FPartialLength) == 0;
  return Answered(Record + FDefinition->Offset + 1, blank, FNode->FTokenOperator == eoEQ ? equal : !equal);
}

bool TStoredTextComparison::Answered(const std::uint8_t* Stored, bool Blank, bool Result) noexcept {
  std::memcpy(FLastField.data(), Stored, FLastField.size());
  FAnswered = true;
  FLastBlank = Blank;
  FLastResult = Result;
  return Result;
}

bool TStoredTextComparison::SelectsAsIndexKeys() const noexcept {
  return FNode != nullptr && FBytewise && FNode->FTokenOperator == eoEQ && !FConstant->FIsNull &&
         FConstant->FDataType == kDataTypeString && !FConstantText.empty() &&
         FConstantText.size() < static_cast<std::size_t>(FDefinition->DataSize);
}

void TStoredTextComparison::SettleNodes() {
  if (FNode == nullptr || !FAnswered) return;
  if (FField->FDataSource == nullptr) FField->FDataSource = static_cast<TExpDataSource*>(FCursor);
  FField->FInvalidValue = false;
  SetNodeText(*FField, std::string_view(FLastField.data(), strnlen(FLastField.data(), FLastField.size())));
  FField->FIsNull = FLastBlank;
  FConstant->FInvalidValue = false;
  FNode->FInvalidValue = false;
  FNode->FIsNull = false;
  PutNodeBoolean(*FNode, FLastResult);
}

}  // namespace rovida
