// TDataCursor: table creation and the checks every set of field and index
// definitions passes first, with the comparisons restructuring uses.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/storage/blob_header.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/text/nls_locale_table.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/text/text_index_defaults.h"
#include "engine/core/storage/index_header.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/maintenance/remote_table_structure.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/btree/key_field_value.h"

namespace rovida {

namespace {

// The lower bound is inclusive and is compared after CreateTable has rounded the size up: a
// request for 57 becomes 64 and passes, while 56 stays 56 and is refused.
constexpr std::int32_t kSmallestBlobBlock = 64;
// The BLOB file refuses to open a block size of 65536, so a table is
// never created with one.
constexpr std::int32_t kLargestBlobBlock = kMaxBlobBlockSize;
// Counted in bytes after blanks are trimmed, and checked only for encrypted tables.
constexpr std::size_t kMaxPasswordLength = 128;
// Page header bytes; three keys must fit the rest of a page.
constexpr std::int32_t kPageHeaderSize = 13;
constexpr std::uint16_t kTextIndexCompression = icFull;

// Only the space character counts as blank, so tabs stay. The result is a view into the caller's
// text and must not outlive it; text made up of blanks alone gives an empty view.
std::string_view TrimmedBlanks(std::string_view Text) {
  const std::size_t first = Text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = Text.find_last_not_of(' ');
  // For " ab " first is 1 and last is 2, which gives the two characters from position 1.
  return Text.substr(first, last - first + 1);
}

std::string TrimBlanks(const std::string& Text) { return std::string(TrimmedBlanks(Text)); }

// A field's name as the checks see it: trimmed and cut to the longest name.
std::string_view CheckedFieldName(std::string_view Name) {
  // Trimming comes before the cut, so leading blanks do not use up the allowed length.
  return TrimmedBlanks(Name).substr(0, kMaxFieldNameLength);
}

// Names are checked against each other for every field of every table
// made, a one-row result per look-up among them: plain names need no walk
// through the collation.
bool SameName(std::string_view A, std::string_view B) {
  return SameNameBy(A, B, [](std::string_view X, std::string_view Y) noexcept {
    return LocaleCompareStr(platform::GetUserDefaultLCID(), X, Y, true, 0);
  });
}

// Digits are refused as a first character, and so is byte 255. Callers test for an empty name
// before they ask.
bool IsValidNameStart(char First) {
  // A plain char may be signed, in which case bytes from 128 up would be negative and fail the
  // upper range.
  const auto c = static_cast<unsigned char>(First);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 128 && c <= 254);
}

// These are the types whose Length the caller must supply; for the others ValidateFieldDefinitions
// resets Length to 0.
bool HasLength(std::uint8_t DataType) {
  return DataType == kDataTypeString || DataType == kDataTypeBytes || DataType == kDataTypeVarBytes;
}

// Rounds up to the next multiple of 8 without overflowing.
std::int32_t RoundUpTo8(std::int32_t Value) {
  // 4097 gives 4104 / 8 * 8 = 4104, while 4096 stays as it is. The sum is 64-bit because adding 7
  // to a value near the 32-bit maximum would overflow.
  const std::int64_t rounded = (static_cast<std::int64_t>(Value) + 7) / 8 * 8;
  // The largest 32-bit value, 2147483647, rounds to 2147483648, which no longer fits, so it is
  // held at the maximum instead of wrapping to a negative size.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(rounded, std::numeric_limits<std::int32_t>::max()));
}

// Returns the first match as a pointer into the caller's own definitions, or null when no field
// has the number. Count must not exceed the size of the span.
const TFieldDefinition* FindByNumber(TDataCursor::TFieldDefinitions Fields, std::uint16_t Count,
                                     std::uint16_t Number) {
  for (std::size_t i = 0; i < Count; ++i)
    if (static_cast<std::uint16_t>(Fields[i].FieldNum) == Number) return &Fields[i];
  return nullptr;
}

// The key fields in order up to the first 0; Gap is set when a non-zero
// entry follows that 0.
std::int32_t CountKeyFields(const TIndexDefinition& Definition, bool& Gap) {
  // With entries 3, 5, 0, 7 the count is 2 and Gap becomes true because of the 7; with 3, 5 and
  // nothing but zeros after them the count is 2 and Gap stays false.
  Gap = false;
  std::int32_t count = 0;
  // The bound is tested first, so a definition that uses every entry is not read past its end.
  while (count < kMaxKeyFields && Definition.KeyFields[static_cast<std::size_t>(count)] != 0)
    ++count;
  // The entries past the first 0 are compared with zeros as one run: every
  // table made checks its primary and text index slots, mostly all zeros.
  static constexpr TKeyFields kNoKeyFields{};
  // The run starts one past the first 0. When every entry is used the subtraction would give -1, a
  // huge value as a size_t, so that case is turned into 0 and the comparison is skipped.
  const std::size_t rest = count + 1 < kMaxKeyFields ? static_cast<std::size_t>(kMaxKeyFields - count - 1) : 0;
  if (rest > 0)
    Gap = std::memcmp(Definition.KeyFields.data() + count + 1, kNoKeyFields.data(), rest * sizeof(std::uint16_t)) != 0;
  return count;
}

// A result of 0 means the number belongs to an ordinary field, and callers use a test for more
// than 0 to tell the two kinds apart. Hidden fields have no entry among the field definitions.
std::int32_t HiddenKeyLength(std::uint16_t Number) {
  if (Number == kKeyFieldRecordID) return kRecordIDKeyLength;
  if (Number == kKeyFieldRecordHash) return kRecordHashKeyLength;
  return 0;
}

// Key bytes of a slot, 0 when some field is unknown or unusable.
std::int32_t SlotKeySize(TDataCursor::TFieldDefinitions Fields, std::uint16_t Count,
                         TIndexDefinition& Definition, bool Primary) {
  // An empty primary key is filled in within the caller's own definition, not in a copy, just as
  // ValidateIndexDefinitions does it.
  if (Primary && Definition.KeyFields[0] == 0) Definition = AutoPrimaryIndexDefinition();
  bool gap = false;
  const std::int32_t key_fields = CountKeyFields(Definition, gap);
  std::int32_t size = 0;
  for (std::int32_t i = 0; i < key_fields; ++i) {
    const std::uint16_t number = Definition.KeyFields[static_cast<std::size_t>(i)];
    if (const std::int32_t hidden = HiddenKeyLength(number); hidden > 0) {
      size += hidden;
      continue;
    }
    // The loop needs a field it can write to, which FindByNumber does not give. A number that
    // matches no field adds nothing, so the total then covers only the fields that were found.
    for (std::size_t f = 0; f < Count; ++f) {
      TFieldDefinition& field = Fields[f];
      if (static_cast<std::uint16_t>(field.FieldNum) != number) continue;
      // GetMaxPageSize does not run the field checks first, so the data size is worked out here
      // before the key size is asked for.
      CalculateFieldDataSize(field);
      // Each ordinary key field takes one byte beyond its own key size. ValidateIndexDefinitions
      // counts the same way, and the two must stay in step.
      size += GetFieldKeySize(field) + 1;
      break;
    }
  }
  if (!Primary && !Definition.KeyUnique) size += kRecordIDSuffixSize;
  return size;
}

// The default stop words in a locale's order, sorted once per locale and
// kept for the process: every table made (a one-row result per look-up
// among them) would otherwise sort them again, a locale comparison each.
const TLocaleStringList& DefaultStopWords(std::int32_t LocaleID) {
  static std::mutex lock;
  // Each list is held by pointer, so its address stays the same when the vector grows. Callers
  // keep using the returned reference after the lock is released, which works only because lists
  // are never removed or changed once added.
  static std::vector<std::unique_ptr<TLocaleStringList>> lists;
  // Held through the search, the sorting and the insertion, so two threads asking for the same new
  // locale cannot both add a list.
  const std::lock_guard guard(lock);
  for (const auto& list : lists)
    if (list->GetLocaleID() == LocaleID) return *list;
  auto words = std::make_unique<TLocaleStringList>();
  // Set before the first word goes in, so that the words are placed in this locale's order.
  words->SetLocaleID(LocaleID);
  for (const std::string_view word : kDefaultTextIndexStopWords) words->Add(std::string(word));
  lists.push_back(std::move(words));
  return *lists.back();
}

}  // namespace

// --- creation -------------------------------------------------------------------

void TDataCursor::PrepareTextIndexParams(const TLocaleStringList* StopWords,
                                         const TCharSet& SpaceChars,
                                         const TCharSet& IncludeChars) {
  // The default sets depend on nothing but the character classes.
  static const TCharSet default_space = DefaultTextIndexSpaceChars();
  static const TCharSet default_include = DefaultTextIndexIncludeChars();
  // An empty set stands for "use the default", so a caller cannot ask for a set that is really
  // empty.
  const TCharSet empty{};
  const TCharSet& space = SpaceChars == empty ? default_space : SpaceChars;
  const TCharSet& include = IncludeChars == empty ? default_include : IncludeChars;
  // Without a list from the caller, the cached words are copied into FTextStopWords after the call
  // that sets the parameters, so they replace whatever that call left there. The shared list
  // itself is not touched.
  if (StopWords == nullptr) {
    // The default words in the cursor's order, as adding them one by one
    // would leave them.
    SetTextIndexParams(nullptr, space, include);
    *FTextStopWords = DefaultStopWords(FLocaleID);
    return;
  }
  // The caller's words are added again to a new list under the table's locale, since their own
  // list may be ordered by another one. This reads FDataTable, so CreateTable must have set it by
  // now.
  TLocaleStringList words;
  words.SetLocaleID(FDataTable->LocaleID());
  for (int i = 0; i < StopWords->Count(); ++i) words.Add(StopWords->Strings(i));
  SetTextIndexParams(&words, space, include);
}

void TDataCursor::CreateTable(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                              std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                              const std::string& NewPassword, const std::string& NewDescription,
                              std::int32_t NewIndexPageSize, std::int32_t NewBlobBlockSize,
                              std::int32_t NewLastAutoIncID, const TLocaleStringList* StopWords,
                              const TCharSet& SpaceChars, const TCharSet& IncludeChars,
                              bool Overwrite, std::uint16_t NewFieldCount,
                              TFieldDefinitions FieldDefinitions, std::uint8_t NewIndexCount,
                              TIndexDefinitions IndexDefinitions, bool LeaveOpen) {
  // The state checks come before anything is changed, so a refused call leaves the cursor as it
  // was.
  CheckTransaction();
  CheckExclusive();
  CheckNotReadOnly();
  // An open cursor would lose its table to the new one.
  CheckNotOpen();
  // The remote branch returns before the local rounding, validation and existence test, so none of
  // those apply to it here. Overwrite is handed on with the call.
  if (IsRemote()) {
    const TTableStructure structure = RemoteTableStructure(
        {NewLocaleID, NewUserMajorVersion, NewUserMinorVersion, NewEncrypted, NewPassword, NewDescription,
         NewIndexPageSize, NewBlobBlockSize, NewLastAutoIncID, StopWords, SpaceChars, IncludeChars},
        NewFieldCount, FieldDefinitions, NewIndexCount, IndexDefinitions);
    RemoteCursor().CreateTable(FDataDirectory.RemoteID(), FTableName, structure, Overwrite);
    if (LeaveOpen) OpenCursor(false, false);
    return;
  }
  // Rounding comes before validation so that the limits are tested on the sizes the table will
  // really be created with.
  NewIndexPageSize = RoundUpTo8(NewIndexPageSize);
  NewBlobBlockSize = RoundUpTo8(NewBlobBlockSize);
  // This does more than check: it writes trimmed names, offsets, sizes and a filled-in primary key
  // into the caller's definitions, and CreateDataTable below relies on those values. The final
  // false refuses expression fields.
  ValidateTableDefinitions(NewLocaleID, NewEncrypted, NewPassword, NewIndexPageSize,
                           NewBlobBlockSize, NewFieldCount, FieldDefinitions, NewIndexCount,
                           IndexDefinitions, false);
  if (!Overwrite && FDataDirectory.DataTableExists(FTableName, false, FTemporary))
    RaiseCursorError(ROVIDA_TABLEEXISTS);
  // Dropped before FDataTable is replaced, so that nothing fetched earlier is kept alongside the
  // new table.
  FFetchedRecord.Forget();
  // The password is trimmed here exactly as in the validation, so the one handed over is the one
  // whose length was checked.
  FDataTable = &FDataDirectory.CreateDataTable(
      FTableName, FTemporary, NewLocaleID, NewUserMajorVersion, NewUserMinorVersion,
      NewLastAutoIncID, NewBlobBlockSize, NewIndexPageSize, NewDescription, TrimBlanks(NewPassword),
      NewEncrypted, FieldDefinitions.first(NewFieldCount), NewIndexCount, IndexDefinitions);
  // The cursor counts as open while the text index parameters are set, and for the CloseCursor
  // call that ends the setup.
  FIsOpen = true;
  try {
    PrepareTextIndexParams(StopWords, SpaceChars, IncludeChars);
    if (LeaveOpen) {
      // Cleared first so that OpenCursor starts from a closed cursor.
      FIsOpen = false;
      OpenCursor(false, true);
    } else {
      CloseCursor(false);
    }
  } catch (...) {
    // An exception leaving CloseCursor here would take the place of the one being handled, so it
    // is swallowed.
    try {
      CloseCursor(false);
    } catch (...) {
      // The first failure is the one the caller hears of.
    }
    // The inner handler has ended by now, so this rethrows the exception that brought control
    // here, not one from CloseCursor.
    throw;
  }
}

// --- definition checks ------------------------------------------------------------

void TDataCursor::ValidateTableDefinitions(std::int32_t NewLocaleID, bool NewEncrypted,
                                           const std::string& NewPassword,
                                           std::int32_t NewIndexPageSize,
                                           std::int32_t NewBlobBlockSize,
                                           std::uint16_t NewFieldCount,
                                           TFieldDefinitions FieldDefinitions,
                                           std::uint8_t NewIndexCount,
                                           TIndexDefinitions IndexDefinitions,
                                           bool AllowExpressionFields) {
  if (NewEncrypted) {
    const std::string password = TrimBlanks(NewPassword);
    if (password.empty() || password.size() > kMaxPasswordLength)
      RaiseCursorError(ROVIDA_INVALIDPASSWORD);
  }
  // Locale 0 is accepted without asking the platform.
  if (NewLocaleID != 0 && !platform::IsValidLocale(NewLocaleID))
    RaiseCursorError(ROVIDA_CANNOTLOADLDDRV);
  // The count is also held against the span, because the later loops index the definitions by
  // count alone.
  if (NewFieldCount == 0 || NewFieldCount > kMaxFieldCount ||
      NewFieldCount > FieldDefinitions.size())
    RaiseCursorError(ROVIDA_FLDLIMIT);
  if (NewIndexPageSize < kMinIndexPageSize || NewIndexPageSize > kMaxIndexPageSize)
    RaiseCursorError(ROVIDA_INDEXLIMIT);
  // The count leaves out the primary index, which has slot 0 to itself.
  if (NewIndexCount > kMaxSecondaryIndexes) RaiseCursorError(ROVIDA_INDEXLIMIT);
  if (NewBlobBlockSize < kSmallestBlobBlock || NewBlobBlockSize > kLargestBlobBlock)
    RaiseCursorError(ROVIDA_BLOBLIMIT);
  // Fields go first: the index checks look key fields up by number and work out key sizes from
  // their definitions, which must be normalised by then.
  ValidateFieldDefinitions(true, NewFieldCount, FieldDefinitions, AllowExpressionFields);
  ValidateIndexDefinitions(NewLocaleID, NewIndexPageSize, NewFieldCount, FieldDefinitions,
                           NewIndexCount, IndexDefinitions);
}

void TDataCursor::ValidateFieldDefinitions(bool AssignOffsets, std::uint16_t NewFieldCount,
                                           TFieldDefinitions FieldDefinitions,
                                           bool AllowExpressionFields) {
  // Repeated here so that the loops below stay inside the span whatever count this method is
  // called with.
  if (NewFieldCount > FieldDefinitions.size()) RaiseCursorError(ROVIDA_FLDLIMIT);
  // Kept in 64 bits so that the sum can pass the 16-bit limit and be caught instead of wrapping.
  std::int64_t offset = kRecordHeaderSize;
  for (std::size_t i = 0; i < NewFieldCount; ++i) {
    TFieldDefinition& field = FieldDefinitions[i];
    // A name already trimmed and short enough is kept as it is: a result
    // table is made for each look-up, its names checked each time.
    if (const std::string_view checked = CheckedFieldName(field.FieldName); checked.size() != field.FieldName.size())
      field.FieldName = std::string(checked);
    // Taken after the trim, so the errors below name the field in its stored form.
    const std::string& name = field.FieldName;
    if (name.empty() || SameName(name, "RecordID") || SameName(name, "RecordHash") ||
        !IsValidNameStart(name[0]))
      RaiseCursorError(ROVIDA_INVALIDFIELDNAME, name);
    // Fields further on are not trimmed yet, so each is compared in its checked form: a later "
    // Name" clashes with "Name", and so do two long names that differ only beyond the length
    // limit.
    for (std::size_t other = 0; other < NewFieldCount; ++other) {
      if (other == i) continue;
      if (SameName(name, CheckedFieldName(FieldDefinitions[other].FieldName)))
        RaiseCursorError(ROVIDA_INVALIDFIELDNAME, name);
    }
    const auto number = static_cast<std::uint16_t>(field.FieldNum);
    // The two hidden numbers are exempt from the test for duplicates.
    if (number != kKeyFieldRecordID && number != kKeyFieldRecordHash) {
      for (std::size_t other = 0; other < NewFieldCount; ++other)
        if (other != i && FieldDefinitions[other].FieldNum == field.FieldNum)
          RaiseCursorError(ROVIDA_INVALIDFLDTYPE, name);
    }
    // An unknown type would have no room in the record.
    if (field.DataType == 0 || !IsKnownDataType(field.DataType))
      RaiseCursorError(ROVIDA_INVALIDFLDTYPE, name);
    if (HasLength(field.DataType)) {
      // The wide limit needs both the string type and the wide subtype; byte types use the
      // ordinary limit whatever their subtype.
      const bool wide = field.DataType == kDataTypeString && field.SubType == kSubTypeWideChar;
      const std::uint16_t limit = wide ? kMaxWideFieldLength : kMaxFieldLength;
      if (field.Length < 1 || field.Length > limit) RaiseCursorError(ROVIDA_INVALIDFLDTYPE, name);
    } else {
      field.Length = 0;
    }
    if (!IsValidDefaultValue(field.Default, field.DataType) ||
        !IsValidDefaultValue(field.Minimum, field.DataType) ||
        !IsValidDefaultValue(field.Maximum, field.DataType))
      RaiseCursorError(ROVIDA_INVALIDVCHKSTRUCT, name);
    // Compression 0 is allowed for any type, while 1 to 9 are allowed for BLOB fields only.
    if (field.Compression > 0 && (field.DataType != kDataTypeBlob || field.Compression > 9))
      RaiseCursorError(ROVIDA_INVALIDFLDTYPE, name);
    if (field.ExpressionField && !AllowExpressionFields)
      RaiseCursorError(ROVIDA_INVALIDFLDTYPE, name);
    // Length and Decimals are normalised before the size calculations, so a stale value in either
    // cannot reach them.
    if (field.DataType != kDataTypeBCD) field.Decimals = 0;
    CalculateFieldDataSize(field);
    CalculateFieldDataDecimals(field);
    // Expression fields take no room in the stored record, so they neither receive an offset nor
    // move the next one.
    if (!field.ExpressionField) {
      // Offsets are 16-bit: a record past 64 KB cannot be described.
      if (offset + field.DataSize + 1 > std::numeric_limits<std::uint16_t>::max())
        RaiseCursorError(ROVIDA_RECTOOBIG);
      // With data sizes 4 and 20 the first field starts right after the record header, the second
      // 5 bytes later and a third 26 bytes after the first. The extra byte comes first:
      // GetBlobSpaceUsed skips a field whose byte at Offset is 0 and reads the data from Offset +
      // 1. Without AssignOffsets the record size is still checked, but the offsets stay as given.
      if (AssignOffsets) field.Offset = static_cast<std::uint16_t>(offset);
      offset += field.DataSize + 1;
    }
  }
}

void TDataCursor::ValidateIndexDefinitions(std::int32_t /*NewLocaleID*/,
                                           std::int32_t NewIndexPageSize,
                                           std::uint16_t NewFieldCount,
                                           TFieldDefinitions FieldDefinitions,
                                           std::uint8_t NewIndexCount,
                                           TIndexDefinitions IndexDefinitions) {
  // For a page of 4096 bytes this is (4096 - 13) / 3 = 1361.
  const std::int32_t page_limit = (NewIndexPageSize - kPageHeaderSize) / 3;
  const std::int32_t slots = std::min<std::int32_t>(NewIndexCount, kMaxSecondaryIndexes);
  // The upper bound is inclusive because slot 0 is the primary index: a count of 2 checks slots 0,
  // 1 and 2.
  for (std::int32_t slot = 0; slot <= slots; ++slot) {
    TIndexDefinition& index = IndexDefinitions[static_cast<std::size_t>(slot)];
    if (slot == 0) {
      index.IndexName.clear();
      index.KeyUnique = true;
      // This replaces the whole definition, including the name and uniqueness set just above.
      if (index.KeyFields[0] == 0) index = AutoPrimaryIndexDefinition();
    } else {
      index.IndexName = TrimIndexName(index.IndexName).substr(0, kMaxIndexNameLength);
      if (index.IndexName.empty() || !IsValidNameStart(index.IndexName[0]))
        RaiseIndexError(ROVIDA_INVALIDINDEXNAME, index.IndexName);
      // Comparing with earlier slots is enough. Those names are already trimmed and cut, and a
      // later duplicate is caught when its own turn comes.
      for (std::int32_t other = 1; other < slot; ++other)
        if (SameName(index.IndexName,
                     IndexDefinitions[static_cast<std::size_t>(other)].IndexName))
          RaiseIndexError(ROVIDA_INDEXEXISTS, index.IndexName);
    }
    const std::string error_name = slot == 0 ? std::string("Primary") : index.IndexName;
    // RaiseError must not return: the code after a failed look-up goes on to use the field
    // pointer.
    auto raise_field = [&](std::uint16_t Code, const std::string& Field) {
      ErrorContext context;
      context.database = ProperDataDirectoryName();
      context.table = ProperTableName();
      context.field = Field;
      context.index = error_name;
      RaiseError(Code, context);
    };
    bool gap = false;
    const std::int32_t key_fields = CountKeyFields(index, gap);
    if (gap) raise_field(ROVIDA_INVALIDIDXDESC, "0");
    std::int32_t size = 0;
    for (std::int32_t i = 0; i < key_fields; ++i) {
      const std::uint16_t number = index.KeyFields[static_cast<std::size_t>(i)];
      if (const std::int32_t hidden = HiddenKeyLength(number); hidden > 0) {
        size += hidden;
        continue;
      }
      const TFieldDefinition* field = FindByNumber(FieldDefinitions, NewFieldCount, number);
      if (field == nullptr) raise_field(ROVIDA_INVALIDIDXDESC, std::to_string(number));
      if (field->DataType == kDataTypeBlob) raise_field(ROVIDA_SEARCHCOLREQD, field->FieldName);
      size += GetFieldKeySize(*field) + 1;
    }
    // A secondary index without key fields has size 0 and is refused here. The limits apply to the
    // bytes of the key fields alone, as the record ID suffix is added afterwards; with 4096-byte
    // pages 1361 passes the page limit and 1362 does not.
    if (size < 1 || size > kMaxKeyLength || size > page_limit)
      RaiseIndexError(ROVIDA_INVALIDKEY, error_name);
    if (!index.KeyUnique) size += kRecordIDSuffixSize;
    index.KeyFieldCount = static_cast<std::uint8_t>(key_fields);
    index.KeySize = static_cast<std::uint16_t>(size);
  }

  // The text index has a fixed slot and is handled whatever NewIndexCount says. Of the settings
  // here only the key fields come from the caller; the rest are overwritten.
  TIndexDefinition& text = IndexDefinitions[kTextIndexPos];
  text.IndexName = kTextIndexName;
  text.KeySize = kTextIndexKeySize;
  text.KeyCompressionType = kTextIndexCompression;
  text.NoKeyStatistics = true;
  text.KeyUnique = false;
  bool gap = false;
  const std::int32_t text_fields = CountKeyFields(text, gap);
  auto raise_text = [&](std::uint16_t Code, const std::string& Field) {
    ErrorContext context;
    context.database = ProperDataDirectoryName();
    context.table = ProperTableName();
    context.field = Field;
    context.index = kTextIndexName;
    RaiseError(Code, context);
  };
  if (gap) raise_text(ROVIDA_INVALIDIDXDESC, "0");
  // No text fields at all is valid: the loop does not run and the count becomes 0. Unlike the
  // other indexes, hidden numbers get no special treatment and must match a defined field like any
  // other number.
  for (std::int32_t i = 0; i < text_fields; ++i) {
    const std::uint16_t number = text.KeyFields[static_cast<std::size_t>(i)];
    const TFieldDefinition* field = FindByNumber(FieldDefinitions, NewFieldCount, number);
    if (field == nullptr) raise_text(ROVIDA_INVALIDIDXDESC, std::to_string(number));
    // A BLOB qualifies only with the memo subtype; otherwise the field must be a string.
    const bool memo = field->DataType == kDataTypeBlob && field->SubType == kSubTypeMemo;
    if (field->DataType != kDataTypeString && !memo)
      raise_text(ROVIDA_SEARCHCOLREQD, field->FieldName);
  }
  text.KeyFieldCount = static_cast<std::uint8_t>(text_fields);
}

// Picks a page size from the largest key. It raises no error itself for unknown fields or
// oversized keys, but it does update the caller's definitions through SlotKeySize.
std::int32_t TDataCursor::GetMaxPageSize(std::uint16_t NewFieldCount,
                                         TFieldDefinitions FieldDefinitions,
                                         TIndexDefinitions IndexDefinitions,
                                         std::uint8_t NewIndexCount) {
  const auto count = static_cast<std::uint16_t>(
      std::min<std::size_t>(NewFieldCount, FieldDefinitions.size()));
  const std::int32_t slots = std::min<std::int32_t>(NewIndexCount, kMaxSecondaryIndexes);
  std::int32_t largest = 0;
  for (std::int32_t slot = 0; slot <= slots; ++slot)
    largest = std::max(largest, SlotKeySize(FieldDefinitions, count,
                                            IndexDefinitions[static_cast<std::size_t>(slot)],
                                            slot == 0));
  // A largest key of 256 bytes gives 4096, 257 gives 8192 and 513 gives 16384. Larger keys also
  // get 16384, so the result does not prove that the key will pass ValidateIndexDefinitions.
  if (largest <= 256) return 4096;
  if (largest <= 512) return 8192;
  return 16384;
}

// --- comparisons for restructuring ------------------------------------------------

bool TDataCursor::FieldDefinitionChanged(const TFieldDefinition& OldDefinition,
                                         const TFieldDefinition& NewDefinition) {
  const std::int32_t locale = platform::GetUserDefaultLCID();
  auto text_differs = [locale](const std::string& A, const std::string& B) {
    return LocaleCompareStr(locale, A, B, true, 0) != 0;
  };
  // Name and offset are not compared, so renaming or moving a field does not by itself count as a
  // change.
  if (OldDefinition.FieldNum != NewDefinition.FieldNum ||
      OldDefinition.DataType != NewDefinition.DataType ||
      OldDefinition.DataSize != NewDefinition.DataSize ||
      OldDefinition.DataDecimals != NewDefinition.DataDecimals ||
      OldDefinition.Required != NewDefinition.Required ||
      OldDefinition.CharCase != NewDefinition.CharCase ||
      OldDefinition.Compression != NewDefinition.Compression ||
      text_differs(OldDefinition.Default, NewDefinition.Default) ||
      text_differs(OldDefinition.Minimum, NewDefinition.Minimum) ||
      text_differs(OldDefinition.Maximum, NewDefinition.Maximum))
    return true;
  // A subtype change counts by itself in one direction only: an integer field going from subtype 0
  // to auto-increment is a change, while going back is not.
  return NewDefinition.DataType == kDataTypeInteger && NewDefinition.SubType == kSubTypeAutoInc &&
         OldDefinition.SubType == 0;
}

bool TDataCursor::IndexDefinitionChanged(const TIndexDefinition& OldIndexDefinition,
                                         const TIndexDefinition& NewIndexDefinition,
                                         TFieldDefinitions NewFieldDefinitions,
                                         std::uint16_t NewFieldCount) {
  const TIndexDefinition& a = OldIndexDefinition;
  const TIndexDefinition& b = NewIndexDefinition;
  // The index name is left out, so a rename alone is no change.
  if (a.KeySize != b.KeySize || a.KeyFieldCount != b.KeyFieldCount ||
      a.KeyCaseInsensitive != b.KeyCaseInsensitive || a.KeyUnique != b.KeyUnique ||
      a.KeyCompressionType != b.KeyCompressionType || a.NoKeyStatistics != b.NoKeyStatistics)
    return true;
  const auto count = static_cast<std::uint16_t>(
      std::min<std::size_t>(NewFieldCount, NewFieldDefinitions.size()));
  // Both key field counts are equal by now, so one bound serves both definitions; the minimum
  // keeps it inside the arrays.
  for (std::size_t i = 0; i < std::min<std::size_t>(b.KeyFieldCount, kMaxKeyFields); ++i) {
    const std::uint16_t old_entry = a.KeyFields[i];
    const std::uint16_t new_entry = b.KeyFields[i];
    if (old_entry != new_entry || a.KeyDescendingFields[i] != b.KeyDescendingFields[i]) return true;
    // Hidden fields have no definition to compare, so an equal number and direction settle them.
    if (HiddenKeyLength(new_entry) > 0) continue;
    // An index with the same settings still counts as changed when a field in its key did, for
    // example when only that field's CharCase differs.
    const TFieldDefinition* new_field = FindByNumber(NewFieldDefinitions, count, new_entry);
    if (new_field == nullptr) RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(new_entry));
    // The old entry is a position among the physical fields.
    if (FieldDefinitionChanged(*GetPhysicalFieldDefinitionByPos(old_entry), *new_field))
      return true;
  }
  return false;
}

}  // namespace rovida
