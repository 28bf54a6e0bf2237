// TDataCursor: locating a record by the values of any fields, through the
// first index whose key starts with those fields or else through a
// temporary filter, and the tests that tell whether an index serves a set
// of fields.
#include <algorithm>
#include <memory>

#include "engine/core/base/engine_error.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/base/error_codes.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/read_directions.h"
#include "engine/cursor/records/data_cursor_read_bracket.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {


// Key fields of a definition: up to the first 0 entry, and no more than
// its KeyFieldCount once that is set.
std::int32_t DefinedKeyFields(const TIndexDefinition& Definition) {
  // A set KeyFieldCount lowers the limit but a 0 entry still ends the key sooner: KeyFieldCount 3
  // with KeyFields {4, 0, 7} gives 1. The limit also keeps the walk inside the array when no 0
  // entry is met.
  const std::int32_t limit = Definition.KeyFieldCount > 0
                                 ? std::min<std::int32_t>(Definition.KeyFieldCount, kMaxKeyFields)
                                 : kMaxKeyFields;
  std::int32_t count = 0;
  while (count < limit && Definition.KeyFields[static_cast<std::size_t>(count)] != 0) ++count;
  return count;
}

// A node of a condition tree whose value is a boolean.
std::unique_ptr<TExpToken> BooleanToken(const char* Literal, TExpTokenType Type,
                                        TExpOperator Operator) {
  auto token = std::make_unique<TExpToken>();
  token->FTokenLiteral = Literal;
  token->FTokenType = Type;
  token->FTokenOperator = Operator;
  token->FDataType = kDataTypeBoolean;
  token->SetDataSize(2);
  return token;
}

}  // namespace

// Another index active for the length of a search; the cursor's own index
// comes back however the search ends.
class TDataCursor::TIndexSwitch {
 public:
  TIndexSwitch(TDataCursor& Cursor, std::uint8_t IndexPos)
      : FCursor(Cursor), FOwnIndexPos(Cursor.FIndexPos) {
    Cursor.SelectIndex(IndexPos);
  }
  // Acts only when Restore was not reached, so when an exception leaves the search. The position
  // belongs to the other index and is reset; a second exception is swallowed, since one escaping a
  // destructor would end the program.
  ~TIndexSwitch() {
    if (!FSwitched) return;
    try {
      FCursor.SelectIndex(FOwnIndexPos);
      FCursor.ResetPosition();
    } catch (...) {
    }
  }
  TIndexSwitch(const TIndexSwitch&) = delete;
  TIndexSwitch& operator=(const TIndexSwitch&) = delete;

  // The ordinary way back. The flag is cleared first, so a SelectIndex that throws here is not
  // tried again by the destructor. The position is not reset: LocateByIndex carries it over
  // itself.
  void Restore() {
    FSwitched = false;
    FCursor.SelectIndex(FOwnIndexPos);
  }

 private:
  TDataCursor& FCursor;
  std::uint8_t FOwnIndexPos;
  bool FSwitched = true;
};

// The two sides are not equal in rank: First says which fields are compared, and with
// PartialFieldsMatch Second may go on with more. First {3, 5} is served by Second {3, 5, 7} but
// not by {5, 3}, as order counts.
bool TDataCursor::CompareIndexDefinitions(const TIndexDefinition& First,
                                          const TIndexDefinition& Second,
                                          bool PartialFieldsMatch, bool DescendingFieldsMatch) {
  if (!PartialFieldsMatch && First.KeyFieldCount != Second.KeyFieldCount) return false;
  if (DescendingFieldsMatch && First.KeyDescending != Second.KeyDescending) return false;
  const std::int32_t count = DefinedKeyFields(First);
  bool has_text = false;
  // Case matters only if one of First's own fields is text; a text field that only Second has
  // further on is not looked at. The record ID and hash entries are no table fields, so no
  // definition is asked for.
  for (std::int32_t i = 0; i < count && !has_text; ++i) {
    const std::uint16_t number = First.KeyFields[static_cast<std::size_t>(i)];
    if (number == kKeyFieldRecordID || number == kKeyFieldRecordHash) continue;
    const TFieldDefinition* field =
        OpenTable().GetFieldDefinitionByNumber(static_cast<std::int16_t>(number));
    has_text = field != nullptr && field->DataType == kDataTypeString;
  }
  if (has_text && First.KeyCaseInsensitive != Second.KeyCaseInsensitive) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (Second.KeyFields[at] != First.KeyFields[at]) return false;
    if (DescendingFieldsMatch && Second.KeyDescendingFields[at] != First.KeyDescendingFields[at])
      return false;
  }
  return true;
}

bool TDataCursor::IndexAvailableForFields(std::uint8_t NumberOfFields, const TKeyFields& Fields,
                                          bool IsCaseInsensitive, bool MatchDescending,
                                          std::uint8_t& AvailableIndexPos) {
  // No fields name no index.
  if (NumberOfFields == 0 || NumberOfFields > kMaxKeyFields) return false;
  TIndexDefinition wanted;
  // The wanted fields are dressed up as an index definition so that CompareIndexDefinitions can
  // judge them. Its descending flags keep their defaults, which is what MatchDescending compares
  // an index with.
  wanted.KeyFieldCount = NumberOfFields;
  std::copy_n(Fields.begin(), NumberOfFields, wanted.KeyFields.begin());
  wanted.KeyCaseInsensitive = IsCaseInsensitive;
  TDataTable& table = OpenTable();
  const std::uint8_t count = table.IndexCount();
  // Position 0 is tried as well as count itself. The counter is wider than count because an 8-bit
  // one could never pass 255 and the loop would not end. The lowest position that serves wins.
  for (std::int32_t pos = 0; pos <= count; ++pos) {
    const TIndexDefinition* definition = table.GetIndexDefinition(pos);
    if (definition == nullptr || definition->KeyFieldCount == 0) continue;
    if (CompareIndexDefinitions(wanted, *definition, true, MatchDescending)) {
      AvailableIndexPos = static_cast<std::uint8_t>(pos);
      return true;
    }
  }
  return false;
}

bool TDataCursor::Locate(std::uint16_t NumberOfFields, const TKeyFields& Fields,
                         const std::uint8_t* RecordBuffer, bool IsCaseInsensitive,
                         std::uint16_t LastPartialLength, std::uint8_t* NewRecordBuffer) {
  if (RecordBuffer == nullptr || NumberOfFields == 0 || NumberOfFields > kMaxKeyFields)
    return false;
  if (IsRemote()) {
    const bool found = RemoteCursor().Locate(FRemoteID, NumberOfFields, Fields, RecordBuffer, IsCaseInsensitive,
                                             LastPartialLength, NewRecordBuffer);
    TakeRemoteState();
    return found;
  }
  TCursorReadBracket bracket(*this);
  std::uint8_t index_pos = 0;
  bool result = false;
  // Direction is ignored, as equal values stand together in either order. With a range in effect
  // only the cursor's own index will do; if the first serving index is another one, the filter
  // does the work. index_pos is read only after a match has set it.
  if (IndexAvailableForFields(static_cast<std::uint8_t>(NumberOfFields), Fields, IsCaseInsensitive,
                              false, index_pos) &&
      (!FRangeInEffect || index_pos == FIndexPos)) {
    // A partial last field is not counted as a whole one. With two fields and LastPartialLength 3,
    // SearchFieldCount is 1, and PrepareSearchKey adds up to 3 characters of the second field to
    // the length of the first.
    if (LastPartialLength > 0)
      result = LocateByIndex(index_pos, RecordBuffer, NewRecordBuffer, LastPartialLength, true,
                             NumberOfFields - 1);
    else
      result = LocateByIndex(index_pos, RecordBuffer, NewRecordBuffer, 0, false, NumberOfFields);
  } else {
    result = LocateByFilter(NumberOfFields, Fields, RecordBuffer, IsCaseInsensitive,
                            LastPartialLength, NewRecordBuffer);
  }
  bracket.Close();
  return result;
}

bool TDataCursor::LocateByIndex(std::uint8_t LocateIndexPos, const std::uint8_t* RecordBuffer,
                                std::uint8_t* NewRecordBuffer, std::uint16_t PartialLength,
                                bool Nearest, std::int32_t SearchFieldCount) {
  // Read before TIndexSwitch changes FIndexPos; inside the switch it would name the searched
  // index.
  const std::uint8_t own_index_pos = FIndexPos;
  // A fetch of either search that met another writer's commit may have
  // found the record landed on gone, or its slot given to another record:
  // the whole locate is then made again.
  const bool result = SearchedOnOneState([&] {
    bool found = false;
    std::int32_t landed_on = 0;
    {
      TIndexSwitch index_switch(*this, LocateIndexPos);
      TKeyBuffer key;  // the search reads no byte GetKeyValues leaves unwritten
      GetKeyValues(RecordBuffer, key.data());
      const std::uint16_t length = PrepareSearchKey(key.data(), SearchFieldCount, PartialLength);
      found = SearchPreparedKey(key.data(), length, Nearest);
      // The search judged the key before the record was refreshed and verified, which can move the
      // cursor, so the record it ended on is compared too. Length 0 means the whole key was
      // searched, hence FKeySize.
      if (found && LocateIndexPos == own_index_pos)
        found = CompareCurrentRecordToKey(key.data(), length > 0 ? length : FKeySize);
      // Taken while the searched index is still active, because the record number is all that
      // carries over to the other order.
      landed_on = PhysicalRecordNumber();
      index_switch.Restore();
    }
    if (LocateIndexPos == own_index_pos) return found;
    // The position the search ended on, taken over into the cursor's own
    // order (its page belongs to the other index).
    if (landed_on == 0) {
      ResetPosition();
      RefreshCurrentRecord(kForward);
      return false;
    }
    // Physical order has no key to search by: the record number is itself the position.
    if (own_index_pos == kIndexPosPhysical) {
      FSequenceNumber = 0;
      FCurRecordNumber = landed_on;
      FBOF = false;
      FEOF = false;
      RefreshCurrentRecord(kForward);
      return found;
    }
    // FCurrentRecord still holds the record the other index led to; its key in the cursor's own
    // index is built from it and searched to place the cursor there.
    TKeyBuffer own_key;  // filled as the search reads it
    GetKeyValues(FCurrentRecord->Buffer(), own_key.data());
    FindIndexKey(own_key.data(), true, false);
    RefreshCurrentRecord(kForward);
    return found && CompareCurrentRecordToKey(own_key.data(), FKeySize);
  });
  if (result) CopyCurrentRecord(NewRecordBuffer);
  return result;
}

bool TDataCursor::LocateByFilter(std::uint16_t NumberOfFields, const TKeyFields& Fields,
                                 const std::uint8_t* RecordBuffer, bool IsCaseInsensitive,
                                 std::uint16_t LastPartialLength, std::uint8_t* NewRecordBuffer) {
  // Taken before the filter moves the cursor, so that a failed locate can return to it.
  TKeyBuffer bookmark{};
  GetBookmark(bookmark.data());
  // One equality per field, joined left-deep by AND: ((f1 AND f2) AND f3).
  TExpTokenPtr tree;
  for (std::uint16_t i = 0; i < NumberOfFields; ++i) {
    const TFieldDefinition& field = *GetPhysicalFieldDefinition(Fields[i]);
    auto compare = BooleanToken("=", etCOMPARE, eoEQ);
    compare->FCaseInsensitive = IsCaseInsensitive;
    // Only the last field may match by its first characters, and only if it is text; the fields
    // before it must match whole.
    if (i + 1 == NumberOfFields && field.DataType == kDataTypeString)
      compare->FPartialLength = LastPartialLength;

    auto column = std::make_unique<TExpToken>();
    column->FTokenLiteral = field.FieldName;
    column->FTokenType = etFIELD;
    column->FFieldName = field.FieldName;
    column->FFieldNumber = static_cast<std::uint16_t>(field.FieldNum);
    column->FDataType = field.DataType;
    column->FSubType = field.SubType;
    column->SetDataSize(field.DataSize);
    column->FDataDecimals = field.DataDecimals;
    // A plain back pointer. It stays valid when compare is moved later, since moving a unique_ptr
    // leaves the node at its address.
    column->FUpperExpToken = compare.get();

    auto value = std::make_unique<TExpToken>();
    value->FTokenType = etCONST;
    value->FDataType = field.DataType;
    value->FSubType = field.SubType;
    value->SetDataSize(field.DataSize);
    value->FDataDecimals = field.DataDecimals;
    bool blank = false;
    // The value is written straight into the constant's own storage. A blank field is passed on
    // through FIsNull.
    ReadFieldValue(field, RecordBuffer, blank, NodeValueForWrite(*value, field.DataSize));
    value->FIsNull = blank;
    value->FUpperExpToken = compare.get();

    compare->SetLeftExpToken(std::move(column));
    compare->SetRightExpToken(std::move(value));
    if (!tree) {
      tree = std::move(compare);
      continue;
    }
    auto both = BooleanToken("AND", etBINARY, eoAND);
    // Both upper links are set before the moves below, which leave tree and compare null.
    tree->FUpperExpToken = both.get();
    compare->FUpperExpToken = both.get();
    both->SetLeftExpToken(std::move(tree));
    both->SetRightExpToken(std::move(compare));
    tree = std::move(both);
  }

  TFilter* filter = nullptr;
  // The local pointer gives the tree up only after this call returns; if it throws, the nodes are
  // freed here.
  AddFilter(0, {}, tree.get(), true, nullptr, true, true, IsCaseInsensitive, false, filter);
  (void)tree.release();
  bool result = false;
  try {
    ActivateFilter(filter);
    // An empty result set needs no fetch, and result stays false.
    if (FilterRecordCount() != 0) {
      SetToFirstRecord();
      // Both flags are cleared first so that, after the fetch and check, either one being set
      // means no matching record was reached.
      FBOF = false;
      FEOF = false;
      RefreshCurrentRecord(kForward);
      VerifyCurrentRecord(kForward);
      result = !(FBOF || FEOF);
      if (result) CopyCurrentRecord(NewRecordBuffer);
    }
  } catch (...) {
    // A failure while dropping the filter is swallowed so that the first exception is the one
    // rethrown.
    try {
      DropFilter(filter);
    } catch (...) {
    }
    throw;
  }
  // The filter goes before the bookmark is restored, since the record the cursor stood on need not
  // pass it. After a match the cursor stays on the record found.
  DropFilter(filter);
  if (!result) SetToBookmark(bookmark.data(), true, true);
  return result;
}

}  // namespace rovida
