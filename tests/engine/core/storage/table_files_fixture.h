// A stand-in for the shared open table as the data and BLOB files see it:
// names, transaction state, a real cipher keyed by a password, a log that
// keeps the lines, and helpers to poke at the bytes of an in-memory file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/base/engine_memory.h"
#include "engine/core/storage/table_file_owner.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/data_engine_start.h"

namespace rovida::testing_support {

class TStubTableFiles : public TTableFileOwner {
 public:
  TStubTableFiles() {
    // The lock layout and size limits come from Initialize.
    test_support::StartedDataEngine({.Locales = false});
  }

  std::string TableName() const override { return "customers"; }
  std::string ProperDataDirectoryName() const override { return "shop"; }
  bool InTransaction() const override { return false; }
  bool WrittenTo() const override { return Written; }
  void SetWrittenTo() override { Written = true; }
  bool ForceBufferFlush() const override { return false; }
  bool StrictChangeDetection() const override { return false; }
  bool ChangedOnCacheMiss(TDataCursor*) override { return false; }

  std::int32_t BlobBlockSize() const override { return BlockSize; }
  bool Encrypted() const override { return IsEncrypted; }
  void Encrypt(void* Buffer, std::int32_t BufferSize) const override {
    if (Cipher) GetDataEngine().Encrypt(Cipher.get(), Buffer, BufferSize);
  }
  void Decrypt(void* Buffer, std::int32_t BufferSize) const override {
    if (Cipher) GetDataEngine().Decrypt(Cipher.get(), Buffer, BufferSize);
  }
  void VerifyDigest(const std::array<std::uint8_t, 16>&) override { ++DigestChecks; }
  std::int32_t ReadAheadRecords(TDataCursor*, int) override { return 1; }
  std::int32_t LimitReadAhead(TDataCursor*, std::int32_t Limit) override { return Limit; }
  void DoLog(TDataCursor*, const std::string& Line) override { Log.push_back(Line); }

  // Turns the cipher on with a key.
  void UsePassword(const std::string& Password) {
    std::int32_t bytes = 0;
    GetDataEngine().CryptoInit(Password.data(), static_cast<std::int32_t>(Password.size()),
                               Cipher, bytes);
    IsEncrypted = true;
  }

  bool Written = false;
  bool IsEncrypted = false;
  std::int32_t BlockSize = 512;
  int DigestChecks = 0;
  std::vector<std::string> Log;
  TEngineBuffer Cipher;
};

// The whole content of an open engine file; the position is kept.
inline std::vector<std::uint8_t> FileBytes(TEngineFile& File) {
  const std::int64_t at = File.GetPos();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(File.GetSize()));
  File.Seek(0, 0);
  if (!bytes.empty()) File.Read(bytes.data(), static_cast<std::int32_t>(bytes.size()), false);
  File.Seek(at, 0);
  return bytes;
}

inline void PutFileBytes(TEngineFile& File, std::int64_t Position,
                         const std::vector<std::uint8_t>& Bytes) {
  File.Seek(Position, 0);
  File.Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
}

// Cuts or grows the file to Size bytes.
inline void ResizeFile(TEngineFile& File, std::int64_t Size) {
  const std::int64_t now = File.GetSize();
  if (Size > now) {
    PutFileBytes(File, now, std::vector<std::uint8_t>(static_cast<std::size_t>(Size - now), 0));
  } else {
    File.Seek(Size, 0);
    File.Write(nullptr, 0);
  }
}

// Bytes from a text of hexadecimal pairs; blanks are ignored.
inline std::vector<std::uint8_t> Hex(const std::string& Text) {
  std::vector<std::uint8_t> bytes;
  int pending = -1;
  for (char c : Text) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (v < 0) continue;
    if (pending < 0) {
      pending = v;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(pending * 16 + v));
      pending = -1;
    }
  }
  return bytes;
}

// Writes Piece into Bytes at Offset.
inline void Place(std::vector<std::uint8_t>& Bytes, std::size_t Offset,
                  const std::vector<std::uint8_t>& Piece) {
  std::copy(Piece.begin(), Piece.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(Offset));
}

}  // namespace rovida::testing_support
