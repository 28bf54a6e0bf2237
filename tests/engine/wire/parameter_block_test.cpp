// The parameter block of remote procedures and statements: its items as
// they travel (count, 768-byte descriptions, slots, BLOB bytes), read back
// into this process's layout, and blocks that do not fit refused.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/storage/field_definition.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/wire_frame.h"
#include "tests/support/engine_error_code.h"

namespace {

using namespace rovida;
using namespace rovida::wire;
using rovida::testing_support::ErrorCodeOf;

// Items follow the header: total size at 16, compression byte at 20, code at 21 and the size of
// the item area at 23, four bytes long.
constexpr std::int32_t kItemsStart = 27;

TFieldDefinition Definition(std::int16_t Num, const std::string& Name, std::uint8_t Type, std::uint16_t Size,
                            std::uint16_t Offset, std::uint8_t SubType = 0) {
  TFieldDefinition d;
  d.FieldNum = Num;
  d.FieldName = Name;
  d.DataType = Type;
  d.SubType = SubType;
  d.DataSize = Size;
  d.Offset = Offset;
  return d;
}

// Three parameters in this process's layout: an integer 0x01020304, a
// null text, and a memo of BlobSize bytes.
struct TSample {
  std::vector<TFieldDefinition> Definitions;
  std::vector<std::uint8_t> Values;
  // The third slot of Values holds the address of these bytes, so Blob must not be resized after
  // construction, and a copied sample would still point at the original's bytes.
  std::vector<std::uint8_t> Blob;

  explicit TSample(std::size_t BlobSize) {
    // Each offset is the one before plus its size plus the flag byte: 0, then 0 + 4 + 1 = 5, then
    // 5 + 11 + 1 = 17.
    Definitions.push_back(Definition(1, "Qty", kDataTypeInteger, 4, 0));
    Definitions.push_back(Definition(2, "Note", kDataTypeString, 11, 5));
    Definitions.push_back(Definition(3, "Body", kDataTypeBlob, kLocalBlobValueSize, 17, kSubTypeMemo));
    // The filler makes bytes that nobody set easy to tell from zeros.
    Values.assign(17 + kLocalBlobValueSize + 1u, 0xEE);
    Values[0] = 1;
    PutLittleEndian<std::int32_t>(Values.data() + 1, 0x01020304);
    Values[5] = 0;  // null: the value part is whatever it is
    Blob.resize(BlobSize);
    // The pattern starts 0, 31, 62 and repeats only after 251 bytes, so a shifted or shortened
    // BLOB does not compare equal.
    for (std::size_t i = 0; i < Blob.size(); ++i) Blob[i] = static_cast<std::uint8_t>(i * 31 % 251);
    Values[17] = 1;
    const auto length = static_cast<std::int32_t>(Blob.size());
    const std::uint8_t* address = Blob.data();
    // The length goes to 17 + 1 and the address to 17 + 5, unaligned places that need memcpy.
    std::memcpy(Values.data() + 18, &length, sizeof length);
    std::memcpy(Values.data() + 22, &address, sizeof address);
  }
  // The result points into this sample, which has to outlive it.
  std::vector<const TFieldDefinition*> Pointers() const {
    std::vector<const TFieldDefinition*> p;
    for (const TFieldDefinition& d : Definitions) p.push_back(&d);
    return p;
  }
};

// The frame as the peer reads it.
TWireFrame Sent(const std::function<void(TWireFrame&)>& PackItems) {
  TWireFrame out;
  out.BeginPack(1251);
  PackItems(out);
  out.EndPack({});
  TWireFrame in;
  in.Reserve(out.TotalSize());
  std::memcpy(in.Buffer(), out.Buffer(), static_cast<std::size_t>(out.TotalSize()));
  // The header is checked here, so callers can go straight to the items; a refusal they expect
  // must come from the items themselves.
  in.BeginUnpack(nullptr);
  return in;
}

// The items of an uncompressed frame, walked over its raw bytes.
std::vector<std::vector<std::uint8_t>> RawItems(const TWireFrame& Frame) {
  std::vector<std::vector<std::uint8_t>> items;
  const std::uint8_t* b = Frame.Buffer();
  const std::int32_t end = kItemsStart + GetLittleEndian<std::int32_t>(b + 23);
  // The end comes from the size at byte 23 and not from the total size, so the padding after the
  // last item is not taken for an item. A 2-byte count fills 27 to 32, and the next item starts at
  // 33.
  for (std::int32_t at = kItemsStart; at < end;) {
    const std::int32_t size = GetLittleEndian<std::int32_t>(b + at);
    items.emplace_back(b + at + 4, b + at + 4 + size);
    at += 4 + size;
  }
  return items;
}

TEST(ParameterBlock, ItemsAsTheyTravel) {
  // 100000 is 0x000186A0, a length whose bytes differ, so a wrong byte order would show in the
  // slot.
  const TSample sample(100000);
  const auto pointers = sample.Pointers();
  const TWireFrame frame = Sent([&](TWireFrame& F) { PackParameters(F, pointers, sample.Values.data()); });
  const auto items = RawItems(frame);
  // One count, three descriptions, three slots and one item of BLOB bytes; the null text adds no
  // item of its own.
  ASSERT_EQ(items.size(), 1u + 3u + 3u + 1u);
  EXPECT_EQ(items[0], (std::vector<std::uint8_t>{3, 0}));
  struct Expected {
    std::uint16_t DataSize, Offset;
  } described[] = {{4, 0}, {11, 5}, {8, 17}};  // a BLOB's value is 8 bytes on the wire
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(items[1 + i].size(), kFieldDefinitionSize);
    const TFieldDefinition d = ReadFieldDefinition(TFieldDefinitionBytes(items[1 + i].data(), kFieldDefinitionSize));
    EXPECT_EQ(d.FieldNum, i + 1);
    // The sample describes the BLOB with this process's size, and PackParameters has to write the
    // wire's size in its place.
    EXPECT_EQ(d.DataSize, described[i].DataSize) << i;
    EXPECT_EQ(d.Offset, described[i].Offset) << i;
  }
  EXPECT_EQ(items[4], (std::vector<std::uint8_t>{1, 4, 3, 2, 1}));
  // A null text still travels at full width, flag plus 11 bytes. Only its flag is checked, as the
  // value part has no meaning.
  EXPECT_EQ(items[5].size(), 12u);
  EXPECT_EQ(items[5][0], 0);
  // The BLOB: a 9-byte slot (flag, length 100000, no address) and its bytes.
  EXPECT_EQ(items[6], (std::vector<std::uint8_t>{1, 0xA0, 0x86, 0x01, 0x00, 0, 0, 0, 0}));
  EXPECT_EQ(items[7], sample.Blob);
}

TEST(ParameterBlock, ReadBackInThisProcesssLayout) {
  const TSample sample(3000);
  const auto pointers = sample.Pointers();
  TWireFrame frame = Sent([&](TWireFrame& F) { PackParameters(F, pointers, sample.Values.data()); });
  const TParameterBlock block = UnpackParameters(frame);
  EXPECT_TRUE(frame.AtEnd());
  ASSERT_EQ(block.Count(), 3);
  EXPECT_EQ(block.Definitions[1].FieldName, "Note");
  EXPECT_EQ(block.Definitions[2].DataSize, kLocalBlobValueSize);
  EXPECT_EQ(block.Definitions[2].Offset, 17);
  // The 9-byte BLOB slot of the wire has to widen again to this process's slot.
  ASSERT_EQ(block.Values.size(), sample.Values.size());
  // Five bytes cover the integer's slot alone. The BLOB slot cannot be compared this way, since
  // its address differs.
  EXPECT_EQ(std::memcmp(block.Values.data(), sample.Values.data(), 5), 0);
  EXPECT_EQ(block.Values[5], 0);
  const std::uint8_t* slot = block.Values.data() + 17;
  std::int32_t length = 0;
  const std::uint8_t* address = nullptr;
  std::memcpy(&length, slot + 1, sizeof length);
  std::memcpy(&address, slot + 5, sizeof address);
  EXPECT_EQ(slot[0], 1);
  ASSERT_EQ(length, 3000);
  ASSERT_EQ(block.BlobBuffers.size(), 1u);
  // The address must be that of the block's own buffer, neither the sender's nor the zeros that
  // travelled.
  EXPECT_EQ(address, block.BlobBuffers[0].data());
  EXPECT_EQ(std::vector<std::uint8_t>(address, address + length), sample.Blob);

  // No parameters: a count of 0 and nothing else.
  TWireFrame empty = Sent([](TWireFrame& F) { PackParameters(F, {}, nullptr); });
  const TParameterBlock none = UnpackParameters(empty);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.ValueBuffer(), nullptr);
  EXPECT_TRUE(empty.AtEnd());
}

TEST(ParameterBlock, BlocksThatDoNotFitAreRefused) {
  std::array<std::uint8_t, kFieldDefinitionSize> integer{}, blob{}, misplaced{};
  WriteFieldDefinition(Definition(1, "A", kDataTypeInteger, 4, 0), integer);
  // The integer's slot takes bytes 0 to 4, so the second slot must start at 5. This one does,
  // while the next definition claims 9.
  WriteFieldDefinition(Definition(2, "B", kDataTypeBlob, 8, 5), blob);
  WriteFieldDefinition(Definition(2, "B", kDataTypeInteger, 4, 9), misplaced);
  const std::uint8_t slot[] = {1, 7, 0, 0, 0};
  // Flag 1, length 3 and four zero bytes where an address would be.
  const std::uint8_t blobSlot[] = {1, 3, 0, 0, 0, 0, 0, 0, 0};
  const auto item = [](TWireFrame& F, const void* P, std::size_t N) { F.Pack(P, static_cast<std::int32_t>(N)); };
  struct Case {
    const char* What;
    std::function<void(TWireFrame&)> Items;
  } cases[] = {
      {"more than 1024 parameters", [](TWireFrame& F) { F.PackInt16(1025); }},
      {"a one-byte count", [](TWireFrame& F) { F.PackByte(1); }},
      {"a short description",
       [&](TWireFrame& F) {
         F.PackInt16(1);
         // One byte less than a description's 768.
         item(F, integer.data(), 767);
       }},
      {"offsets that do not follow one another",
       [&](TWireFrame& F) {
         F.PackInt16(2);
         item(F, integer.data(), integer.size());
         item(F, misplaced.data(), misplaced.size());
       }},
      {"a slot shorter than its definition",
       [&](TWireFrame& F) {
         F.PackInt16(1);
         item(F, integer.data(), integer.size());
         // An integer needs 5 bytes, its flag and 4 of value; this slot brings 4.
         item(F, slot, 4);
       }},
      {"a missing slot",
       [&](TWireFrame& F) {
         F.PackInt16(1);
         item(F, integer.data(), integer.size());
       }},
      {"BLOB bytes of another length than the slot's",
       [&](TWireFrame& F) {
         // The items come in their fixed order and each fits its definition, except that the slot
         // says 3 bytes and 4 follow.
         F.PackInt16(2);
         item(F, integer.data(), integer.size());
         item(F, blob.data(), blob.size());
         item(F, slot, sizeof slot);
         item(F, blobSlot, sizeof blobSlot);
         item(F, "abcd", 4);
       }},
  };
  for (const Case& c : cases) {
    TWireFrame frame = Sent(c.Items);
    // Sent has already accepted the frame outside this check, so the error comes from
    // UnpackParameters.
    EXPECT_EQ(ErrorCodeOf([&] { UnpackParameters(frame); }), ROVIDA_UNCOMPRESS) << c.What;
  }
  // The well-formed version of the last case reads.
  TWireFrame good = Sent([&](TWireFrame& F) {
    F.PackInt16(2);
    item(F, integer.data(), integer.size());
    item(F, blob.data(), blob.size());
    item(F, slot, sizeof slot);
    item(F, blobSlot, sizeof blobSlot);
    item(F, "abc", 3);
  });
  EXPECT_EQ(UnpackParameters(good).BlobBuffers.at(0), (std::vector<std::uint8_t>{'a', 'b', 'c'}));

  // Too many parameters are refused before anything is packed.
  std::vector<TFieldDefinition> many(1025, Definition(1, "P", kDataTypeBoolean, 1, 0));
  std::vector<const TFieldDefinition*> pointers;
  for (const TFieldDefinition& d : many) pointers.push_back(&d);
  TWireFrame frame;
  frame.BeginPack(1251);
  // Two bytes for each of the 1025 parameters, a flag and a one-byte value.
  std::vector<std::uint8_t> values(2050, 0);
  // The packing side reports a bad request by the caller, a different code from the one for a
  // block that arrives malformed.
  EXPECT_EQ(ErrorCodeOf([&] { PackParameters(frame, pointers, values.data()); }), ROVIDA_REMOTEINVREQUEST);
}

}  // namespace
