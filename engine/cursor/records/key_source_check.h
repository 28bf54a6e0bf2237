// Whether a record's change leaves one index's key as it was, told from the
// bytes the key is built of, without building the two keys.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace rovida {

class TDataTable;

// True only when every byte the index's key takes from the record (its
// fields with their has-value flags, the RecordID of the suffix or a key
// field, the hash of a hash key field) is the same in both images. False
// whenever it cannot tell (a damaged or unusual definition): the caller then
// builds and compares the keys, which also reports the damage.
bool KeySourceUnchanged(TDataTable& Table, std::uint8_t IndexPos, const std::uint8_t* OldImage,
                        const std::uint8_t* NewImage, std::int32_t RecordSize);

// Every byte any index's key reads (indexes 0 .. IndexCount), as masks over
// 8-byte words of the record image: a writer of many records gathers them
// once, from the definitions as they stand, and compares them once a record
// (a few loads) instead of index by index. Also whether the table has a
// text index, whose words a write must look at.
struct TKeySources {
  struct TWord {
    std::int32_t At = 0;  // the word's first byte, at most the record's size less 8
    std::uint64_t Mask = 0;
  };
  std::vector<TWord> Words;
  // Each index's words apart: those of index P are IndexWords[IndexStarts[P]
  // .. IndexStarts[P + 1]), for a write that changed some key to tell which.
  std::vector<TWord> IndexWords;
  std::vector<std::uint32_t> IndexStarts;
  std::int32_t IndexCount = -1;
  bool TextIndex = true;
};

// False when some index's key cannot be told from its bytes (as
// KeySourceUnchanged would answer false for it): the writer then asks
// KeySourceUnchanged for each index.
bool GatherKeySources(TDataTable& Table, std::int32_t RecordSize, TKeySources& Sources);

// True only when none of the gathered bytes differs between the images:
// then KeySourceUnchanged holds for every index they were gathered from.
bool KeySourcesUnchanged(const TKeySources& Sources, const std::uint8_t* OldImage, const std::uint8_t* NewImage);

// Whether the bytes the words First .. Last mark are the same in both images.
inline bool KeyWordsUnchanged(const TKeySources::TWord* First, const TKeySources::TWord* Last,
                              const std::uint8_t* OldImage, const std::uint8_t* NewImage) {
  std::uint64_t Differ = 0;
  for (const TKeySources::TWord* Word = First; Word != Last; ++Word) {
    std::uint64_t Old = 0;
    std::uint64_t New = 0;
    std::memcpy(&Old, OldImage + Word->At, sizeof Old);
    std::memcpy(&New, NewImage + Word->At, sizeof New);
    Differ |= (Old ^ New) & Word->Mask;
  }
  return Differ == 0;
}

// KeySourceUnchanged for index IndexPos (0 .. the gathered IndexCount) told
// from the gathered words of that index alone. In line: a row whose key
// changed asks it for every index.
inline bool IndexKeySourceUnchanged(const TKeySources& Sources, std::uint8_t IndexPos, const std::uint8_t* OldImage,
                                    const std::uint8_t* NewImage) {
  const TKeySources::TWord* Words = Sources.IndexWords.data();
  return KeyWordsUnchanged(Words + Sources.IndexStarts[IndexPos], Words + Sources.IndexStarts[IndexPos + 1u],
                           OldImage, NewImage);
}

// Key sources gathered for one table's definitions, gathered again only when
// the table, its definition stamps, its index count or the record size
// changed: a cursor's writes outside a statement compare a few words instead
// of walking each index's definition on every row.
struct TStampedKeySources {
  TKeySources Sources;
  const TDataTable* Table = nullptr;
  std::uint64_t IndexStamp = 0;
  std::uint64_t FieldStamp = 0;
  std::int32_t RecordSize = -1;
  std::int32_t IndexCount = -1;
  bool Told = false;
};

// The sources of Table's definitions as they stand now, nullptr when some
// index's key cannot be told from its bytes (see GatherKeySources).
const TKeySources* CurrentKeySources(TStampedKeySources& Kept, TDataTable& Table, std::int32_t RecordSize);

}  // namespace rovida
