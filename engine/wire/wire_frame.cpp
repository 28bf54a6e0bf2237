#include "engine/wire/wire_frame.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/engine_signature.h"
#include "engine/wire/connection_cipher.h"

namespace rovida::wire {

namespace {

constexpr std::int32_t kMaxText = 255;

std::int32_t RoundUpTo8(std::int64_t Size) { return static_cast<std::int32_t>((Size + 7) / 8 * 8); }

[[noreturn]] void RaiseBadFrame() { RaiseError(ROVIDA_UNCOMPRESS); }

// Inflates one zlib stream, refusing output beyond Limit bytes.
std::vector<std::uint8_t> InflateBounded(const std::uint8_t* In, std::int32_t InSize, std::int32_t Limit) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) RaiseBadFrame();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::min<std::int64_t>(
      Limit, std::max<std::int64_t>(4096, static_cast<std::int64_t>(InSize) * 4))));
  z.next_in = const_cast<Bytef*>(In);
  z.avail_in = static_cast<uInt>(InSize);
  int rc = Z_OK;
  std::size_t produced = 0;
  while (true) {
    if (produced == out.size()) {
      if (out.size() >= static_cast<std::size_t>(Limit)) break;
      out.resize(std::min<std::size_t>(out.size() * 2, static_cast<std::size_t>(Limit)));
    }
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(out.size() - produced);
    rc = inflate(&z, Z_NO_FLUSH);
    produced = out.size() - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) RaiseBadFrame();
  out.resize(produced);
  return out;
}

std::vector<std::uint8_t> Deflate(const std::uint8_t* In, std::int32_t InSize, std::uint8_t Level) {
  TEngineBuffer out;
  std::int32_t outBytes = 0;
  GetDataEngine().Compress(In, InSize, Level, out, outBytes);
  return std::vector<std::uint8_t>(out.get(), out.get() + outBytes);
}

}  // namespace

std::uint8_t ChooseCompressionLevel(std::int32_t ParamSize, std::uint8_t Configured,
                                    std::int64_t PeerVersion) noexcept {
  if (PeerVersion >= kVersionCompressionLevels && Configured != 0) {
    if (ParamSize <= 16) return 0;
    if (ParamSize <= 1024) return 1;
  }
  return Configured;
}

std::uint8_t CompressionByte(std::uint8_t Used, std::uint8_t Configured) noexcept {
  return Used == Configured ? Used : static_cast<std::uint8_t>(Used + 10 * Configured);
}

bool IsCompressed(std::uint8_t Byte) noexcept {
  return (Byte >= 1 && Byte <= 9) || (Byte >= 10 && Byte % 10 != 0);
}

std::uint8_t ConfiguredLevel(std::uint8_t Byte) noexcept {
  return Byte < 10 ? Byte : static_cast<std::uint8_t>(Byte / 10);
}

TFrameHeader ReadFrameHeader(const std::uint8_t* Bytes) noexcept {
  TFrameHeader h;
  std::memcpy(h.Signature, Bytes, kSignatureSize);
  h.TotalSize = GetLittleEndian<std::int32_t>(Bytes + 16);
  h.Compression = Bytes[20];
  h.Code = GetLittleEndian<std::uint16_t>(Bytes + 21);
  h.ParamSize = GetLittleEndian<std::int32_t>(Bytes + 23);
  return h;
}

void WriteFrameHeader(const TFrameHeader& Header, std::uint8_t* Bytes) noexcept {
  std::memcpy(Bytes, Header.Signature, kSignatureSize);
  PutLittleEndian<std::int32_t>(Bytes + 16, Header.TotalSize);
  Bytes[20] = Header.Compression;
  PutLittleEndian<std::uint16_t>(Bytes + 21, Header.Code);
  PutLittleEndian<std::int32_t>(Bytes + 23, Header.ParamSize);
}

void PutFrameSignature(std::uint8_t* Bytes) {
  const auto signature = EngineSignatureBytes();
  std::memcpy(Bytes, signature.data(), signature.size());
}

bool IsAcceptedFrameSignature(const std::uint8_t* Bytes) {
  std::array<std::uint8_t, 16> stored{};
  std::memcpy(stored.data(), Bytes, stored.size());
  return IsAcceptedFileSignature(stored);
}

TWireFrame::TWireFrame() : FBuffer(kFrameBufferStep, 0) {}

void TWireFrame::Grow(std::int64_t Size) {
  if (Size > kMaxFrameSize) RaiseError(ROVIDA_COMPRESS);
  if (Size <= static_cast<std::int64_t>(FBuffer.size())) return;
  const std::int64_t rounded = (Size + kFrameBufferStep - 1) / kFrameBufferStep * kFrameBufferStep;
  FBuffer.resize(static_cast<std::size_t>(rounded), 0);
}

void TWireFrame::Reserve(std::int32_t Size) { Grow(Size); }

void TWireFrame::Shrink() {
  FBuffer.resize(kFrameBufferStep);
  FBuffer.shrink_to_fit();
}

void TWireFrame::BeginPack(std::uint16_t Code) {
  FHeader = TFrameHeader{};
  FHeader.Code = Code;
  FPackPos = kFrameHeaderSize;
  Grow(kFrameHeaderSize);
}

void TWireFrame::Pack(const void* Data, std::int32_t Size) {
  if (Size < 0) RaiseError(ROVIDA_COMPRESS);
  Grow(static_cast<std::int64_t>(FPackPos) + Size + 4);
  PutLittleEndian<std::int32_t>(FBuffer.data() + FPackPos, Size);
  if (Size > 0) std::memcpy(FBuffer.data() + FPackPos + 4, Data, static_cast<std::size_t>(Size));
  FPackPos += Size + 4;
  FHeader.ParamSize += Size + 4;
}

template <class T>
void TWireFrame::PackInt(T Value) {
  std::uint8_t bytes[sizeof(T)];
  PutLittleEndian<T>(bytes, Value);
  Pack(bytes, sizeof(T));
}

void TWireFrame::PackDouble(double Value) {
  std::uint8_t bytes[8];
  PutLittleEndianDouble(bytes, Value);
  Pack(bytes, 8);
}

void TWireFrame::PackText(const std::string& Value) {
  Pack(Value.data(), static_cast<std::int32_t>(std::min<std::size_t>(Value.size(), kMaxText)));
}

void TWireFrame::PackTextList(const std::vector<std::string>& Values) {
  PackInt32(static_cast<std::int32_t>(Values.size()));
  for (const std::string& value : Values) PackText(value);
}

void TWireFrame::PackItems(std::span<const std::uint8_t> Items) {
  const std::int32_t size = CheckedSize(Items.size());
  Grow(static_cast<std::int64_t>(FPackPos) + size);
  if (size > 0) std::memcpy(FBuffer.data() + FPackPos, Items.data(), Items.size());
  FPackPos += size;
  FHeader.ParamSize += size;
}

std::int32_t TWireFrame::CheckedSize(std::size_t Size) {
  if (Size > static_cast<std::size_t>(kMaxFrameSize)) RaiseError(ROVIDA_COMPRESS);
  return static_cast<std::int32_t>(Size);
}

void TWireFrame::EndPack(const TPackOptions& Options) {
  const std::uint8_t level =
      ChooseCompressionLevel(FHeader.ParamSize, Options.ConfiguredLevel, Options.PeerVersion);
  if (level != 0) {
    const std::uint8_t applied = Options.CompressAtConfiguredLevel ? Options.ConfiguredLevel : level;
    std::vector<std::uint8_t> compressed =
        Deflate(FBuffer.data() + kFrameHeaderSize, FHeader.ParamSize, applied);
    FHeader.ParamSize = static_cast<std::int32_t>(compressed.size());
    Grow(static_cast<std::int64_t>(kFrameHeaderSize) + FHeader.ParamSize + 8);
    std::memcpy(FBuffer.data() + kFrameHeaderSize, compressed.data(), compressed.size());
  }
  PutFrameSignature(FHeader.Signature);
  FHeader.Compression = CompressionByte(level, Options.ConfiguredLevel);
  FHeader.TotalSize = RoundUpTo8(static_cast<std::int64_t>(kFrameHeaderSize) + FHeader.ParamSize);
  Grow(FHeader.TotalSize);
  // The padding carries no meaning; zero it so frames are reproducible.
  const std::int32_t end = kFrameHeaderSize + FHeader.ParamSize;
  std::fill(FBuffer.begin() + end, FBuffer.begin() + FHeader.TotalSize, 0);
  WriteHeader();
  if (Options.Cipher != nullptr)
    Options.Cipher->Encrypt(FBuffer.data() + kPlainPrefixSize, FHeader.TotalSize - kPlainPrefixSize);
}

void TWireFrame::WriteHeader() { WriteFrameHeader(FHeader, FBuffer.data()); }

void TWireFrame::BeginUnpack(const TConnectionCipher* Cipher) {
  const std::int32_t total = GetLittleEndian<std::int32_t>(FBuffer.data() + 16);
  if (total < kFrameHeaderSize || total > kMaxFrameSize ||
      total > static_cast<std::int64_t>(FBuffer.size()))
    RaiseBadFrame();
  if (Cipher != nullptr) Cipher->Decrypt(FBuffer.data() + kPlainPrefixSize, total - kPlainPrefixSize);
  FHeader = ReadFrameHeader(FBuffer.data());
  if (FHeader.ParamSize < 0 || FHeader.ParamSize > total - kFrameHeaderSize) RaiseBadFrame();
  if (IsCompressed(FHeader.Compression)) {
    std::vector<std::uint8_t> plain = InflateBounded(FBuffer.data() + kFrameHeaderSize, FHeader.ParamSize,
                                                     kMaxFrameSize - kFrameHeaderSize);
    FHeader.ParamSize = static_cast<std::int32_t>(plain.size());
    Grow(static_cast<std::int64_t>(kFrameHeaderSize) + FHeader.ParamSize);
    std::memcpy(FBuffer.data() + kFrameHeaderSize, plain.data(), plain.size());
  }
  // From here on the padding is no longer readable as items.
  FHeader.TotalSize = kFrameHeaderSize + FHeader.ParamSize;
  WriteHeader();
  FUnpackPos = kFrameHeaderSize;
}

std::span<const std::uint8_t> TWireFrame::UnpackSpan() {
  if (FHeader.TotalSize - FUnpackPos < 4) RaiseBadFrame();
  const std::int32_t size = GetLittleEndian<std::int32_t>(FBuffer.data() + FUnpackPos);
  if (size < 0 || size > FHeader.TotalSize - FUnpackPos - 4) RaiseBadFrame();
  const std::uint8_t* at = FBuffer.data() + FUnpackPos + 4;
  FUnpackPos += size + 4;
  return {at, static_cast<std::size_t>(size)};
}

std::span<const std::uint8_t> TWireFrame::UnpackSpan(std::size_t Size) {
  const std::int32_t before = FUnpackPos;
  const auto item = UnpackSpan();
  if (item.size() != Size) {
    FUnpackPos = before;
    RaiseBadFrame();
  }
  return item;
}

void TWireFrame::UnpackExact(void* Data, std::size_t Size) {
  const auto item = UnpackSpan(Size);
  if (Size > 0) std::memcpy(Data, item.data(), Size);
}

std::int32_t TWireFrame::Unpack(void* Data, std::int32_t Capacity) {
  const std::int32_t before = FUnpackPos;
  const auto item = UnpackSpan();
  if (static_cast<std::int64_t>(item.size()) > Capacity) {
    FUnpackPos = before;
    RaiseBadFrame();
  }
  if (!item.empty()) std::memcpy(Data, item.data(), item.size());
  return static_cast<std::int32_t>(item.size());
}

template <class T>
T TWireFrame::UnpackInt() {
  const std::int32_t before = FUnpackPos;
  const auto item = UnpackSpan();
  // A narrower item than the value is refused; a wider one is too, as the
  // peer and this side would read different values from it.
  if (item.size() != sizeof(T)) {
    FUnpackPos = before;
    RaiseBadFrame();
  }
  return GetLittleEndian<T>(item.data());
}

double TWireFrame::UnpackDouble() {
  const auto item = UnpackSpan();
  if (item.size() != 8) RaiseBadFrame();
  return GetLittleEndianDouble(item.data());
}

std::string TWireFrame::UnpackText() {
  const auto item = UnpackSpan();
  if (item.size() > kMaxText) RaiseBadFrame();
  return std::string(reinterpret_cast<const char*>(item.data()), item.size());
}

std::vector<std::string> TWireFrame::UnpackTextList() {
  const std::int32_t count = UnpackInt32();
  // Every text is at least its 4-byte length: a count beyond what the
  // frame can hold is refused before anything is allocated.
  if (count < 0 || count > RemainingSize() / 4) RaiseBadFrame();
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) texts.push_back(UnpackText());
  return texts;
}

void TWireFrame::LoadItems(std::uint16_t Code, std::span<const std::uint8_t> Items) {
  const std::int32_t size = CheckedSize(Items.size());
  Grow(static_cast<std::int64_t>(kFrameHeaderSize) + size);
  if (size > 0) std::memcpy(FBuffer.data() + kFrameHeaderSize, Items.data(), Items.size());
  FHeader = TFrameHeader{};
  FHeader.Code = Code;
  FHeader.ParamSize = size;
  FHeader.TotalSize = kFrameHeaderSize + size;
  FPackPos = FHeader.TotalSize;
  FUnpackPos = kFrameHeaderSize;
}

TWireFrame::TSaved TWireFrame::Save() const {
  TSaved saved;
  saved.Header = FHeader;
  const std::size_t used = static_cast<std::size_t>(std::max(FPackPos, FHeader.TotalSize));
  saved.Buffer.assign(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(std::min(used, FBuffer.size())));
  saved.PackPos = FPackPos;
  return saved;
}

void TWireFrame::Restore(TSaved Saved) {
  Grow(static_cast<std::int64_t>(Saved.Buffer.size()));
  std::copy(Saved.Buffer.begin(), Saved.Buffer.end(), FBuffer.begin());
  FHeader = Saved.Header;
  FPackPos = Saved.PackPos;
}

}  // namespace rovida::wire

namespace rovida::wire {

template void TWireFrame::PackInt<std::uint8_t>(std::uint8_t);
template void TWireFrame::PackInt<std::uint16_t>(std::uint16_t);
template void TWireFrame::PackInt<std::int32_t>(std::int32_t);
template void TWireFrame::PackInt<std::int64_t>(std::int64_t);
template std::uint8_t TWireFrame::UnpackInt<std::uint8_t>();
template std::uint16_t TWireFrame::UnpackInt<std::uint16_t>();
template std::int32_t TWireFrame::UnpackInt<std::int32_t>();
template std::int64_t TWireFrame::UnpackInt<std::int64_t>();

}  // namespace rovida::wire
