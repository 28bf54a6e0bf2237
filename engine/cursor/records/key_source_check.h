// Whether a record's change leaves one index's key as it was, told from the
// bytes the key is built of, without building the two keys.
#pragma once

#include <cstdint>

namespace rovida {

class TDataTable;

// True only when every byte the index's key takes from the record (its
// fields with their has-value flags, the RecordID of the suffix or a key
// field, the hash of a hash key field) is the same in both images. False
// whenever it cannot tell (a damaged or unusual definition): the caller then
// builds and compares the keys, which also reports the damage.
bool KeySourceUnchanged(TDataTable& Table, std::uint8_t IndexPos, const std::uint8_t* OldImage,
                        const std::uint8_t* NewImage, std::int32_t RecordSize);

}  // namespace rovida
