// TStream: a sequence of bytes with a position; TMemoryStream holds them in
// memory, TFileStream in a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

enum class TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;
  // Bytes moved, fewer than Count at the end.
  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  // The new position.
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t NewSize) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t Value) { Seek(Value, TSeekOrigin::soBeginning); }
  // As Read and Write, raising when fewer bytes moved.
  void ReadBuffer(void* Buffer, std::int64_t Count);
  void WriteBuffer(const void* Buffer, std::int64_t Count);
  // Count bytes of Source from its position (0: all of it from the start).
  std::int64_t CopyFrom(TStream& Source, std::int64_t Count);
  // The whole stream, from position 0.
  std::vector<std::uint8_t> ReadAll();
};

class EStreamError : public std::runtime_error {
 public:
  explicit EStreamError(const std::string& Message) : std::runtime_error(Message) {}
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> Bytes) : FBytes(std::move(Bytes)) {}
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(FBytes.size()); }
  void SetSize(std::int64_t NewSize) override;
  void Clear();
  const std::vector<std::uint8_t>& Bytes() const noexcept { return FBytes; }

 private:
  std::vector<std::uint8_t> FBytes;
  std::int64_t FPosition = 0;
};

class TFileStream : public TStream {
 public:
  enum TMode { fmCreate, fmOpenRead, fmOpenReadWrite };
  // fmCreate makes the file anew; fmOpenRead lets others read it too.
  TFileStream(const std::string& FileName, TMode Mode);
  ~TFileStream() override;
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(std::int64_t NewSize) override;

 private:
  std::FILE* FFile = nullptr;
  std::string FFileName;
};

}  // namespace platform
