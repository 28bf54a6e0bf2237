// TDataCursor: the full-text index. The words of the key fields of index
// position 31 are kept there as keys of (field number, upper-case word,
// RecordID) with the record's number; the record writes keep them in step,
// repair verifies and rebuilds them, and TEXTSEARCH and TEXTOCCURS match
// search words against one value.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/text/key_bytes.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/text/text_index_word_list.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/text_index_defined.h"

namespace rovida {

namespace {

// Key layout: flag, field number, word, RecordID.
constexpr std::int32_t kTextKeyFieldAt = 1;
// Offsets follow on from one another: the flag is byte 0, the field number bytes 1 to 2, the word
// bytes 3 to 63 and the RecordID bytes 64 to 67. 3 + 61 = 64 and 64 + 4 = 68, so changing one
// length means moving what follows, and keys already stored would no longer match.
constexpr std::int32_t kTextKeyWordAt = 3;
constexpr std::int32_t kTextKeyWordLength = 61;
constexpr std::int32_t kTextKeyRecordIDAt = 64;
constexpr std::int32_t kTextKeyBytes = 68;

// BuildWordList's view of a locale string list.
class TLocaleWordList final : public TTextIndexWordList {
 public:
  // Holds a reference and no copy: the words go straight into the caller's list, which must
  // outlive this view.
  explicit TLocaleWordList(TLocaleStringList& List) : FList(List) {}

  void Clear() override { FList.Clear(); }
  std::int32_t AddObject(const std::string& Word, std::intptr_t Object) override {
    return FList.AddObject(Word, Object);
  }
  std::intptr_t GetObject(std::int32_t Index) const override { return FList.Objects(Index); }
  void PutObject(std::int32_t Index, std::intptr_t Object) override {
    FList.SetObject(Index, Object);
  }

 private:
  TLocaleStringList& FList;
};

// Copied byte by byte because a slot's value follows its one-byte flag and may lie at an unaligned
// address.
std::int32_t LoadInt(const std::uint8_t* At) {
  std::int32_t Value = 0;
  std::memcpy(&Value, At, sizeof(Value));
  return Value;
}

bool IsMemoField(const TFieldDefinition& Field) {
  return Field.DataType == kDataTypeBlob && Field.SubType == kSubTypeMemo;
}

// A string field's text; false for NULL.
bool StringFieldText(const TFieldDefinition& Field, const std::uint8_t* RecordBuffer,
                     const char*& Text, std::int32_t& Length) {
  Text = nullptr;
  Length = 0;
  const std::uint8_t* Slot = RecordBuffer + Field.Offset;
  // The slot's first byte is zero for NULL. A set but empty string gives true with Length 0, so
  // callers can tell the two apart.
  if (Slot[0] == 0) return false;
  Text = reinterpret_cast<const char*>(Slot + 1);
  // A text that fills its field has no terminating zero, so the scan stops at DataSize. Text
  // points into the record buffer and lives no longer than it does.
  Length = static_cast<std::int32_t>(strnlen(Text, Field.DataSize));
  return true;
}

// An empty vector may give a null pointer here; ExchangeTextWords takes null text or a length of 0
// as no words.
const char* BlobText(const std::vector<std::uint8_t>& Bytes) {
  return reinterpret_cast<const char*>(Bytes.data());
}

// Entries of List that begin with Prefix (all of them for an empty one).
template <class TVisit>
void ForEachBeginning(const TLocaleStringList& List, const std::string& Prefix, TVisit Visit) {
  // A search word of a lone asterisk arrives here as an empty prefix and matches whatever the list
  // holds.
  if (Prefix.empty()) {
    for (int i = 0; i < List.Count(); ++i) Visit(i);
    return;
  }
  const auto Length = static_cast<std::uint16_t>(Prefix.size());
  auto begins = [&](int i) {
    return LocaleCompareStr(List.GetLocaleID(), List.Strings(i), Prefix, true, Length) == 0;
  };
  // FindPartial may land on any of the matching entries, so the walk goes back to the first one
  // and then forward to the last. With car, care, cart, dog and the prefix car, a landing on 1
  // steps back to 0 and visits 0, 1 and 2. This relies on the list's order keeping words of one
  // prefix side by side.
  int Index = 0;
  if (!List.FindPartial(Prefix, Index, Length)) return;
  while (Index > 0 && begins(Index - 1)) --Index;
  for (; Index < List.Count() && begins(Index); ++Index) Visit(Index);
}

// The engine's text-index filter hook applied to a value.
TTextIndexBuffer FilterTextValue(const std::string& TableName, const std::string& FieldName,
                                 const char* Text, std::int32_t Length) {
  // The hook gets copies of the names, so the caller's strings stay as they are whatever it does
  // with them.
  std::string Table = TableName;
  std::string Field = FieldName;
  return GetDataEngine().TextIndexFilter(Table, Field, Text, Length);
}

bool IsPattern(const std::string& Word) { return !Word.empty() && Word.back() == '*'; }

// Frees a BLOB that verification or rebuild opened from the file.
class TOpenedBlob {
 public:
  // If OpenBlob throws, the object was never constructed and its destructor does not run, so
  // FreeBlob is called only after an open that returned.
  TOpenedBlob(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* RecordBuffer)
      : FCursor(Cursor), FFieldNum(FieldNum), FRecordBuffer(RecordBuffer) {
    std::int32_t Size = 0;
    FCursor.OpenBlob(FFieldNum, FRecordBuffer, kBlobOpenWrite, true, true, Size);
  }
  ~TOpenedBlob() {
    // A destructor that lets an exception out ends the program, so a failure to free is dropped
    // here. That also lets an error already on its way up reach the caller.
    try {
      FCursor.FreeBlob(FFieldNum, FRecordBuffer, true, true);
    } catch (...) {
    }
  }
  TOpenedBlob(const TOpenedBlob&) = delete;
  TOpenedBlob& operator=(const TOpenedBlob&) = delete;

  std::string Text() const {
    std::string Value(static_cast<std::size_t>(FCursor.GetBlobSize(FFieldNum, FRecordBuffer, true)),
                      '\0');
    std::int32_t Read = 0;
    FCursor.GetBlob(FFieldNum, FRecordBuffer, true, 0, Value.data(),
                    static_cast<std::int32_t>(Value.size()), Read);
    // Cut to what GetBlob reported as read, so that no filler zeros reach the word list: a size of
    // 10 with 7 bytes read gives 7 characters.
    Value.resize(static_cast<std::size_t>(Read));
    return Value;
  }

 private:
  // Cursor and record buffer are borrowed and must stay in place until the destructor has freed
  // the BLOB through them.
  TDataCursor& FCursor;
  std::uint16_t FFieldNum;
  std::uint8_t* FRecordBuffer;
};

}  // namespace

// --- words --------------------------------------------------------------------

void TDataCursor::BuildTextWordList(const std::string& FieldName, const char* Text,
                                    std::int32_t Length, TLocaleStringList& WordList,
                                    bool Occurrences, bool PartialWords) {
  GetTextIndexParams();
  // The locale is set before any word goes in, since the list's lookups compare by it.
  WordList.SetLocaleID(FLocaleID);
  std::string Table = FTableName;
  std::string Field = FieldName;
  TLocaleWordList Words(WordList);
  GetDataEngine().BuildWordList(Table, Field, Text, Length, Words, FTextSpaceChars,
                                FTextIncludeChars, Occurrences, PartialWords);
}

bool TDataCursor::IsTextIndexField(std::uint16_t FieldNum) {
  if (FDataTable == nullptr || FieldNum == 0) return false;
  const TIndexDefinition* Definition = FDataTable->GetIndexDefinition(kTextIndexPos);
  if (Definition == nullptr) return false;
  for (const std::uint16_t Number : Definition->KeyFields) {
    // A field number of 0 ends the key field list, which is why 0 is turned away above as a field
    // to ask for. With the fields 3, 5, 0, asking for 5 gives true and asking for 7 stops at the
    // 0.
    if (Number == 0) break;
    if (Number == FieldNum) return true;
  }
  return false;
}

bool TDataCursor::IsTextStopWord(const std::string& Word) {
  int Index = 0;
  return TextStopWords().Find(Word, Index);
}

// Key must have room for FKeySize bytes. For field 2, the word cat and RecordID 7 it gets the flag
// 1, the field number at 1, CAT at 3 to 5, zeros up to 63 and the RecordID at 64.
void TDataCursor::BuildTextKey(const TFieldDefinition& Field, const std::string& Word,
                               std::int32_t RecordID, std::uint8_t* Key) {
  // The text index must be the active one, as FKeySize is the active index's key size. Checked
  // before anything is written, so a key size outside 68 to kMaxKeyLength cannot overrun the
  // buffer.
  if (FIndexPos != kTextIndexPos || FKeySize < kTextKeyBytes || FKeySize > kMaxKeyLength)
    RaiseIndexCorrupt();
  // Clears the whole key, so a short word is padded with zeros and the same word, field and
  // RecordID give the same bytes each time a key is built for a lookup.
  std::memset(Key, 0, FKeySize);
  Key[0] = 1;
  // While the structure is being altered the field is known in the key by its FieldPos, otherwise
  // by its FieldNum.
  const std::int16_t Number = FAlteringStructure ? Field.FieldPos : Field.FieldNum;
  WordToKeyBytes(static_cast<std::uint16_t>(Number), Key + kTextKeyFieldAt);
  // The word is cut to 61 bytes before it is upper-cased, and the copy below is bounded again
  // because upper-casing can change a text's length in bytes. Words that agree in their first 61
  // bytes share one key per field and record.
  std::string Upper = Word.substr(0, kTextKeyWordLength);
  LocaleUpperCase(FLocaleID, Upper);
  std::memcpy(Key + kTextKeyWordAt, Upper.data(),
              std::min<std::size_t>(Upper.size(), kTextKeyWordLength));
  IntegerToKeyBytes(RecordID, Key + kTextKeyRecordIDAt);
}

// --- word operations on the full-text index ---------------------------------------

void TDataCursor::AddTextWords(const TFieldDefinition& Field, std::int32_t RecordNumber,
                               std::int32_t RecordID, const char* Text, std::int32_t Length) {
  // No old text means nothing to remove. Strict makes the insert go ahead without first looking
  // whether the key is there.
  ExchangeTextWords(Field, RecordNumber, RecordID, RecordID, nullptr, 0, Text, Length, true);
}

void TDataCursor::RemoveTextWords(const TFieldDefinition& Field, std::int32_t RecordID,
                                  const char* Text, std::int32_t Length) {
  // The record number 0 is never used, as nothing is inserted; the RecordID inside the key tells
  // the record. Not being strict, it passes over words whose key is missing.
  ExchangeTextWords(Field, 0, RecordID, RecordID, Text, Length, nullptr, 0, false);
}

bool TDataCursor::UpdateTextWords(const TFieldDefinition& Field, std::int32_t RecordNumber,
                                  std::int32_t OldRecordID, std::int32_t NewRecordID,
                                  const char* OldText, std::int32_t OldLength, const char* NewText,
                                  std::int32_t NewLength) {
  return ExchangeTextWords(Field, RecordNumber, OldRecordID, NewRecordID, OldText, OldLength,
                           NewText, NewLength, true);
}

// Turns the old and the new text into word lists, drops what they share, removes the keys of the
// remaining old words and inserts those of the new. Strict expects the index to match the old text
// exactly; without it, missing keys and keys already present are passed over, so it can run over
// work that was only partly done. The text index must be active.
bool TDataCursor::ExchangeTextWords(const TFieldDefinition& Field, std::int32_t RecordNumber,
                                    std::int32_t OldRecordID, std::int32_t NewRecordID,
                                    const char* OldText, std::int32_t OldLength,
                                    const char* NewText, std::int32_t NewLength, bool Strict) {
  TLocaleStringList OldWords;
  TLocaleStringList NewWords;
  auto words_of = [&](const char* Text, std::int32_t Length, TLocaleStringList& Words) {
    if (Text == nullptr || Length <= 0) return;
    // Filtered has to live until the word list is built, because BuildTextWordList reads from its
    // buffer.
    TTextIndexBuffer Filtered = FilterTextValue(FTableName, Field.FieldName, Text, Length);
    BuildTextWordList(Field.FieldName, Filtered.Buffer, Filtered.Bytes, Words, false, false);
  };
  words_of(NewText, NewLength, NewWords);
  words_of(OldText, OldLength, OldWords);
  // With the same RecordID a word in both texts has the same key before and after, so it is left
  // alone: from red fox to red dog only FOX is removed and DOG inserted. With a new RecordID all
  // keys differ and none can be kept.
  if (OldRecordID == NewRecordID) {
    // Runs from the end, so deleting entry i does not shift the entries still to be looked at.
    for (int i = OldWords.Count(); i-- > 0;) {
      int Index = 0;
      if (!NewWords.Find(OldWords.Strings(i), Index)) continue;
      NewWords.Delete(Index);
      OldWords.Delete(i);
    }
  }
  bool Changed = false;
  TKeyBuffer Key{};
  for (int i = 0; i < OldWords.Count(); ++i) {
    // Stop words have no keys in the index, so looking for one here would raise a false corruption
    // error in strict mode.
    if (IsTextStopWord(OldWords.Strings(i))) continue;
    BuildTextKey(Field, OldWords.Strings(i), OldRecordID, Key.data());
    // RemoveKeyFromTree is called only for a key that was found. In strict mode a missing one
    // means index and record disagree.
    if (!IndexKeyExists(Key.data())) {
      if (Strict) RaiseIndexCorrupt();
      continue;
    }
    RemoveKeyFromTree(Key.data());
    Changed = true;
  }
  for (int i = 0; i < NewWords.Count(); ++i) {
    if (IsTextStopWord(NewWords.Strings(i))) continue;
    BuildTextKey(Field, NewWords.Strings(i), NewRecordID, Key.data());
    // In an undo the key may still be there, because the failed change did not get as far as
    // removing it.
    if (!Strict && IndexKeyExists(Key.data())) continue;
    InsertIndexKey(Key.data(), RecordNumber);
    Changed = true;
  }
  // True once a key was removed or inserted; a text whose words all cancelled out, or are stop
  // words, leaves it false.
  return Changed;
}

// Builds the same keys an insert would and checks each against the record number, stopping at the
// first that fails. It proves that the expected keys are present, and says nothing of surplus keys
// for words the text no longer has.
bool TDataCursor::CheckTextWords(const TFieldDefinition& Field, std::int32_t RecordNumber,
                                 std::int32_t RecordID, const char* Text, std::int32_t Length) {
  if (Text == nullptr || Length <= 0) return true;
  TLocaleStringList Words;
  TTextIndexBuffer Filtered = FilterTextValue(FTableName, Field.FieldName, Text, Length);
  BuildTextWordList(Field.FieldName, Filtered.Buffer, Filtered.Bytes, Words, false, false);
  TKeyBuffer Key{};
  for (int i = 0; i < Words.Count(); ++i) {
    if (IsTextStopWord(Words.Strings(i))) continue;
    BuildTextKey(Field, Words.Strings(i), RecordID, Key.data());
    if (!VerifyKeyPath(Key.data(), RecordNumber)) return false;
  }
  return true;
}

// --- record level ------------------------------------------------------------------

TBlobBuffer* TDataCursor::DirtyTextBlob(const TFieldDefinition& Field,
                                        const std::uint8_t* RecordBuffer) const {
  // A buffer that is not dirty holds no change to index, and one opened as a copy does not count
  // as the record's own.
  auto usable = [](const TBlobBuffer* Buffer) {
    return Buffer != nullptr && Buffer->IsDirty() && Buffer->OpenMode() != kBlobOpenCopy;
  };
  // The BLOB slot has its flag byte first and then the number by which the open buffer is found.
  TBlobBuffer* Named = FindBlobBuffer(LoadInt(RecordBuffer + Field.Offset + 1));
  // A buffer found by number settles the matter: if it is not usable the answer is null, and the
  // search by field below is not tried.
  if (Named != nullptr) return usable(Named) ? Named : nullptr;
  // An append carries the slot's old block numbers into the image: the
  // field's buffer is then the dirty one open on the same field.
  for (const TBlobBufferPtr& Buffer : FBlobBuffers)
    if (usable(Buffer.get()) && Buffer->FieldDefinition().Offset == Field.Offset &&
        Buffer->FieldDefinition().DataType == kDataTypeBlob)
      return Buffer.get();
  return nullptr;
}

// Makes the text index the cursor's active index and leaves it so. FKeyFieldCount and
// FKeyFieldDefinitions describe the active index, so the callers read them only after this has
// returned true.
bool TDataCursor::SelectTextIndex() {
  if (!TextIndexDefined(FDataTable)) return false;
  SelectIndex(kTextIndexPos);
  return FKeyFieldCount > 0;
}

const TFieldDefinition& TDataCursor::TextKeyField(std::int32_t KeyIndex) const {
  const TFieldDefinition* Field = FKeyFieldDefinitions[static_cast<std::size_t>(KeyIndex)];
  // Words can be taken only from strings and memos; a key field of another type, or one without a
  // definition, means the index definition is damaged.
  if (Field == nullptr || (Field->DataType != kDataTypeString && !IsMemoField(*Field)))
    RaiseIndexCorrupt();
  return *Field;
}

// One loop serves add, remove and their undos. Insert chooses the direction, and NewMemoValues
// chooses which side of a memo buffer is read: an add and its undo use the new value, a remove and
// its undo the old one. String fields come from RecordBuffer, so the caller must pass the image
// that matches.
void TDataCursor::PutRecordTextWords(const std::uint8_t* RecordBuffer, std::int32_t RecordNumber,
                                     bool Insert, bool NewMemoValues, bool Strict) {
  if (!SelectTextIndex()) return;
  const std::int32_t RecordID = GetRecordID(RecordBuffer);
  for (std::int32_t i = 0; i < FKeyFieldCount; ++i) {
    const TFieldDefinition& Field = TextKeyField(i);
    const char* Text = nullptr;
    std::int32_t Length = 0;
    if (IsMemoField(Field)) {
      const TBlobBuffer* Buffer = DirtyTextBlob(Field, RecordBuffer);
      // A memo without a changed buffer is passed over, and its words in the index stay as they
      // are.
      if (Buffer == nullptr) continue;
      Text = NewMemoValues ? reinterpret_cast<const char*>(Buffer->Buffer())
                           : BlobText(Buffer->OldBuffer());
      Length = NewMemoValues ? Buffer->Size() : Buffer->OldSize();
    } else if (!StringFieldText(Field, RecordBuffer, Text, Length)) {
      continue;
    }
    // Strict counts for inserts alone; removals always tolerate a missing key.
    if (Insert)
      ExchangeTextWords(Field, RecordNumber, RecordID, RecordID, nullptr, 0, Text, Length, Strict);
    else
      ExchangeTextWords(Field, RecordNumber, RecordID, RecordID, Text, Length, nullptr, 0, false);
  }
}

void TDataCursor::AddRecordTextWords(const std::uint8_t* RecordBuffer, std::int32_t RecordNumber) {
  PutRecordTextWords(RecordBuffer, RecordNumber, true, true, true);
}

void TDataCursor::RemoveRecordTextWords(const std::uint8_t* RecordBuffer) {
  PutRecordTextWords(RecordBuffer, 0, false, false, false);
}

bool TDataCursor::UpdateRecordTextWords(const std::uint8_t* OldRecordBuffer,
                                        const std::uint8_t* NewRecordBuffer,
                                        std::int32_t RecordNumber) {
  return SwapRecordTextWords(OldRecordBuffer, NewRecordBuffer, RecordNumber, false);
}

void TDataCursor::UndoRecordTextWords(const std::uint8_t* OldRecordBuffer,
                                      const std::uint8_t* NewRecordBuffer,
                                      std::int32_t RecordNumber) noexcept {
  // The undo runs while another error is being handled and is noexcept, where an escaping
  // exception would end the program. It restores what it can and drops the rest.
  try {
    SwapRecordTextWords(OldRecordBuffer, NewRecordBuffer, RecordNumber, true);
  } catch (...) {
  }
}

void TDataCursor::UndoAddRecordTextWords(const std::uint8_t* RecordBuffer) noexcept {
  try {
    // Takes out the new memo values, since those are what the add put in. Words it had not reached
    // are simply not found.
    PutRecordTextWords(RecordBuffer, 0, false, true, false);
  } catch (...) {
  }
}

void TDataCursor::UndoRemoveRecordTextWords(const std::uint8_t* RecordBuffer,
                                            std::int32_t RecordNumber) noexcept {
  try {
    // Puts the old memo values back, not strictly: words the failed removal had not reached are
    // still in the index and are skipped.
    PutRecordTextWords(RecordBuffer, RecordNumber, true, false, false);
  } catch (...) {
  }
}

// Callers pass the images in the same order for an update and its undo. Reverse swaps RecordIDs
// and texts inside, so the undo removes the new words and inserts the old ones.
bool TDataCursor::SwapRecordTextWords(const std::uint8_t* OldRecordBuffer,
                                      const std::uint8_t* NewRecordBuffer,
                                      std::int32_t RecordNumber, bool Reverse) {
  if (!SelectTextIndex()) return false;
  std::int32_t FromID = GetRecordID(OldRecordBuffer);
  std::int32_t ToID = GetRecordID(NewRecordBuffer);
  if (Reverse) std::swap(FromID, ToID);
  bool Changed = false;
  for (std::int32_t i = 0; i < FKeyFieldCount; ++i) {
    const TFieldDefinition& Field = TextKeyField(i);
    const char* OldText = nullptr;
    const char* NewText = nullptr;
    std::int32_t OldLength = 0;
    std::int32_t NewLength = 0;
    if (IsMemoField(Field)) {
      // The new image names the memo's buffer; an unchanged memo adds nothing.
      const TBlobBuffer* Buffer = DirtyTextBlob(Field, NewRecordBuffer);
      if (Buffer == nullptr) continue;
      // One buffer supplies both sides of the memo, the value before the change and the one after
      // it.
      OldText = BlobText(Buffer->OldBuffer());
      OldLength = Buffer->OldSize();
      NewText = reinterpret_cast<const char*>(Buffer->Buffer());
      NewLength = Buffer->Size();
    } else {
      const bool OldSet = StringFieldText(Field, OldRecordBuffer, OldText, OldLength);
      const bool NewSet = StringFieldText(Field, NewRecordBuffer, NewText, NewLength);
      // If just one side is NULL, its text stays null with length 0 and the exchange becomes a
      // plain insert or removal.
      if (!OldSet && !NewSet) continue;
    }
    // The texts are swapped only after both were read, because a memo's buffer is found through
    // the new image in either direction.
    if (Reverse) {
      std::swap(OldText, NewText);
      std::swap(OldLength, NewLength);
    }
    // A forward update is strict, so a missing old key is reported; an undo must cope with an
    // index changed only in part.
    if (ExchangeTextWords(Field, RecordNumber, FromID, ToID, OldText, OldLength, NewText,
                          NewLength, !Reverse))
      Changed = true;
  }
  return Changed;
}

bool TDataCursor::VerifyRecordTextWords(std::uint8_t* RecordBuffer, std::int32_t RecordNumber) {
  // Without a text index there is nothing that could disagree, so the record passes.
  if (!SelectTextIndex()) return true;
  const std::int32_t RecordID = GetRecordID(RecordBuffer);
  for (std::int32_t i = 0; i < FKeyFieldCount; ++i) {
    // A copy and not a reference, because the field is used again after opening the BLOB, which
    // may have changed the active index.
    const TFieldDefinition Field = TextKeyField(i);
    bool Sound = true;
    if (IsMemoField(Field)) {
      std::string Value;
      {
        // The inner block frees the BLOB before the text index is selected again, so neither
        // opening nor freeing can leave another index active for the check.
        TOpenedBlob Blob(*this, static_cast<std::uint16_t>(Field.FieldNum), RecordBuffer);
        Value = Blob.Text();
      }
      // Opening a BLOB may have made another index active.
      SelectIndex(kTextIndexPos);
      Sound = CheckTextWords(Field, RecordNumber, RecordID, Value.data(),
                             static_cast<std::int32_t>(Value.size()));
    } else {
      const char* Text = nullptr;
      std::int32_t Length = 0;
      if (StringFieldText(Field, RecordBuffer, Text, Length))
        Sound = CheckTextWords(Field, RecordNumber, RecordID, Text, Length);
    }
    if (!Sound) return false;
  }
  return true;
}

// Adds the words of one record with no look at what the index already holds, so its old keys must
// be gone beforehand. Memos are read through an opened BLOB here, not through changed buffers as
// in the record writes.
void TDataCursor::RebuildRecordTextWords(std::uint8_t* RecordBuffer, std::int32_t RecordNumber) {
  if (!SelectTextIndex()) return;
  const std::int32_t RecordID = GetRecordID(RecordBuffer);
  for (std::int32_t i = 0; i < FKeyFieldCount; ++i) {
    const TFieldDefinition Field = TextKeyField(i);
    if (IsMemoField(Field)) {
      std::string Value;
      {
        TOpenedBlob Blob(*this, static_cast<std::uint16_t>(Field.FieldNum), RecordBuffer);
        Value = Blob.Text();
      }
      // Needed after the BLOB was opened: BuildTextKey raises an error if another index is active,
      // and the loop's key fields belong to the active index.
      SelectIndex(kTextIndexPos);
      AddTextWords(Field, RecordNumber, RecordID, Value.data(),
                   static_cast<std::int32_t>(Value.size()));
      continue;
    }
    const char* Text = nullptr;
    std::int32_t Length = 0;
    if (StringFieldText(Field, RecordBuffer, Text, Length))
      AddTextWords(Field, RecordNumber, RecordID, Text, Length);
  }
}

// --- TEXTSEARCH and TEXTOCCURS -------------------------------------------------------

const TLocaleStringList& TDataCursor::SearchWordList(const std::string& FieldName,
                                                     const char* SearchText,
                                                     std::int32_t SearchLength) {
  // A negative length is taken as an empty text; cast as it is, it would become a huge size.
  const std::string_view text(SearchText, static_cast<std::size_t>(std::max(SearchLength, 0)));
  // A scan asks with the same search text for row after row, so the last word list is kept and
  // rebuilt only when the field name or the text differs.
  if (FSearchWords && FSearchWords->FieldName == FieldName && FSearchWords->Text == text)
    return FSearchWords->Words;
  // This ends the life of the list returned earlier: a caller may hold the reference only until
  // the next call with another field or text.
  FSearchWords.reset();
  auto words = std::make_unique<TSearchWords>();
  words->FieldName = FieldName;
  words->Text = text;
  // Built aside and moved in when complete, so an exception leaves no half-filled list to be found
  // later. Unlike the values, the search text does not go through the filter hook, and it alone is
  // built with PartialWords set.
  BuildTextWordList(FieldName, SearchText, SearchLength, words->Words, false, true);
  FSearchWords = std::move(words);
  return FSearchWords->Words;
}

// True if each search word is found in the value, in any order. Stop words are ignored, so a
// search made up of nothing else matches any value.
bool TDataCursor::TextSearch(std::uint16_t /*FieldNum*/, const std::string& FieldName,
                             const char* SearchText, std::int32_t SearchLength,
                             const char* ValueText, std::int32_t ValueLength) {
  const TLocaleStringList& Search = SearchWordList(FieldName, SearchText, SearchLength);
  if (Search.Count() == 0) return true;
  TLocaleStringList Value;
  {
    TTextIndexBuffer Filtered = FilterTextValue(FTableName, FieldName, ValueText, ValueLength);
    BuildTextWordList(FieldName, Filtered.Buffer, Filtered.Bytes, Value, false, false);
  }
  for (int i = 0; i < Search.Count(); ++i) {
    const std::string& Word = Search.Strings(i);
    // Patterns are tried before the stop word test, so the asterisk form of a word is always
    // searched for. The word comp* is cut to comp and needs at least one value word that begins
    // with it.
    if (IsPattern(Word)) {
      bool Found = false;
      ForEachBeginning(Value, Word.substr(0, Word.size() - 1), [&](int) { Found = true; });
      if (!Found) return false;
      continue;
    }
    if (IsTextStopWord(Word)) continue;
    int Index = 0;
    if (!Value.Find(Word, Index)) return false;
  }
  return true;
}

std::int32_t TDataCursor::TextOccurs(std::uint16_t /*FieldNum*/, const std::string& FieldName,
                                     const char* SearchText, std::int32_t SearchLength,
                                     const char* ValueText, std::int32_t ValueLength) {
  const TLocaleStringList& Search = SearchWordList(FieldName, SearchText, SearchLength);
  // No search words count as 0 occurrences, whereas TextSearch answers true for the same list.
  if (Search.Count() == 0) return 0;
  TLocaleStringList Value;
  {
    TTextIndexBuffer Filtered = FilterTextValue(FTableName, FieldName, ValueText, ValueLength);
    // With Occurrences set, each distinct word carries its count as the entry's object, which the
    // sums below add up.
    BuildTextWordList(FieldName, Filtered.Buffer, Filtered.Bytes, Value, true, false);
  }
  // Summed in 64 bits so that adding many counts cannot overflow before the cap at the end.
  std::int64_t Total = 0;
  for (int i = 0; i < Search.Count(); ++i) {
    const std::string& Word = Search.Strings(i);
    if (IsPattern(Word)) {
      // Adds the counts of all words with the prefix: for the value cat car cat, ca* gives 2 + 1 =
      // 3. Search words are summed independently, so cat together with ca* gives 2 + 3 = 5.
      ForEachBeginning(Value, Word.substr(0, Word.size() - 1),
                       [&](int Index) { Total += Value.Objects(Index); });
      continue;
    }
    if (IsTextStopWord(Word)) continue;
    int Index = 0;
    if (Value.Find(Word, Index)) Total += Value.Objects(Index);
  }
  // A total above 2147483647 is returned as that number instead of wrapping to a negative one.
  return static_cast<std::int32_t>(std::min<std::int64_t>(Total, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace rovida
