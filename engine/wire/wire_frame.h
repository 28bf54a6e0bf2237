// One frame of the wire protocol, in either direction: a 27-byte header
// (signature, total size, compression byte, request or result code,
// parameter size), the items, and padding to a multiple of 8. TWireFrame
// packs a frame from items and unpacks a received one back into items; the
// client and the server use it alike.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rovida::wire {

class TConnectionCipher;

inline constexpr std::int32_t kFrameHeaderSize = 27;
inline constexpr std::int32_t kSignatureSize = 16;
// Bytes 0 to 19 (signature and total size) always travel plain.
inline constexpr std::int32_t kPlainPrefixSize = 20;
// Buffers grow and are cut back in steps of this size.
inline constexpr std::int32_t kFrameBufferStep = 65536;
// The largest frame either side accepts, announced or after
// decompression; a larger one is refused as a broken frame.
inline constexpr std::int32_t kMaxFrameSize = 256 * 1024 * 1024;

// Engine versions as they travel: the version times 10,000.
inline constexpr std::int64_t kEngineVersion = 42900;   // 4.29
inline constexpr std::int32_t kEngineBuildNumber = 1;
inline constexpr std::int64_t kVersionLineColumn = 40900;   // error line and column
inline constexpr std::int64_t kVersionCompressionLevels = 41100;
inline constexpr std::int64_t kVersionBuildNumber = 42300;

struct TFrameHeader {
  std::uint8_t Signature[kSignatureSize] = {};
  std::int32_t TotalSize = 0;     // whole frame as sent, padding included
  std::uint8_t Compression = 0;   // compression byte
  std::uint16_t Code = 0;         // request code, or result code of a reply
  std::int32_t ParamSize = 0;     // parameter area as sent
};

// The level a frame's items are compressed at: tiny ones not at all and
// small ones at level 1 when the peer knows compression levels (4.11 and
// later), else the configured level.
std::uint8_t ChooseCompressionLevel(std::int32_t ParamSize, std::uint8_t Configured,
                                    std::int64_t PeerVersion) noexcept;
// The compression byte for level Used of a sender configured at Configured.
std::uint8_t CompressionByte(std::uint8_t Used, std::uint8_t Configured) noexcept;
// Whether a frame with this compression byte carries compressed items.
bool IsCompressed(std::uint8_t Byte) noexcept;
// The sender's configured level as the byte tells it.
std::uint8_t ConfiguredLevel(std::uint8_t Byte) noexcept;

// How EndPack finishes a frame.
struct TPackOptions {
  std::uint8_t ConfiguredLevel = 0;  // the sender's compression setting, 0 to 9
  std::int64_t PeerVersion = kEngineVersion;
  // Compress at the configured level even when the byte announces level 1
  // (what the server does with its replies).
  bool CompressAtConfiguredLevel = false;
  // Encipher bytes 20 onwards; nullptr sends the frame plain.
  const TConnectionCipher* Cipher = nullptr;
};

class TWireFrame {
 public:
  TWireFrame();

  // --- building ----------------------------------------------------------

  // Starts a frame with the code (request code, or result code of a reply).
  void BeginPack(std::uint16_t Code);
  // Appends one item: a 32-bit length and the bytes.
  void Pack(const void* Data, std::int32_t Size);
  void Pack(std::span<const std::uint8_t> Data) { Pack(Data.data(), CheckedSize(Data.size())); }
  void PackBool(bool Value) { PackInt<std::uint8_t>(Value ? 1 : 0); }
  void PackByte(std::uint8_t Value) { PackInt<std::uint8_t>(Value); }
  void PackInt16(std::uint16_t Value) { PackInt<std::uint16_t>(Value); }
  void PackInt32(std::int32_t Value) { PackInt<std::int32_t>(Value); }
  void PackInt64(std::int64_t Value) { PackInt<std::int64_t>(Value); }
  void PackDouble(double Value);
  // An engine text: at most 255 bytes travel.
  void PackText(const std::string& Value);
  // A 32-bit count followed by that many texts.
  void PackTextList(const std::vector<std::string>& Values);
  // Appends items already laid out (another frame's PackedItems or
  // RemainingItems) as they are.
  void PackItems(std::span<const std::uint8_t> Items);
  // The items packed since BeginPack, before EndPack.
  std::span<const std::uint8_t> PackedItems() const noexcept {
    return {FBuffer.data() + kFrameHeaderSize, static_cast<std::size_t>(FPackPos - kFrameHeaderSize)};
  }
  // Compresses and enciphers as the options say and fills the header.
  void EndPack(const TPackOptions& Options);
  // Changes the code of a frame that is being packed.
  void SetCode(std::uint16_t Code) noexcept { FHeader.Code = Code; }

  // --- reading -----------------------------------------------------------

  // Takes the frame whose TotalSize bytes are in Buffer(): deciphers it
  // (when Cipher is given), reads the header, decompresses the items and
  // sets the read position after the header. A frame whose sizes do not
  // fit, or whose items do not decompress, raises 15002.
  void BeginUnpack(const TConnectionCipher* Cipher);
  // Copies the next item into Data, which holds Capacity bytes, and
  // returns its length. Raises 15002 when the frame has no further
  // complete item, or when the item is longer than Capacity.
  std::int32_t Unpack(void* Data, std::int32_t Capacity);
  // The next item in place (valid until the buffer changes).
  std::span<const std::uint8_t> UnpackSpan();
  // The next item, which must be exactly Size bytes long.
  std::span<const std::uint8_t> UnpackSpan(std::size_t Size);
  // Copies the next item, which must be exactly Size bytes long, to Data.
  void UnpackExact(void* Data, std::size_t Size);
  std::int32_t SkipUnpack() { return static_cast<std::int32_t>(UnpackSpan().size()); }
  bool UnpackBool() { return UnpackInt<std::uint8_t>() != 0; }
  std::uint8_t UnpackByte() { return UnpackInt<std::uint8_t>(); }
  std::uint16_t UnpackInt16() { return UnpackInt<std::uint16_t>(); }
  std::int32_t UnpackInt32() { return UnpackInt<std::int32_t>(); }
  std::int64_t UnpackInt64() { return UnpackInt<std::int64_t>(); }
  double UnpackDouble();
  // An engine text of at most 255 bytes; a longer item raises 15002.
  std::string UnpackText();
  // A 32-bit count followed by that many texts.
  std::vector<std::string> UnpackTextList();
  // A frame to read Items from (items laid out as a frame holds them,
  // already deciphered and decompressed), under Code.
  void LoadItems(std::uint16_t Code, std::span<const std::uint8_t> Items);
  // The items after the read position, in place.
  std::span<const std::uint8_t> RemainingItems() const noexcept {
    return {FBuffer.data() + FUnpackPos, static_cast<std::size_t>(RemainingSize())};
  }
  // Bytes of the frame after the read position, to the end of its items.
  std::int32_t RemainingSize() const noexcept { return FHeader.TotalSize - FUnpackPos; }
  bool AtEnd() const noexcept { return FUnpackPos >= FHeader.TotalSize; }

  // --- the raw frame -----------------------------------------------------

  const TFrameHeader& Header() const noexcept { return FHeader; }
  std::uint16_t Code() const noexcept { return FHeader.Code; }
  std::uint8_t* Buffer() noexcept { return FBuffer.data(); }
  const std::uint8_t* Buffer() const noexcept { return FBuffer.data(); }
  // The frame as it travels: TotalSize bytes after EndPack.
  std::int32_t TotalSize() const noexcept { return FHeader.TotalSize; }
  // Makes room for a frame of Size bytes (rounded up to 64 KB steps).
  void Reserve(std::int32_t Size);
  // The bytes the buffer holds now.
  std::int32_t BufferSize() const noexcept { return static_cast<std::int32_t>(FBuffer.size()); }
  // Cuts the buffer back to 64 KB between requests.
  void Shrink();

  // Copies of the whole frame state, for the round trips that interrupt a
  // frame being built (callbacks, a reconnect in the middle of a request).
  struct TSaved {
    TFrameHeader Header;
    std::vector<std::uint8_t> Buffer;
    std::int32_t PackPos = 0;
  };
  TSaved Save() const;
  void Restore(TSaved Saved);

 private:
  static std::int32_t CheckedSize(std::size_t Size);
  template <class T>
  void PackInt(T Value);
  template <class T>
  T UnpackInt();
  void Grow(std::int64_t Size);
  void WriteHeader();

  std::vector<std::uint8_t> FBuffer;
  TFrameHeader FHeader;
  std::int32_t FPackPos = kFrameHeaderSize;
  std::int32_t FUnpackPos = kFrameHeaderSize;
};

// Reads the header fields at the front of Bytes (at least 27 of them).
TFrameHeader ReadFrameHeader(const std::uint8_t* Bytes) noexcept;
void WriteFrameHeader(const TFrameHeader& Header, std::uint8_t* Bytes) noexcept;

// The signature this engine writes, and whether a received one is
// accepted (this engine's or the built-in default's).
void PutFrameSignature(std::uint8_t* Bytes);
bool IsAcceptedFrameSignature(const std::uint8_t* Bytes);

}  // namespace rovida::wire
