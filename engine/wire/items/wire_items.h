// The items of a request or a reply: each a 32-bit length followed by that
// many bytes, numbers little-endian, texts without a length byte (the
// item's length is the text's). TItemReader reads them in order and
// refuses an item that is missing, too long for what it holds or runs past
// the end; TItemWriter appends them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rovida {

class TItemReader {
 public:
  explicit TItemReader(std::span<const std::uint8_t> Items) : FItems(Items) {}

  std::span<const std::uint8_t> Next();
  // An item of exactly Size bytes.
  std::span<const std::uint8_t> Next(std::size_t Size);
  // Copies an item of exactly Size bytes into Data.
  void Read(void* Data, std::size_t Size);
  bool Bool() { return Byte() != 0; }
  std::uint8_t Byte();
  std::uint16_t Word();
  std::int32_t Int32();
  std::int64_t Int64();
  double Double();
  // Texts of engine names and messages: at most 255 bytes.
  std::string Text();
  // A 32-bit count followed by that many texts.
  std::vector<std::string> TextList();
  bool AtEnd() const noexcept { return FPos >= FItems.size(); }

 private:
  std::span<const std::uint8_t> FItems;
  std::size_t FPos = 0;
};

class TItemWriter {
 public:
  void Add(const void* Data, std::size_t Size);
  void Add(std::span<const std::uint8_t> Data) { Add(Data.data(), Data.size()); }
  void Bool(bool Value) { Byte(Value ? 1 : 0); }
  void Byte(std::uint8_t Value) { Add(&Value, 1); }
  void Word(std::uint16_t Value);
  void Int32(std::int32_t Value);
  void Int64(std::int64_t Value);
  void Double(double Value);
  void Text(const std::string& Value);
  void TextList(const std::vector<std::string>& Values);

  const std::vector<std::uint8_t>& Bytes() const noexcept { return FBytes; }
  std::vector<std::uint8_t>& Bytes() noexcept { return FBytes; }

 private:
  std::vector<std::uint8_t> FBytes;
};

}  // namespace rovida
