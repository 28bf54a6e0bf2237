// CREATE TABLE, CREATE INDEX and ALTER TABLE turned into the field and
// index definitions the table files hold: new ones, or for ALTER TABLE the
// table's own ones edited clause by clause.
#include <algorithm>

#include "engine/core/tables/data_directory.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/expression_verifier.h"

namespace rovida {

namespace {

// Descriptions, and default, minimum and maximum texts, are cut to these lengths with substr, so
// longer text is shortened without an error.
constexpr std::size_t kMaxDescription = 100;
constexpr std::size_t kMaxValueText = 100;

// The three Prepare functions call this first: fields are added with push_back and FIndexCount is
// counted up, so definitions left from an earlier preparation would otherwise stay in front of the
// new ones.
void ClearDefinitions(TDataQuery& Q) {
  Q.FFieldDefinitions.clear();
  Q.FFieldCount = 0;
  Q.FIndexCount = 0;
  Q.IndexDefinitions() = {};
}

// Length and Decimals are zeroed first and filled only for the types that use them. REDEFINE calls
// this on a copy of an existing field, so a string of length 40 turned into an integer ends with
// Length 0 instead of keeping the 40.
void SetFieldType(TFieldDefinition& Field, const TCreateField& Clause) {
  Field.DataType = Clause.FDataType;
  Field.SubType = Clause.FSubType;
  Field.Length = 0;
  Field.Decimals = 0;
  if (Clause.FDataType == kDataTypeString || Clause.FDataType == kDataTypeBytes ||
      Clause.FDataType == kDataTypeVarBytes)
    Field.Length = Clause.FLength;
  if (Clause.FDataType == kDataTypeBCD) Field.Decimals = Clause.FDecimals;
}

// The caller chooses FieldNum and must keep it unique within the table: CREATE TABLE counts from
// 1, ALTER TABLE goes on from the highest number in use.
TFieldDefinition NewField(const TCreateField& Clause, std::uint16_t FieldNum) {
  TFieldDefinition field;
  SetFieldType(field, Clause);
  field.FieldNum = static_cast<std::int16_t>(FieldNum);
  field.FieldName = Clause.FFieldName.substr(0, kMaxFieldNameLength);
  field.Description = Clause.FDescription.substr(0, kMaxDescription);
  field.ExpressionField = false;
  field.CharCase = static_cast<TFieldCharCase>(Clause.FCharCase);
  field.Required = Clause.FRequired;
  field.Compression = Clause.FCompression;
  field.Default = Clause.FDefaultValue.substr(0, kMaxValueText);
  field.Minimum = Clause.FMinimumValue.substr(0, kMaxValueText);
  field.Maximum = Clause.FMaximumValue.substr(0, kMaxValueText);
  return field;
}

// Gives the zero-based position of the first match, or Fields.size() when no name matches, so
// callers must compare with the size before they index.
std::size_t FindFieldPosition(const std::vector<TFieldDefinition>& Fields, const std::string& Name) {
  for (std::size_t i = 0; i < Fields.size(); ++i)
    if (CompareShortText(Fields[i].FieldName, Name) == 0) return i;
  return Fields.size();
}

// The field number of an index column: a field by name, else the hidden
// RecordID or RecordHash.
std::uint16_t ResolveKeyField(TDataQuery& Q, const std::vector<TFieldDefinition>& Fields,
                              const TCreateIndexField& Column) {
  // The table's fields are searched first, so a real column named RecordID wins over the hidden
  // one.
  const std::size_t position = FindFieldPosition(Fields, Column.FFieldName);
  if (position < Fields.size()) return static_cast<std::uint16_t>(Fields[position].FieldNum);
  if (CompareShortText(Column.FFieldName, "RecordID") == 0) return kKeyFieldRecordID;
  if (CompareShortText(Column.FFieldName, "RecordHash") == 0) return kKeyFieldRecordHash;
  static const TExpToken kNowhere;
  // This call must not return, as no value follows it. kNowhere only gives it a token to refer to
  // when the column carries none.
  Q.Verifier().ExpectedTokenTypesError(Column.FExpressionTokens ? *Column.FExpressionTokens : kNowhere, {etFIELD});
}

TIndexDefinition IndexOf(TDataQuery& Q, const TCreateIndex& Clause, const std::vector<TFieldDefinition>& Fields) {
  TIndexDefinition index;
  index.IndexName = Clause.FIndexName.substr(0, kMaxIndexNameLength);
  index.KeyUnique = Clause.FUnique;
  index.KeyCaseInsensitive = Clause.FCaseInsensitive;
  index.KeyCompressionType = Clause.FCompressionLevel;
  index.NoKeyStatistics = Clause.FNoKeyStats;
  // Columns past kMaxKeyFields are left out of the key without an error.
  index.KeyFieldCount = static_cast<std::uint8_t>(std::min<std::size_t>(Clause.FFieldsList.size(), kMaxKeyFields));
  for (std::size_t k = 0; k < index.KeyFieldCount; ++k) {
    const TCreateIndexField& column = *Clause.FFieldsList[k];
    index.KeyFields[k] = ResolveKeyField(Q, Fields, column);
    // The direction is kept per key column, and KeyDescending sums it up: keys written ASC, DESC
    // give the flags false, true and KeyDescending true.
    if (column.FDescending) {
      index.KeyDescendingFields[k] = true;
      index.KeyDescending = true;
    }
  }
  return index;
}

// Only the columns come from the clause. The name, full compression and missing key statistics are
// fixed, and the clause's own settings for these are not read.
TIndexDefinition TextIndexOf(TDataQuery& Q, const TCreateIndex& Clause, const std::vector<TFieldDefinition>& Fields) {
  TIndexDefinition index;
  index.IndexName = kTextIndexName;
  index.KeyCompressionType = icFull;
  index.NoKeyStatistics = true;
  index.KeyFieldCount = static_cast<std::uint8_t>(std::min<std::size_t>(Clause.FFieldsList.size(), kMaxKeyFields));
  for (std::size_t k = 0; k < index.KeyFieldCount; ++k)
    index.KeyFields[k] = ResolveKeyField(Q, Fields, *Clause.FFieldsList[k]);
  return index;
}

// Count includes the column being added: a count equal to the limit passes, and one more raises
// the error at the clause's own position.
void CheckFieldLimit(TDataQuery& Q, const TCreateField& Clause, std::size_t Count) {
  if (Count <= kMaxQueryFieldDefinitions) return;
  static const TExpToken kNowhere;
  const TExpToken& at = Clause.FExpressionTokens ? *Clause.FExpressionTokens : kNowhere;
  Q.Verifier().GeneralError(at.FLine, at.FColumn, "Maximum number of columns (1024) exceeded");
}

// The target cursor of CREATE INDEX and ALTER TABLE, opened exclusively for
// preparation only.
class TPreparationOpen {
 public:
  // The settings come before OpenCursor because they decide how the table is opened.
  explicit TPreparationOpen(TDataCursor& Cursor) : FCursor(Cursor) {
    FCursor.SetSystemOpen(true);
    FCursor.SetExclusive(true);
    FCursor.SetTemporary(false);
    FCursor.SetResultSet(false);
    FCursor.OpenCursor();
  }
  // Runs when the preparing function is left, also by an error. An exception escaping a destructor
  // would end the program, so a failed close is swallowed and the system-open mark is still taken
  // off.
  ~TPreparationOpen() {
    try {
      FCursor.CloseCursor(false);
    } catch (...) {
      // Closing a table only read cannot lose anything.
    }
    FCursor.SetSystemOpen(false);
  }
  TPreparationOpen(const TPreparationOpen&) = delete;
  TPreparationOpen& operator=(const TPreparationOpen&) = delete;

 private:
  TDataCursor& FCursor;
};

// Edits Fields in place for one clause: ADD, DROP, or else REDEFINE. Clauses run in the order
// written and each sees the list the earlier ones left, so a column added by one can be redefined
// by the next. A clause skipped by its exists test leaves FStructureAltered as it was.
void ApplyColumnClause(TDataQuery& Q, std::vector<TFieldDefinition>& Fields, TCreateField& Clause,
                       std::int16_t& MaxFieldNum) {
  TExpressionVerifier& verifier = Q.Verifier();
  static const TExpToken kNowhere;
  const TExpToken& at = Clause.FExpressionTokens ? *Clause.FExpressionTokens : kNowhere;
  const std::size_t found = FindFieldPosition(Fields, Clause.FFieldName);
  if (Clause.FAddField) {
    if (found < Fields.size()) {
      if (Clause.FOnlyIfNotExists) return;
      verifier.GeneralError(at.FLine, at.FColumn, "Duplicate " + Clause.FFieldName + " column not allowed");
    }
    CheckFieldLimit(Q, Clause, Fields.size() + 1);
    Q.FStructureAltered = true;
    // The number comes from the highest one, not from the count: fields numbered 1, 2 and 5 give
    // the new one 6. A number dropped earlier in the same statement is therefore not handed out
    // again.
    TFieldDefinition field = NewField(Clause, static_cast<std::uint16_t>(++MaxFieldNum));
    Clause.FFieldNum = static_cast<std::uint16_t>(field.FieldNum);
    const std::size_t count = Fields.size() + 1;
    // FAtPos counts from 1. With three fields, position 2 inserts before the second and position 4
    // appends; 0 or 5 is out of range and appends too.
    if (Clause.FAtPos >= 1 && Clause.FAtPos <= count)
      Fields.insert(Fields.begin() + (Clause.FAtPos - 1), field);
    else
      Fields.push_back(field);
    return;
  }
  // Covers DROP and REDEFINE alike. Past this point found is a valid index.
  if (found == Fields.size()) {
    if (Clause.FOnlyIfExists) return;
    verifier.ExpectedTokenTypesError(at, {etFIELD});
  }
  if (Clause.FDropField) {
    Q.FStructureAltered = true;
    Fields.erase(Fields.begin() + static_cast<std::ptrdiff_t>(found));
    return;
  }
  // REDEFINE
  TFieldDefinition field = Fields[found];
  Clause.FFieldNum = static_cast<std::uint16_t>(field.FieldNum);
  bool changed = false;
  // A data type of zero means the clause names no type, and the old type, length and decimals
  // stay.
  if (Clause.FDataType != 0) {
    SetFieldType(field, Clause);
    changed = true;
  }
  if (!Clause.FNewFieldName.empty()) {
    field.FieldName = Clause.FNewFieldName.substr(0, kMaxFieldNameLength);
    changed = true;
  }
  // The Set flags tell an attribute given as empty from one left out: an empty default that was
  // given clears the old text, while a missing one keeps it.
  if (Clause.FDescriptionSet) field.Description = Clause.FDescription.substr(0, kMaxDescription);
  if (Clause.FCharCaseSet) field.CharCase = static_cast<TFieldCharCase>(Clause.FCharCase);
  if (Clause.FRequiredSet) field.Required = Clause.FRequired;
  if (Clause.FDefaultValueSet) field.Default = Clause.FDefaultValue.substr(0, kMaxValueText);
  if (Clause.FMinimumValueSet) field.Minimum = Clause.FMinimumValue.substr(0, kMaxValueText);
  if (Clause.FMaximumValueSet) field.Maximum = Clause.FMaximumValue.substr(0, kMaxValueText);
  if (Clause.FCompressionSet) field.Compression = Clause.FCompression;
  changed = changed || Clause.FDescriptionSet || Clause.FCharCaseSet || Clause.FRequiredSet ||
            Clause.FDefaultValueSet || Clause.FMinimumValueSet || Clause.FMaximumValueSet || Clause.FCompressionSet;
  field.ExpressionField = false;
  Fields.erase(Fields.begin() + static_cast<std::ptrdiff_t>(found));
  std::size_t target = found;
  if (Clause.FAtPos >= 1) {
    // The field is already out of the list, so the position is bounded by the remaining size. With
    // four fields, moving the second to position 4 gives min(3, 3) = 3, the end; asking for
    // position 2 gives 1, where it was, and counts as no change.
    target = std::min<std::size_t>(Clause.FAtPos - 1u, Fields.size());
    changed = changed || target != found;
  }
  Fields.insert(Fields.begin() + static_cast<std::ptrdiff_t>(target), field);
  if (changed) Q.FStructureAltered = true;
}

}  // namespace

void PrepareCreateTable(TDataQuery& Q) {
  ClearDefinitions(Q);
  LocateResultTable(Q);
  if (!Q.FLocaleIDSet) Q.FLocaleID = Q.DataSession().DefaultLocaleID();
  std::vector<TFieldDefinition>& fields = Q.FFieldDefinitions;
  for (std::size_t i = 0; i < Q.FCreateFields.size(); ++i) {
    TCreateField& clause = *Q.FCreateFields[i];
    // Checked before the number is narrowed to 16 bits and before the field is added.
    CheckFieldLimit(Q, clause, i + 1);
    clause.FFieldNum = static_cast<std::uint16_t>(i + 1);
    fields.push_back(NewField(clause, clause.FFieldNum));
  }
  Q.FFieldCount = static_cast<std::uint16_t>(fields.size());
  // The primary key clause (the one without a name) takes slot 0, the
  // named indexes the slots after it, in the order written.
  bool primary = false;
  for (const auto& clause : Q.FCreateIndexes) {
    // Only the first clause without a name becomes the primary key.
    if (!primary && clause->FIndexName.empty()) {
      Q.IndexDefinitions()[0] = IndexOf(Q, *clause, fields);
      primary = true;
      continue;
    }
    if (Q.FIndexCount >= kMaxSecondaryIndexes) {
      Q.Verifier().GeneralError(clause->FLine, clause->FColumn, "Maximum number of indexes (30) exceeded");
    }
    // FIndexCount leaves slot 0 out, hence the increment before use: a primary key and two named
    // indexes fill slots 0, 1 and 2 and leave the count at 2.
    Q.IndexDefinitions()[++Q.FIndexCount] = IndexOf(Q, *clause, fields);
  }
  // A table without a declared primary key still gets a definition in slot 0.
  if (!primary) Q.IndexDefinitions()[0] = AutoPrimaryIndexDefinition();
  if (Q.FCreateTextIndex) Q.IndexDefinitions()[kTextIndexPos] = TextIndexOf(Q, *Q.FCreateTextIndex, fields);
}

// The new index is handed over in slot 0 with FIndexCount left at 0, and only the first clause is
// read. The table's fields go into a local list, for resolving the key columns, so
// FFieldDefinitions stays empty.
void PrepareCreateIndex(TDataQuery& Q) {
  ClearDefinitions(Q);
  LocateResultTable(Q);
  TDataCursor& cursor = *Q.FResultTable;
  const TPreparationOpen open(cursor);
  std::vector<TFieldDefinition> fields;
  for (std::int32_t pos = 1; pos <= cursor.FieldCount(); ++pos) fields.push_back(*cursor.GetFieldDefinitionByPos(pos));
  if (!Q.FCreateIndexes.empty()) Q.IndexDefinitions()[0] = IndexOf(Q, *Q.FCreateIndexes.front(), fields);
}

void PrepareAlterTable(TDataQuery& Q) {
  ClearDefinitions(Q);
  LocateResultTable(Q);
  TDataCursor& cursor = *Q.FResultTable;
  // Tested before the table is opened, as opening is what a missing table could not pass. The
  // definitions are then left empty.
  if (Q.FOnlyIfExists && !Q.FResultDataDirectory->DataTableExists(cursor.TableName(), false, false)) return;
  const TPreparationOpen open(cursor);

  // A setting the statement gives marks the structure as altered; one it leaves out takes the
  // table's current value, so the definitions are complete either way.
  auto take = [&Q](bool Given, auto& Value, auto Current) {
    if (Given)
      Q.FStructureAltered = true;
    else
      Value = Current;
  };
  // The encryption flag and its password go together under one Set flag, so take, which handles
  // one value, does not fit.
  if (Q.FEncryptedSet) {
    Q.FStructureAltered = true;
  } else {
    Q.FEncrypted = cursor.Encrypted();
    Q.FEncryptionPassword = cursor.Password();
  }
  take(Q.FLocaleIDSet, Q.FLocaleID, cursor.LocaleID());
  take(Q.FIndexPageSizeSet, Q.FIndexPageSize, cursor.IndexPageSize());
  take(Q.FBlobBlockSizeSet, Q.FBlobBlockSize, cursor.BlobBlockSize());
  take(Q.FDescriptionSet, Q.FDescription, cursor.Description());
  take(Q.FUserMajorVersionSet, Q.FUserMajorVersion, cursor.UserMajorVersion());
  take(Q.FUserMinorVersionSet, Q.FUserMinorVersion, cursor.UserMinorVersion());
  if (Q.FStopWordsSet || Q.FSpaceCharsSet || Q.FIncludeCharsSet) Q.FStructureAltered = true;

  std::vector<TFieldDefinition>& fields = Q.FFieldDefinitions;
  std::int16_t max_field_num = 0;
  // Positions count from 1. The highest field number is gathered on the way for the columns ADD
  // will number.
  for (std::uint16_t pos = 1; pos <= cursor.PhysicalFieldCount(); ++pos) {
    fields.push_back(*cursor.GetPhysicalFieldDefinitionByPos(pos));
    max_field_num = std::max(max_field_num, fields.back().FieldNum);
  }
  // Columns are edited before the index clauses are read, so a primary key can name a column this
  // statement adds, and must use the new name of one it renames.
  for (const auto& clause : Q.FCreateFields) ApplyColumnClause(Q, fields, *clause, max_field_num);
  Q.FFieldCount = static_cast<std::uint16_t>(fields.size());

  Q.FIndexCount = cursor.IndexCount();
  // The bound is inclusive because slot 0 holds the primary index: with two secondary indexes,
  // slots 0 to 2 are copied.
  for (std::uint8_t pos = 0; pos <= Q.FIndexCount; ++pos) Q.IndexDefinitions()[pos] = *cursor.GetIndexDefinition(pos);
  bool dropped = false;
  for (const auto& clause : Q.FCreateIndexes) {
    Q.FStructureAltered = true;
    if (clause->FDropIndex) {
      Q.IndexDefinitions()[0] = AutoPrimaryIndexDefinition();
      dropped = true;
      continue;
    }
    // The cursor still describes the table as it was opened, so dropped is what lets a DROP
    // followed by an ADD in one statement through. A primary index made automatically may be
    // replaced by ADD without a DROP.
    if (clause->FAddIndex && !cursor.AutoPrimaryIndex() && !dropped)
      Q.Verifier().GeneralError(clause->FLine, clause->FColumn,
                                "Cannot REDEFINE an existing primary index using the ADD keyword");
    TIndexDefinition index = IndexOf(Q, *clause, fields);
    index.KeyDescending = false;
    for (std::size_t k = 0; k < index.KeyFieldCount; ++k) index.KeyDescending |= index.KeyDescendingFields[k];
    Q.IndexDefinitions()[0] = index;
  }
  // The text index has a slot of its own, so it is carried over separately and then replaced when
  // the statement defines a new one.
  Q.IndexDefinitions()[kTextIndexPos] = *cursor.GetIndexDefinition(kTextIndexPos);
  if (Q.FCreateTextIndex) {
    Q.IndexDefinitions()[kTextIndexPos] = TextIndexOf(Q, *Q.FCreateTextIndex, fields);
    Q.FStructureAltered = true;
  }
}

}  // namespace rovida
