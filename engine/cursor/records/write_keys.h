// Key buffers for record writes. A write fills one key per index (two when
// it replaces keys), each room for the longest key: a cursor keeps one set
// and lends it to each write, so that appending a million rows allocates
// no key buffer after the first. A write that starts while the set is out
// (a trigger writing through the same cursor) gets a set of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/storage/index_definition.h"
#include "engine/core/storage/record_header.h"

namespace rovida {

// Room for the longest key and the RecordID suffix of a non-unique index.
using TKeyBuffer = std::array<std::uint8_t, kMaxKeyLength + kRecordIDSuffixSize>;

class TWriteKeyStore {
 private:
  friend class TWriteKeys;
  std::vector<TKeyBuffer> FKeys;
  bool FLent = false;
};

class TWriteKeys {
 public:
  // Count buffers, their contents undefined: a key is written whole
  // before it is read.
  TWriteKeys(TWriteKeyStore& Store, std::size_t Count) {
    if (Store.FLent) {
      FOwn = std::make_unique_for_overwrite<TKeyBuffer[]>(Count);
      FKeys = FOwn.get();
      return;
    }
    if (Store.FKeys.size() < Count) Store.FKeys.resize(Count);
    Store.FLent = true;
    FStore = &Store;
    FKeys = Store.FKeys.data();
  }
  ~TWriteKeys() {
    if (FStore) FStore->FLent = false;
  }
  TWriteKeys(const TWriteKeys&) = delete;
  TWriteKeys& operator=(const TWriteKeys&) = delete;

  TKeyBuffer& operator[](std::size_t Index) noexcept { return FKeys[Index]; }

 private:
  TWriteKeyStore* FStore = nullptr;
  std::unique_ptr<TKeyBuffer[]> FOwn;
  TKeyBuffer* FKeys = nullptr;
};

}  // namespace rovida
