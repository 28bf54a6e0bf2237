#include "engine/cursor/records/key_source_check.h"

#include <algorithm>
#include <cstring>

#include "engine/core/storage/index_definition.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/tables/data_table.h"
#include "engine/cursor/btree/key_field_value.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

namespace {

// A value of an ordinary column (up to 16 bytes with its flag) is compared
// in two overlapping loads a side instead of a call to memcmp: every row of
// an UPDATE compares the key fields of every index.
template <class T>
bool SameEnds(const std::uint8_t* A, const std::uint8_t* B, std::size_t Count) {
  T a1, b1, a2, b2;
  std::memcpy(&a1, A, sizeof(T));
  std::memcpy(&b1, B, sizeof(T));
  std::memcpy(&a2, A + Count - sizeof(T), sizeof(T));
  std::memcpy(&b2, B + Count - sizeof(T), sizeof(T));
  return ((a1 ^ b1) | (a2 ^ b2)) == 0;
}

bool SameBytes(const std::uint8_t* A, const std::uint8_t* B, std::int32_t At, std::int32_t Count) {
  A += At;
  B += At;
  const auto count = static_cast<std::size_t>(Count);
  if (count > 16) return std::memcmp(A, B, count) == 0;
  if (count >= 8) return SameEnds<std::uint64_t>(A, B, count);
  if (count >= 4) return SameEnds<std::uint32_t>(A, B, count);
  for (std::size_t i = 0; i < count; ++i)
    if (A[i] != B[i]) return false;
  return true;
}

// The bytes a key reads of a value: its size, or more for a fixed type
// whose stored size is damaged.
std::int32_t ValueBytesRead(const TFieldDefinition& Field) {
  std::int32_t Width = 0;
  switch (Field.DataType) {
    case kDataTypeBoolean: case kDataTypeWord: case kDataTypeSmallInt: Width = 2; break;
    case kDataTypeDate: case kDataTypeInteger: case kDataTypeTime: Width = 4; break;
    case kDataTypeFloat: case kDataTypeTimeStamp: case kDataTypeLargeInt: Width = 8; break;
    case kDataTypeBCD: Width = 34; break;
    default: break;
  }
  return std::max<std::int32_t>(Width, Field.DataSize);
}

// Calls Bytes(At, Count) for each run of record bytes the index's key
// reads, until it answers false; false when that happened or when the key
// cannot be told from the record's bytes (a damaged or unusual definition).
template <class TBytes>
bool EachKeySource(TDataTable& Table, std::uint8_t IndexPos, std::int32_t RecordSize, TBytes Bytes) {
  const TIndexDefinition* Definition = Table.GetIndexDefinition(IndexPos);
  if (Definition == nullptr || Definition->KeyFieldCount > kMaxKeyFields) return false;
  // The RecordID: the suffix of a non-unique key, or a key field.
  if (!Bytes(kRecordIDAt, static_cast<std::int32_t>(sizeof(std::int32_t)))) return false;
  // Room left in the key, as the key's builder checks it.
  std::int32_t Room = Definition->KeySize - (Definition->KeyUnique ? 0 : kRecordIDSuffixSize);
  for (std::size_t i = 0; i < Definition->KeyFieldCount; ++i) {
    const std::uint16_t Number = Definition->KeyFields[i];
    if (Number == kFieldNumRecordID) {
      Room -= kRecordIDKeyLength;
      continue;
    }
    if (Number == kFieldNumRecordHash) {
      Room -= kRecordHashKeyLength;
      if (!Bytes(kRecordHashAt, kRecordHashSize)) return false;
      continue;
    }
    const TFieldDefinition* Field =
        Table.GetFieldDefinitionByNumber(static_cast<std::int16_t>(Number));
    if (Field == nullptr) return false;
    Room -= 1 + GetFieldKeySize(*Field);
    const std::int32_t Size = 1 + ValueBytesRead(*Field);
    if (static_cast<std::int32_t>(Field->Offset) + Size > RecordSize) return false;
    if (!Bytes(static_cast<std::int32_t>(Field->Offset), Size)) return false;
  }
  return Room >= 0;
}

}  // namespace

bool KeySourceUnchanged(TDataTable& Table, std::uint8_t IndexPos, const std::uint8_t* OldImage,
                        const std::uint8_t* NewImage, std::int32_t RecordSize) {
  return EachKeySource(Table, IndexPos, RecordSize, [&](std::int32_t At, std::int32_t Count) {
    return SameBytes(OldImage, NewImage, At, Count);
  });
}

bool GatherKeySources(TDataTable& Table, std::int32_t RecordSize, TKeySources& Sources) {
  Sources.Words.clear();
  Sources.IndexWords.clear();
  Sources.IndexStarts.clear();
  Sources.IndexCount = Table.IndexCount();
  const TIndexDefinition* Text = Table.GetIndexDefinition(kTextIndexPos);
  Sources.TextIndex = Text != nullptr && Text->KeyFieldCount > 0;
  constexpr std::int32_t kWord = sizeof(std::uint64_t);
  if (Sources.IndexCount < 0 || RecordSize < kWord) return false;
  // Byte B is byte B - At of the word that holds it, or of the record's
  // last whole word for a byte beyond it: no load reads past the record.
  const auto mark = [&](std::vector<TKeySources::TWord>& Words, std::size_t From, std::int32_t B) {
    const std::int32_t At = std::min(B / kWord * kWord, RecordSize - kWord);
    // The mask is laid out as the word is loaded, whatever the byte order.
    std::uint8_t Bytes[kWord] = {};
    Bytes[B - At] = 0xFF;
    std::uint64_t Bit = 0;
    std::memcpy(&Bit, Bytes, sizeof Bit);
    for (std::size_t w = From; w < Words.size(); ++w) {
      if (Words[w].At != At) continue;
      Words[w].Mask |= Bit;
      return;
    }
    Words.push_back({At, Bit});
  };
  for (std::int32_t Pos = 0; Pos <= Sources.IndexCount; ++Pos) {
    const std::size_t From = Sources.IndexWords.size();
    Sources.IndexStarts.push_back(static_cast<std::uint32_t>(From));
    const bool told = EachKeySource(Table, static_cast<std::uint8_t>(Pos), RecordSize,
                                    [&](std::int32_t At, std::int32_t Count) {
                                      for (std::int32_t B = At; B < At + Count; ++B) {
                                        mark(Sources.Words, 0, B);
                                        mark(Sources.IndexWords, From, B);
                                      }
                                      return true;
                                    });
    if (!told) return false;
  }
  Sources.IndexStarts.push_back(static_cast<std::uint32_t>(Sources.IndexWords.size()));
  return true;
}

bool KeySourcesUnchanged(const TKeySources& Sources, const std::uint8_t* OldImage, const std::uint8_t* NewImage) {
  return KeyWordsUnchanged(Sources.Words.data(), Sources.Words.data() + Sources.Words.size(), OldImage, NewImage);
}

const TKeySources* CurrentKeySources(TStampedKeySources& Kept, TDataTable& Table, std::int32_t RecordSize) {
  const std::uint64_t IndexStamp = Table.IndexDefinitionsStamp();
  const std::uint64_t FieldStamp = Table.FieldDefinitionsStamp();
  const std::int32_t IndexCount = Table.IndexCount();
  if (Kept.Table != &Table || Kept.IndexStamp != IndexStamp || Kept.FieldStamp != FieldStamp ||
      Kept.RecordSize != RecordSize || Kept.IndexCount != IndexCount) [[unlikely]] {
    Kept.Told = GatherKeySources(Table, RecordSize, Kept.Sources);
    Kept.Table = &Table;
    Kept.IndexStamp = IndexStamp;
    Kept.FieldStamp = FieldStamp;
    Kept.RecordSize = RecordSize;
    Kept.IndexCount = IndexCount;
  }
  return Kept.Told ? &Kept.Sources : nullptr;
}

}  // namespace rovida
