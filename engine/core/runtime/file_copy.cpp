// Whole-file copies of the registry: plain, or as a compressed copy (the
// MD5 marker digest, the level byte, then chunks of a 32-bit size and one
// zlib stream, each chunk standing for up to 65536 source bytes).
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/crypto/md5.h"

namespace rovida {

namespace {

constexpr std::int32_t kMarkerSize = 16;
constexpr std::int32_t kCopyHeaderSize = kMarkerSize + 1;
constexpr std::uint8_t kMaxCompression = 9;

// The marker digest, in its 16 stored bytes.
const std::array<std::uint8_t, kMarkerSize>& CompressionMarker() {
  static const std::array<std::uint8_t, kMarkerSize> marker = [] {
    const TMD5Digest digest = MD5DigestOfString("ROVIDA_COMP");
    std::array<std::uint8_t, kMarkerSize> bytes{};
    const std::uint32_t words[4] = {digest.A, digest.B, digest.C, digest.D};
    for (int i = 0; i < kMarkerSize; ++i)
      bytes[static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
    return bytes;
  }();
  return marker;
}

// Holds a file's section for the life of the guard.
class TFileSectionGuard {
 public:
  explicit TFileSectionGuard(TBaseFile& File) : FFile(File) { FFile.LockFileSection(); }
  ~TFileSectionGuard() { FFile.UnlockFileSection(); }
  TFileSectionGuard(const TFileSectionGuard&) = delete;
  TFileSectionGuard& operator=(const TFileSectionGuard&) = delete;

 private:
  TBaseFile& FFile;
};

[[noreturn]] void RaiseForFile(std::uint16_t Code, const TBaseFile& File) {
  ErrorContext context;
  context.table = File.FileName();
  RaiseError(Code, context);
}

// Bytes read, fewer only at the end; a failed read raises.
std::int32_t ReadSome(TBaseFile& File, std::int32_t Handle, void* Buffer, std::int32_t NumBytes) {
  const std::int32_t count = File.Read(Handle, Buffer, NumBytes);
  if (count < 0 || count > NumBytes) RaiseForFile(ROVIDA_READERR, File);
  return count;
}

void WriteAll(TBaseFile& File, std::int32_t Handle, const void* Buffer, std::int32_t NumBytes) {
  if (File.Write(Handle, Buffer, NumBytes) != NumBytes) RaiseForFile(ROVIDA_WRITEERR, File);
}

std::int64_t SeekTo(TBaseFile& File, std::int32_t Handle, std::int64_t Position, int From) {
  const std::int64_t result = File.Seek(Handle, Position, From);
  if (result < 0) RaiseForFile(ROVIDA_READERR, File);
  return result;
}

class TCopyProgress {
 public:
  TCopyProgress(pCopyFileCallback Callback, std::int32_t ClientData, std::string FileName,
                std::int16_t Step)
      : FCallback(Callback), FClientData(ClientData), FFileName(std::move(FileName)), FStep(Step) {}

  void Start() { Call(0); }
  void Report(std::int64_t Done, std::int64_t Total) {
    if (!FCallback) return;
    // An empty source is done at once.
    const std::int64_t percent = Total > 0 ? std::min<std::int64_t>(100, Done * 100 / Total) : 100;
    if (percent >= FLast + FStep) {
      FLast = percent;
      Call(static_cast<std::uint16_t>(percent));
    }
  }
  void Finish() { Call(100); }

 private:
  void Call(std::uint16_t Percent) {
    if (FCallback) FCallback(FClientData, FFileName, Percent);
  }

  pCopyFileCallback FCallback;
  std::int32_t FClientData;
  std::string FFileName;
  std::int64_t FStep;
  std::int64_t FLast = 0;
};

std::int32_t ReadInt32(const std::uint8_t* Bytes) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bytes[0]) |
                                   static_cast<std::uint32_t>(Bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(Bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(Bytes[3]) << 24);
}

void PutInt32(std::uint8_t* Bytes, std::int32_t Value) {
  const auto v = static_cast<std::uint32_t>(Value);
  for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Reads the marker and level at the file's position: the level (1 to 9) of
// a compressed copy, or 0 with the position back where it was.
std::uint8_t ReadCopyHeader(TBaseFile& From, std::int32_t Handle) {
  const std::int64_t start = SeekTo(From, Handle, 0, 1);
  std::array<std::uint8_t, kMarkerSize> marker{};
  const std::int32_t count = ReadSome(From, Handle, marker.data(), kMarkerSize);
  if (count == kMarkerSize && marker == CompressionMarker()) {
    std::uint8_t level = 0;
    if (ReadSome(From, Handle, &level, 1) != 1 || level < 1 || level > kMaxCompression)
      RaiseForFile(ROVIDA_UNCOMPRESS, From);
    return level;
  }
  SeekTo(From, Handle, start, 0);
  return 0;
}

// Reads the next chunk and restores it into Restored; false at the end of
// the copy (no size, or a size of 0). A size outside 1 .. 131072, a cut
// chunk or a chunk restoring to more than 65536 bytes is damage.
bool ReadChunk(TDataEngine& Engine, TBaseFile& From, std::int32_t Handle,
               std::vector<std::uint8_t>& Stored, TEngineBuffer& Restored,
               std::int32_t& RestoredBytes, std::int32_t& StoredBytes) {
  std::uint8_t size_bytes[4] = {};
  const std::int32_t got = ReadSome(From, Handle, size_bytes, 4);
  if (got == 0) return false;
  if (got != 4) RaiseForFile(ROVIDA_UNCOMPRESS, From);
  StoredBytes = ReadInt32(size_bytes);
  if (StoredBytes == 0) return false;
  if (StoredBytes < 0 || StoredBytes > kMaxStoredChunkSize) RaiseForFile(ROVIDA_UNCOMPRESS, From);
  if (ReadSome(From, Handle, Stored.data(), StoredBytes) != StoredBytes)
    RaiseForFile(ROVIDA_UNCOMPRESS, From);
  Engine.Decompress(Stored.data(), StoredBytes, Restored, RestoredBytes);
  if (RestoredBytes < 0 || RestoredBytes > kCopyChunkSize) RaiseForFile(ROVIDA_UNCOMPRESS, From);
  return true;
}

}  // namespace

std::int32_t TFileRegistry::CopyToHandle(TBaseFile& FromFile, std::int32_t FromHandle,
                                         TBaseFile& ToFile, std::int32_t ToHandle,
                                         std::uint8_t Compression, std::int32_t ClientData,
                                         pCopyFileCallback CopyFileCallback,
                                         std::int16_t ProgressPercent) {
  TFileSectionGuard from_section(FromFile);
  TFileSectionGuard to_section(ToFile);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kCopyChunkSize));
  TCopyProgress progress(CopyFileCallback, ClientData, FromFile.FileName(), ProgressPercent);
  progress.Start();
  if (Compression != 0) {
    std::array<std::uint8_t, kCopyHeaderSize> header{};
    std::copy(CompressionMarker().begin(), CompressionMarker().end(), header.begin());
    header[kMarkerSize] = Compression;
    WriteAll(ToFile, ToHandle, header.data(), kCopyHeaderSize);
  }
  const std::int64_t source_size = SeekTo(FromFile, FromHandle, 0, 2);
  SeekTo(FromFile, FromHandle, 0, 0);
  std::int64_t total = 0;
  for (;;) {
    const std::int32_t count = ReadSome(FromFile, FromHandle, buffer.data(), kCopyChunkSize);
    if (count > 0) {
      if (Compression == 0) {
        WriteAll(ToFile, ToHandle, buffer.data(), count);
      } else {
        TEngineBuffer packed;
        std::int32_t packed_bytes = 0;
        FOwner.Compress(buffer.data(), count, Compression, packed, packed_bytes);
        std::uint8_t size_bytes[4];
        PutInt32(size_bytes, packed_bytes);
        WriteAll(ToFile, ToHandle, size_bytes, 4);
        WriteAll(ToFile, ToHandle, packed.get(), packed_bytes);
      }
      total += count;
      progress.Report(total, source_size);
    }
    if (count < kCopyChunkSize) break;
  }
  progress.Finish();
  return 0;
}

std::int32_t TFileRegistry::CopyToFile(TBaseFile& FromFile, std::int32_t FromHandle,
                                       bool ToIsMemory, const std::string& ToName,
                                       std::uint8_t Compression, std::int32_t ClientData,
                                       pCopyFileCallback CopyFileCallback,
                                       std::int16_t ProgressPercent) {
  TBaseFile* to_file = nullptr;
  const std::int32_t to_handle = CreateFile(ToName, ToIsMemory, to_file, false, false);
  if (to_handle < 0) return to_handle;
  try {
    CopyToHandle(FromFile, FromHandle, *to_file, to_handle, Compression, ClientData,
                 CopyFileCallback, ProgressPercent);
  } catch (...) {
    CloseFile(to_file, ToIsMemory, to_handle);
    throw;
  }
  CloseFile(to_file, ToIsMemory, to_handle);
  return 0;
}

namespace {

// Restores one copy at From's position into To from its start and cuts To
// after the restored bytes. WholeFile: the copy ends with the file;
// otherwise it restores to exactly TotalBytes bytes.
void RestoreCopy(TDataEngine& Engine, TBaseFile& To, std::int32_t ToHandle, TBaseFile& From,
                 std::int32_t FromHandle, bool WholeFile, std::int64_t TotalBytes,
                 TCopyProgress& Progress) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kMaxStoredChunkSize));
  Progress.Start();
  std::int64_t source_size = 0;
  if (WholeFile) {
    source_size = SeekTo(From, FromHandle, 0, 2);
    SeekTo(From, FromHandle, 0, 0);
  }
  const std::uint8_t level = ReadCopyHeader(From, FromHandle);
  if (WholeFile && level != 0) source_size -= kCopyHeaderSize;
  SeekTo(To, ToHandle, 0, 0);
  std::int64_t consumed = 0;
  std::int64_t written = 0;
  if (level != 0) {
    TEngineBuffer restored;
    std::int32_t restored_bytes = 0;
    std::int32_t stored_bytes = 0;
    while (WholeFile || written < TotalBytes) {
      if (!ReadChunk(Engine, From, FromHandle, buffer, restored, restored_bytes, stored_bytes))
        break;
      WriteAll(To, ToHandle, restored.get(), restored_bytes);
      written += restored_bytes;
      consumed += stored_bytes + 4;
      if (WholeFile) {
        Progress.Report(consumed, source_size);
      } else {
        Progress.Report(written, TotalBytes);
      }
    }
    if (!WholeFile && written != TotalBytes) RaiseForFile(ROVIDA_UNCOMPRESS, From);
  } else if (WholeFile) {
    for (;;) {
      const std::int32_t count = ReadSome(From, FromHandle, buffer.data(), kCopyChunkSize);
      if (count > 0) {
        WriteAll(To, ToHandle, buffer.data(), count);
        written += count;
        Progress.Report(written, source_size);
      }
      if (count < kCopyChunkSize) break;
    }
  } else {
    while (written < TotalBytes) {
      const auto wanted =
          static_cast<std::int32_t>(std::min<std::int64_t>(TotalBytes - written, kCopyChunkSize));
      const std::int32_t count = ReadSome(From, FromHandle, buffer.data(), wanted);
      if (count <= 0) break;
      WriteAll(To, ToHandle, buffer.data(), count);
      written += count;
      Progress.Report(written, TotalBytes);
    }
    // A stream that ends early is a damaged copy, not a smaller file.
    if (written < TotalBytes) RaiseForFile(ROVIDA_READERR, From);
  }
  // Nothing of an older, longer file stays behind the restored bytes.
  WriteAll(To, ToHandle, nullptr, 0);
  Progress.Finish();
}

}  // namespace

std::int32_t TFileRegistry::CopyFromFile(TBaseFile& ToFile, std::int32_t ToHandle,
                                         bool FromIsMemory, const std::string& FromName,
                                         std::int32_t ClientData,
                                         pCopyFileCallback CopyFileCallback,
                                         std::int16_t ProgressPercent) {
  TBaseFile* from_file = nullptr;
  bool read_only = true;
  bool marked_read_only = false;
  const std::int32_t from_handle = OpenFile(FromName, FromIsMemory, from_file, marked_read_only,
                                            read_only, true, false, false);
  if (from_handle < 0) return from_handle;
  try {
    TFileSectionGuard to_section(ToFile);
    TFileSectionGuard from_section(*from_file);
    TCopyProgress progress(CopyFileCallback, ClientData, ToFile.FileName(), ProgressPercent);
    RestoreCopy(FOwner, ToFile, ToHandle, *from_file, from_handle, true, 0, progress);
  } catch (...) {
    CloseFile(from_file, FromIsMemory, from_handle);
    throw;
  }
  CloseFile(from_file, FromIsMemory, from_handle);
  return 0;
}

std::int32_t TFileRegistry::CopyFromHandle(TBaseFile& ToFile, std::int32_t ToHandle,
                                           TBaseFile& FromFile, std::int32_t FromHandle,
                                           std::int64_t TotalBytes, std::int32_t ClientData,
                                           pCopyFileCallback CopyFileCallback,
                                           std::int16_t ProgressPercent) {
  TFileSectionGuard to_section(ToFile);
  TFileSectionGuard from_section(FromFile);
  TCopyProgress progress(CopyFileCallback, ClientData, ToFile.FileName(), ProgressPercent);
  RestoreCopy(FOwner, ToFile, ToHandle, FromFile, FromHandle, false, TotalBytes, progress);
  return 0;
}

std::int32_t TFileRegistry::SkipFromHandle(TBaseFile& FromFile, std::int32_t FromHandle,
                                           std::int64_t TotalBytes) {
  TFileSectionGuard from_section(FromFile);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kMaxStoredChunkSize));
  const std::uint8_t level = ReadCopyHeader(FromFile, FromHandle);
  std::int64_t passed = 0;
  if (level != 0) {
    TEngineBuffer restored;
    std::int32_t restored_bytes = 0;
    std::int32_t stored_bytes = 0;
    while (passed < TotalBytes &&
           ReadChunk(FOwner, FromFile, FromHandle, buffer, restored, restored_bytes, stored_bytes))
      passed += restored_bytes;
  } else {
    while (passed < TotalBytes) {
      const auto wanted =
          static_cast<std::int32_t>(std::min<std::int64_t>(TotalBytes - passed, kCopyChunkSize));
      const std::int32_t count = ReadSome(FromFile, FromHandle, buffer.data(), wanted);
      if (count <= 0) break;
      passed += count;
    }
  }
  return 0;
}

}  // namespace rovida
