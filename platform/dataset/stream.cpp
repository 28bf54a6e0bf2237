/*
 * Implements byte streams over memory and over a C file. The base class builds sizing, exact
 * transfers, copying and whole reads from the virtual Read, Write and Seek, so a new kind of
 * stream need supply little more than these. Reading and writing share one position per stream.
 * Read and Write report a short transfer by their result, while ReadBuffer and WriteBuffer turn it
 * into EStreamError.
 */
#include "platform/dataset/stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

// Measures by seeking to the end and then back, so the caller's position survives. TMemoryStream
// overrides this with its byte count.
std::int64_t TStream::Size() {
  const std::int64_t position = Position();
  const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EStreamError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count) {
  // The source is rewound first, and the result is the actual number of bytes copied, not 0.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  // The buffer holds at most 64 KB: 150000 bytes go in parts of 65536, 65536 and 18928. A source
  // that ends early raises in ReadBuffer, with the earlier parts already written.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(Count, 65536)));
  std::int64_t left = Count;
  while (left > 0) {
    const std::int64_t part = std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()));
    Source.ReadBuffer(buffer.data(), part);
    WriteBuffer(buffer.data(), part);
    left -= part;
  }
  return Count;
}

std::vector<std::uint8_t> TStream::ReadAll() {
  SetPosition(0);
  // Size puts the position back to 0, so the read below starts at the first byte and leaves the
  // stream at its end.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(Size(), 0)));
  if (!bytes.empty()) ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  return bytes;
}

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  const std::int64_t size = Size();
  // Seek permits a position beyond the end, where there is nothing to read.
  if (Count <= 0 || FPosition >= size) return 0;
  const std::int64_t n = std::min(Count, size - FPosition);
  std::memcpy(Buffer, FBytes.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0) return 0;
  // Writing beyond the end grows the stream and fills the gap with zeros: 2 bytes written at
  // position 10 of a 4-byte stream make it 12 long. A write inside the stream keeps the bytes
  // after it.
  if (FPosition + Count > Size()) FBytes.resize(static_cast<std::size_t>(FPosition + Count));
  std::memcpy(FBytes.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition += Count;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning: FPosition = Offset; break;
    case TSeekOrigin::soCurrent: FPosition += Offset; break;
    case TSeekOrigin::soEnd: FPosition = Size() + Offset; break;
  }
  // The position is held at 0 from below but may lie past the end; the stream grows at the next
  // write, not here.
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  FBytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(NewSize, 0)));
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FBytes.clear();
  FPosition = 0;
}

TFileStream::TFileStream(const std::string& FileName, TMode Mode) : FFileName(FileName) {
  // "w+b" empties an existing file or creates it, whereas "r+b" needs the file to exist.
  const char* mode = Mode == fmCreate ? "w+b" : Mode == fmOpenRead ? "rb" : "r+b";
  FFile = std::fopen(FileName.c_str(), mode);
  // Once construction succeeds FFile is not null, which the other methods rely on without testing.
  if (FFile == nullptr)
    throw EStreamError((Mode == fmCreate ? "Cannot create file \"" : "Cannot open file \"") + FileName +
                       "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
  if (FFile != nullptr) std::fclose(FFile);
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
  if (Count <= 0) return 0;
  // A short count can mean the end of the file or a read error.
  return static_cast<std::int64_t>(std::fread(Buffer, 1, static_cast<std::size_t>(Count), FFile));
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0) return 0;
  return static_cast<std::int64_t>(std::fwrite(Buffer, 1, static_cast<std::size_t>(Count), FFile));
}

// On a file open for both, C requires a seek or flush when switching from writing to reading.
// Position also counts as one, since it seeks by 0.
std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  if (std::fseek(FFile, static_cast<long>(Offset), whence) != 0) throw EStreamError("Stream seek error");
  return static_cast<std::int64_t>(std::ftell(FFile));
}

void TFileStream::SetSize(std::int64_t NewSize) {
  // Bytes still in the C buffer must reach the file before the descriptor is resized, or they
  // could be written after the cut.
  std::fflush(FFile);
  if (::ftruncate(::fileno(FFile), static_cast<off_t>(NewSize)) != 0) throw EStreamError("Stream size error");
  // Pulls the position back to the new end, so the next write leaves no gap.
  if (Position() > NewSize) Seek(NewSize, TSeekOrigin::soBeginning);
}

}  // namespace platform
