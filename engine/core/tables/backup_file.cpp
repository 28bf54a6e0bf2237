#include "engine/core/tables/backup_file.h"

#include <array>

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_signature.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/os/plain_file_name.h"

namespace rovida {

namespace {

constexpr std::size_t kMaxShortText = 255;

[[noreturn]] void RaiseBackupError(std::uint16_t Code, const TEngineFile& File) {
  ErrorContext context;
  context.table = File.ProperFileName();
  RaiseError(Code, context);
}

void AppendShortText(std::vector<std::uint8_t>& Bytes, const std::string& Text) {
  const std::size_t length = Text.size() < kMaxShortText ? Text.size() : kMaxShortText;
  Bytes.push_back(static_cast<std::uint8_t>(length));
  Bytes.insert(Bytes.end(), Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(length));
}

template <typename T>
void AppendInteger(std::vector<std::uint8_t>& Bytes, T Value) {
  std::uint8_t buffer[sizeof(T)];
  PutLittleEndian<T>(buffer, Value);
  Bytes.insert(Bytes.end(), buffer, buffer + sizeof(T));
}

void WriteBytes(TEngineFile& File, const std::vector<std::uint8_t>& Bytes) {
  File.Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
}

// A short read raises ROVIDA_READERR naming the file.
void ReadBytes(TEngineFile& File, void* Buffer, std::int32_t NumBytes) {
  if (NumBytes > 0) File.Read(Buffer, NumBytes, false);
}

template <typename T>
T ReadInteger(TEngineFile& File) {
  std::uint8_t buffer[sizeof(T)];
  ReadBytes(File, buffer, sizeof(T));
  return GetLittleEndian<T>(buffer);
}

std::string ReadShortText(TEngineFile& File) {
  const auto length = ReadInteger<std::uint8_t>(File);
  std::string text(length, '\0');
  ReadBytes(File, text.data(), length);
  return text;
}

std::int64_t RemainingBytes(TEngineFile& File) { return File.GetSize() - File.GetPos(); }

std::int64_t ReadFileSize(TEngineFile& File) {
  const auto size = ReadInteger<std::int64_t>(File);
  if (size < 0) RaiseBackupError(ROVIDA_READERR, File);
  return size;
}

std::string ReadStoredFileName(TEngineFile& File) {
  std::string name = ReadShortText(File);
  // A stored name becomes a path in the restore folder: it may not leave it.
  CheckPlainFileName(name);
  return name;
}

}  // namespace

void WriteBackupHeader(TEngineFile& File, const TBackupHeader& Header) {
  std::vector<std::uint8_t> bytes;
  const std::array<std::uint8_t, 16> signature = EngineSignatureBytes();
  bytes.insert(bytes.end(), signature.begin(), signature.end());
  AppendInteger<std::int64_t>(bytes, Header.Version);
  std::uint8_t date[8];
  PutLittleEndianDouble(date, Header.BackupDate);
  bytes.insert(bytes.end(), date, date + 8);
  AppendShortText(bytes, Header.Description);
  AppendInteger<std::int32_t>(bytes, static_cast<std::int32_t>(Header.TableNames.size()));
  for (const std::string& name : Header.TableNames) AppendShortText(bytes, name);
  WriteBytes(File, bytes);
}

void ReadBackupHeader(TEngineFile& File, TBackupHeader& Header) {
  std::array<std::uint8_t, 16> signature{};
  ReadBytes(File, signature.data(), 16);
  if (!IsAcceptedFileSignature(signature)) RaiseBackupError(ROVIDA_BADSIGNATURE, File);
  Header.Version = ReadInteger<std::int64_t>(File);
  std::uint8_t date[8];
  ReadBytes(File, date, 8);
  Header.BackupDate = GetLittleEndianDouble(date);
  Header.Description = ReadShortText(File);
  const auto count = ReadInteger<std::int32_t>(File);
  // Each name takes at least its length byte.
  if (count < 0 || count > RemainingBytes(File)) RaiseBackupError(ROVIDA_READERR, File);
  Header.TableNames.clear();
  Header.TableNames.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) Header.TableNames.push_back(ReadShortText(File));
}

void WriteBackupDataEntry(TEngineFile& File, const TBackupFileEntry& Entry,
                          std::int32_t BlobFieldCount) {
  std::vector<std::uint8_t> bytes;
  AppendShortText(bytes, Entry.FileName);
  AppendInteger<std::int32_t>(bytes, BlobFieldCount);
  AppendInteger<std::int64_t>(bytes, Entry.FileSize);
  WriteBytes(File, bytes);
}

void WriteBackupFileEntry(TEngineFile& File, const TBackupFileEntry& Entry) {
  std::vector<std::uint8_t> bytes;
  AppendShortText(bytes, Entry.FileName);
  AppendInteger<std::int64_t>(bytes, Entry.FileSize);
  WriteBytes(File, bytes);
}

void ReadBackupDataEntry(TEngineFile& File, TBackupFileEntry& Entry,
                         std::int32_t& BlobFieldCount) {
  Entry.FileName = ReadStoredFileName(File);
  BlobFieldCount = ReadInteger<std::int32_t>(File);
  if (BlobFieldCount < 0) RaiseBackupError(ROVIDA_READERR, File);
  Entry.FileSize = ReadFileSize(File);
}

void ReadBackupFileEntry(TEngineFile& File, TBackupFileEntry& Entry) {
  Entry.FileName = ReadStoredFileName(File);
  Entry.FileSize = ReadFileSize(File);
}

}  // namespace rovida
