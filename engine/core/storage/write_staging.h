// TWriteStaging: the bytes of one write-back run on their way to the file.
// A thread's runs share one block, kept for its next commit, instead of a
// block per file: a bulk commit writes runs of up to a megabyte to each of
// a table's files, and a fresh megabyte of heap is faulted in 4 KB page by
// page. A large block is engine bulk memory, in huge pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rovida {

class TWriteStaging {
 public:
  // At least Bytes bytes, their contents left as the last run left them.
  explicit TWriteStaging(std::size_t Bytes);
  ~TWriteStaging();
  TWriteStaging(const TWriteStaging&) = delete;
  TWriteStaging& operator=(const TWriteStaging&) = delete;

  std::uint8_t* data() noexcept { return FBytes; }
  std::size_t size() const noexcept { return FSize; }

 private:
  std::uint8_t* FBytes = nullptr;
  std::size_t FSize = 0;
};

}  // namespace rovida
