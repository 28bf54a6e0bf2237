#include "engine/wire/items/wire_items.h"

#include <cstring>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"

namespace rovida {

namespace {

[[noreturn]] void RaiseBadItem() { GetDataEngine().RaiseError(ROVIDA_UNCOMPRESS); }

template <class T>
T ReadNumber(TItemReader& Items) {
  T value{};
  Items.Read(&value, sizeof value);
  return value;
}

template <class T>
void AddNumber(TItemWriter& Items, T Value) {
  Items.Add(&Value, sizeof Value);
}

}  // namespace

std::span<const std::uint8_t> TItemReader::Next() {
  if (FItems.size() - FPos < 4) RaiseBadItem();
  std::uint32_t length = 0;
  std::memcpy(&length, FItems.data() + FPos, 4);
  if (length > FItems.size() - FPos - 4) RaiseBadItem();
  const auto item = FItems.subspan(FPos + 4, length);
  FPos += 4 + static_cast<std::size_t>(length);
  return item;
}

std::span<const std::uint8_t> TItemReader::Next(std::size_t Size) {
  const auto item = Next();
  if (item.size() != Size) RaiseBadItem();
  return item;
}

void TItemReader::Read(void* Data, std::size_t Size) {
  const auto item = Next(Size);
  if (Size > 0) std::memcpy(Data, item.data(), Size);
}

std::uint8_t TItemReader::Byte() { return ReadNumber<std::uint8_t>(*this); }
std::uint16_t TItemReader::Word() { return ReadNumber<std::uint16_t>(*this); }
std::int32_t TItemReader::Int32() { return ReadNumber<std::int32_t>(*this); }
std::int64_t TItemReader::Int64() { return ReadNumber<std::int64_t>(*this); }
double TItemReader::Double() { return ReadNumber<double>(*this); }

std::string TItemReader::Text() {
  const auto item = Next();
  if (item.size() > 255) RaiseBadItem();
  return std::string(reinterpret_cast<const char*>(item.data()), item.size());
}

std::vector<std::string> TItemReader::TextList() {
  const std::int32_t count = Int32();
  // Every text is at least its 4-byte length: a count beyond what the
  // frame can hold is refused before anything is allocated.
  if (count < 0 || static_cast<std::size_t>(count) > (FItems.size() - FPos) / 4) RaiseBadItem();
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) texts.push_back(Text());
  return texts;
}

void TItemWriter::Add(const void* Data, std::size_t Size) {
  const auto length = static_cast<std::uint32_t>(Size);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&length);
  FBytes.insert(FBytes.end(), bytes, bytes + 4);
  if (Size > 0) {
    const auto* data = static_cast<const std::uint8_t*>(Data);
    FBytes.insert(FBytes.end(), data, data + Size);
  }
}

void TItemWriter::Word(std::uint16_t Value) { AddNumber(*this, Value); }
void TItemWriter::Int32(std::int32_t Value) { AddNumber(*this, Value); }
void TItemWriter::Int64(std::int64_t Value) { AddNumber(*this, Value); }
void TItemWriter::Double(double Value) { AddNumber(*this, Value); }

void TItemWriter::Text(const std::string& Value) { Add(Value.data(), std::min<std::size_t>(Value.size(), 255)); }

void TItemWriter::TextList(const std::vector<std::string>& Values) {
  Int32(static_cast<std::int32_t>(Values.size()));
  for (const std::string& value : Values) Text(value);
}

}  // namespace rovida
