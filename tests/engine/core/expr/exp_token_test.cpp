/*
 * Tests the expression node TExpToken: its value buffer, arguments, copying, comparing and storage
 * form, and the packing of whole trees into one byte buffer. Small builders make constants, fields
 * and operators, which the tests join into trees, pack, and read back either at fixed positions or
 * by unpacking. The size sums rest on one figure: a packed node takes 111 bytes plus its literal,
 * field name and value. The later tests feed damaged bytes and very deep trees through the same
 * calls.
 */
#include "engine/core/expr/exp_token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/base/little_endian.h"

namespace rovida {
namespace {

// The data size counts a terminating zero, so "abc" takes 4 bytes. Only the 3 letters are copied;
// the zero is there because a new value buffer starts zeroed. Literal is the text of the token and
// may differ from Value.
TExpTokenPtr StringConst(const std::string& Literal, const std::string& Value) {
  auto node = std::make_unique<TExpToken>();
  node->FTokenType = etCONST;
  node->FTokenLiteral = Literal;
  node->FDataType = 1;
  node->SetDataSize(static_cast<std::int32_t>(Value.size()) + 1);
  std::memcpy(node->Value(), Value.data(), Value.size());
  return node;
}

// The name goes into both the literal and the field name, so it counts twice in the packed size:
// "a" packs to 111 + 1 + 1 bytes.
TExpTokenPtr Field(const std::string& Name) {
  auto node = std::make_unique<TExpToken>();
  node->FTokenType = etFIELD;
  node->FTokenLiteral = Name;
  node->FFieldName = Name;
  return node;
}

// The value is 4 bytes, least significant first, whatever the platform. The literal is its decimal
// text, so 1 packs to 111 + 1 + 4 bytes.
TExpTokenPtr IntConst(std::int32_t Value) {
  auto node = std::make_unique<TExpToken>();
  node->FTokenType = etCONST;
  node->FTokenLiteral = std::to_string(Value);
  node->FDataType = 6;
  node->SetDataSize(4);
  PutLittleEndian<std::int32_t>(node->Value(), Value);
  return node;
}

// Takes ownership of both operands; the caller's pointers are empty afterwards.
TExpTokenPtr Binary(TExpOperator Op, const std::string& Literal, TExpTokenPtr L, TExpTokenPtr R) {
  auto node = std::make_unique<TExpToken>();
  node->FTokenType = etBINARY;
  node->FTokenOperator = Op;
  node->FTokenLiteral = Literal;
  node->SetLeftExpToken(std::move(L));
  node->SetRightExpToken(std::move(R));
  return node;
}

// Reads the 32-bit word at any byte position, aligned or not. Pos + 4 must not exceed the buffer
// size, as nothing is checked here.
std::int32_t Word(const std::vector<std::uint8_t>& B, std::size_t Pos) {
  return GetLittleEndian<std::int32_t>(B.data() + Pos);
}

// The buffer has at least 1024 bytes and grows to the exact size above that, so 2000 gives 2000
// and 10 falls back to 1024. Going from a nonzero size to 0 drops the buffer altogether, while
// setting 0 on a fresh node changes nothing.
TEST(ExpTokenValueBuffer, FollowsTheSizeRule) {
  TExpToken node;
  EXPECT_EQ(node.ValueBufferSize(), 1024);
  EXPECT_EQ(node.DataSize(), 0);
  node.SetDataSize(0);  // same size: the fresh buffer stays
  EXPECT_EQ(node.ValueBufferSize(), 1024);
  node.SetDataSize(2000);
  EXPECT_EQ(node.ValueBufferSize(), 2000);
  node.SetDataSize(10);
  EXPECT_EQ(node.ValueBufferSize(), 1024);
  node.SetDataSize(0);
  EXPECT_EQ(node.ValueBufferSize(), 0);
  EXPECT_EQ(node.Value(), nullptr);
  // The node has no buffer at this point, so asking for 4 bytes must allocate a new one, again
  // filled with zeros.
  node.SetDataSize(4);
  ASSERT_EQ(node.ValueBufferSize(), 1024);
  EXPECT_EQ(node.Value()[0], 0);
}

// The thread hands a freed node's buffer to the next node it makes: the new
// node still starts with a buffer of zeros, and so does one grown or cut
// back to the rule's size, whatever the nodes before left in theirs.
TEST(ExpTokenValueBuffer, ReusedMemoryStartsAsZeros) {
  const struct {
    std::int32_t Size;  // the size the nodes before grow to and fill
    std::int32_t Next;  // the size the next node asks for
  } cases[] = {{0, 0}, {1024, 1024}, {2000, 10}, {2000, 2000}, {3000, 2000}};
  for (const auto& k : cases) {
    // The second round starts with whatever memory the first one left for reuse.
    for (int round = 0; round < 2; ++round) {
      std::vector<TExpTokenPtr> before;
      for (int i = 0; i < 12; ++i) {
        auto node = std::make_unique<TExpToken>();
        if (k.Size > 0) node->SetDataSize(k.Size);
        // Fills the whole buffer and not just the data size, so that any byte carried over to a
        // later node shows as 0xA5.
        std::memset(node->Value(), 0xA5, static_cast<std::size_t>(node->ValueBufferSize()));
        before.push_back(std::move(node));
      }
      // The nodes must be freed before the next ones are made, or there would be no used memory to
      // hand on.
      before.clear();
      for (int i = 0; i < 12; ++i) {
        TExpToken node;
        if (k.Next > 0) node.SetDataSize(k.Next);
        const std::uint8_t* value = node.Value();
        ASSERT_NE(value, nullptr);
        const auto size = static_cast<std::size_t>(node.ValueBufferSize());
        // A request for 10 expects 1024 bytes, one for 2000 expects 2000, and no request leaves
        // the starting 1024.
        EXPECT_EQ(size, static_cast<std::size_t>(std::max(k.Next, 1024))) << k.Size << " " << k.Next;
        for (std::size_t b = 0; b < size; ++b)
          ASSERT_EQ(value[b], 0) << "byte " << b << " after " << k.Size << ", asking " << k.Next;
      }
    }
  }
}

// Setting index 5 on an empty list makes it 6 long, with null in places 0 to 4. Reading past the
// end gives null too, so a null result does not tell a gap from a missing place.
TEST(ExpTokenArguments, GetAndSetByIndex) {
  TExpToken node;
  EXPECT_EQ(node.GetArgument(0), nullptr);
  node.SetArgument(5, Field("x"));
  ASSERT_EQ(node.ArgumentCount(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(node.GetArgument(i), nullptr);
  EXPECT_EQ(node.GetArgument(5)->FFieldName, "x");
  EXPECT_EQ(node.GetArgument(6), nullptr);
}

TEST(ExpTokenCopy, CopiesNodeFieldsButNotPositions) {
  auto source = StringConst("'abc'", "abc");
  source->FLine = 3;
  source->FColumn = 7;
  source->FSourceAlias = "t";
  TExpToken copy;
  copy.Copy(*source);
  EXPECT_TRUE(copy.Compare(*source));
  EXPECT_EQ(copy.FTokenLiteral, "'abc'");
  EXPECT_EQ(copy.FLine, 0);
  EXPECT_EQ(copy.FColumn, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.Value())), "abc");
}

TEST(ExpTokenCompare, ConstantsCompareValuesAndNamesIgnoreCase) {
  // The literals differ but the values agree, which is enough for constants. The next line has it
  // the other way round and must fail.
  EXPECT_TRUE(StringConst("'a'", "abc")->Compare(*StringConst("'b'", "abc")));
  EXPECT_FALSE(StringConst("'a'", "abc")->Compare(*StringConst("'a'", "abd")));
  EXPECT_TRUE(Field("Name")->Compare(*Field("NAME")));
  EXPECT_FALSE(Field("Name")->Compare(*Field("Other")));
  auto null_a = IntConst(1);
  null_a->FIsNull = true;
  // Both nodes hold the value 1; the null flag alone makes them differ.
  EXPECT_FALSE(null_a->Compare(*IntConst(1)));
}

// The size is 111 fixed bytes, 5 for the literal 'abc' with its quotes and 4 for the value with
// its zero. Each item is a 4-byte length followed by that many bytes, so the literal fills bytes 0
// to 8 and the next item starts at 9.
TEST(ExpTokenPack, SingleStringConstantHasTheFixedLayout) {
  auto node = StringConst("'abc'", "abc");
  std::vector<std::uint8_t> buffer;
  EXPECT_EQ(node->GetTotalPackSize(), 120);
  ASSERT_EQ(PackExpTokens(node.get(), buffer), 120);
  ASSERT_EQ(buffer.size(), 120u);
  // Item by item: length word, then the bytes.
  EXPECT_EQ(Word(buffer, 0), 5);
  EXPECT_EQ(std::string(buffer.begin() + 4, buffer.begin() + 9), "'abc'");
  EXPECT_EQ(Word(buffer, 9), 1);
  EXPECT_EQ(buffer[13], etCONST);
  EXPECT_EQ(Word(buffer, 14), 1);
  EXPECT_EQ(buffer[18], eoNOTDEFINED);
  EXPECT_EQ(Word(buffer, 19), 1);                // optimise level
  // An empty name is a length word of 0 with nothing behind it, so the next item follows 4 bytes
  // later, at 28.
  EXPECT_EQ(Word(buffer, 24), 0);                // field name, empty
  EXPECT_EQ(Word(buffer, 28), 2);                // field number
  EXPECT_EQ(Word(buffer, 34), 4);                // data size item
  EXPECT_EQ(Word(buffer, 38), 4);                // the size itself
  EXPECT_EQ(Word(buffer, 42), 4);                // value item
  EXPECT_EQ(std::memcmp(buffer.data() + 46, "abc\0", 4), 0);
  // The last items are counted from the end, as their place depends on the lengths of the literal,
  // field name and value.
  EXPECT_EQ(Word(buffer, 120 - 16), 4);          // argument count item
  EXPECT_EQ(Word(buffer, 120 - 12), 0);          // no arguments
  EXPECT_EQ(Word(buffer, 120 - 4), 0);           // no argument offset

  TExpTokenPtr back;
  // The returned position is the end of the last node read, which for an intact buffer is its full
  // size.
  EXPECT_EQ(UnpackExpTokens(buffer, back), 120);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->Compare(*node));
  EXPECT_EQ(back->FTokenLiteral, "'abc'");
}

TEST(ExpTokenPack, EmptyLiteralStillWritesItsLengthWord) {
  TExpToken node;
  std::vector<std::uint8_t> buffer;
  // The same node without literal and value: 120 - 5 - 4 = 111. The token type's length word moves
  // up to byte 4, right behind the empty literal.
  ASSERT_EQ(PackExpTokens(&node, buffer), 111);
  EXPECT_EQ(Word(buffer, 0), 0);
  EXPECT_EQ(Word(buffer, 4), 1);
}

TEST(ExpTokenPack, TreeIsPreOrderWithAbsoluteOffsets) {
  // a = 1 OR b = 2
  auto root = Binary(eoOR, "OR", Binary(eoEQ, "=", Field("a"), IntConst(1)),
                     Binary(eoEQ, "=", Field("b"), IntConst(2)));
  std::vector<std::uint8_t> buffer;
  // The numbers are 113 for OR, 112 for each "=", 113 for each field and 116 for each integer, so
  // the total is 113 + 2 * 341 = 795.
  const std::int32_t or_size = 111 + 2;
  const std::int32_t eq_size = 111 + 1;
  const std::int32_t field_size = 111 + 1 + 1;
  const std::int32_t int_size = 111 + 1 + 4;
  const std::int32_t total = or_size + 2 * (eq_size + field_size + int_size);
  ASSERT_EQ(PackExpTokens(root.get(), buffer), total);
  // Packing also records the offsets in the source nodes. They count from the start of the buffer,
  // not from the parent: the left subtree begins at 113, the right at 454, and the left "=" has
  // its operands at 225 and 338.
  EXPECT_EQ(root->FLeftPackOffset, or_size);
  EXPECT_EQ(root->FRightPackOffset, or_size + eq_size + field_size + int_size);
  EXPECT_EQ(root->LeftExpToken()->FLeftPackOffset, or_size + eq_size);
  EXPECT_EQ(root->LeftExpToken()->FRightPackOffset, or_size + eq_size + field_size);
  // The literals in buffer order: OR, =, a, 1, =, b, 2.
  std::vector<std::string> literals;
  // CopyFromBuffer returns the position after the node it read. Since nodes lie back to back,
  // repeating it visits the whole tree without following an offset.
  for (std::int32_t pos = 0; pos < total;) {
    TExpToken node;
    pos = node.CopyFromBuffer(buffer, pos);
    literals.push_back(node.FTokenLiteral);
  }
  EXPECT_EQ(literals, (std::vector<std::string>{"OR", "=", "a", "1", "=", "b", "2"}));

  TExpTokenPtr back;
  EXPECT_EQ(UnpackExpTokens(buffer, back), total);
  ASSERT_TRUE(back && back->LeftExpToken() && back->RightExpToken());
  EXPECT_EQ(back->RightExpToken()->LeftExpToken()->FFieldName, "b");
  EXPECT_EQ(GetLittleEndian<std::int32_t>(back->RightExpToken()->RightExpToken()->Value()), 2);
}

TEST(ExpTokenPack, FunctionArgumentsFollowTheNode) {
  auto node = std::make_unique<TExpToken>();
  node->FTokenType = etFUNC;
  node->FTokenOperator = eoSUBSTRING;
  node->FTokenLiteral = "SUBSTRING";
  node->AddArgument(Field("s"));
  node->AddArgument(IntConst(1));
  node->AddArgument(IntConst(2));
  std::vector<std::uint8_t> buffer;
  const std::int32_t size = PackExpTokens(node.get(), buffer);
  // The node's own 120 bytes end in four items of 8 bytes each: left offset, right offset,
  // argument count and first argument's offset. The + 4 in the checks below skips an item's length
  // word.
  const std::int32_t own = 111 + 9;
  EXPECT_EQ(size, own + (111 + 2) + 2 * (111 + 1 + 4));
  EXPECT_EQ(Word(buffer, own - 32 + 4), 0);   // left offset
  EXPECT_EQ(Word(buffer, own - 24 + 4), 0);   // right offset
  EXPECT_EQ(Word(buffer, own - 16 + 4), 3);   // argument count
  // Only the first argument's offset is stored. It is 120, directly after the node; the others
  // follow at 233 and 349.
  EXPECT_EQ(Word(buffer, own - 8 + 4), own);  // first argument
  TExpTokenPtr back;
  UnpackExpTokens(buffer, back);
  ASSERT_EQ(back->ArgumentCount(), 3);
  EXPECT_EQ(back->GetArgument(0)->FFieldName, "s");
  EXPECT_EQ(GetLittleEndian<std::int32_t>(back->GetArgument(2)->Value()), 2);
}

// Nothing to pack or unpack is not an error: both calls return 0 and leave the output as it was.
// An empty buffer thus differs from a cut one, which raises an error.
TEST(ExpTokenPack, MissingRootOrBufferLeavesVariablesAlone) {
  std::vector<std::uint8_t> buffer{1, 2, 3};
  EXPECT_EQ(PackExpTokens(nullptr, buffer), 0);
  EXPECT_EQ(buffer.size(), 3u);
  auto root = Field("x");
  TExpToken* kept = root.get();
  EXPECT_EQ(UnpackExpTokens({}, root), 0);
  EXPECT_EQ(root.get(), kept);
}

TEST(ExpTokenOldNumbering, MapsEachKindAndBack) {
  // Each pair is the current number and the older one. From 5 on they differ by one, so current 5
  // becomes 4, while current 4 moves out of the way to 12.
  const std::vector<std::pair<int, int>> table = {{0, 0}, {1, 1}, {2, 2},  {3, 3}, {4, 12},
                                                  {5, 4}, {6, 5}, {7, 6}, {8, 10}};
  for (const auto& [current, older] : table) {
    TExpToken node;
    node.FTokenType = static_cast<TExpTokenType>(current);
    ConvertExpTokenTypesToOld(&node);
    EXPECT_EQ(node.FTokenType, older) << current;
    ConvertExpTokenTypesFromOld(&node);
    EXPECT_EQ(node.FTokenType, current) << current;
  }
  // A null root is accepted and does nothing.
  ConvertExpTokenTypesToOld(nullptr);
}

TEST(ExpTokenOldNumbering, WholeTreeRoundTripsThroughAPackedBuffer) {
  auto root = Binary(eoAND, "AND", Binary(eoEQ, "=", Field("a"), IntConst(1)), Field("flag"));
  root->LeftExpToken()->FTokenType = etBINARY;
  // Changes the tree in place, so the packed bytes carry the older numbers. Packing and unpacking
  // do not translate them; the reader has to convert the tree back.
  ConvertExpTokenTypesToOld(root.get());
  EXPECT_EQ(root->RightExpToken()->FTokenType, 4);  // etFIELD in the older numbering
  std::vector<std::uint8_t> buffer;
  PackExpTokens(root.get(), buffer);
  TExpTokenPtr back;
  UnpackExpTokens(buffer, back);
  ConvertExpTokenTypesFromOld(back.get());
  EXPECT_EQ(back->RightExpToken()->FTokenType, etFIELD);
  EXPECT_EQ(back->LeftExpToken()->RightExpToken()->FTokenType, etCONST);
  EXPECT_EQ(back->FTokenType, etBINARY);
}

TEST(ExpTokenUnpack, DamagedBuffersRaiseAnEngineError) {
  auto root = Binary(eoOR, "OR", Binary(eoEQ, "=", Field("a"), StringConst("'x'", "x")), Field("b"));
  std::vector<std::uint8_t> good;
  const std::int32_t size = PackExpTokens(root.get(), good);
  // Expects the engine error with its exact code and text, and the output pointer still null, so
  // no half-built tree reaches the caller.
  auto expect_damage = [](const std::vector<std::uint8_t>& bytes) {
    TExpTokenPtr back;
    try {
      UnpackExpTokens(bytes, back);
      ADD_FAILURE() << "damaged buffer accepted";
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), ROVIDA_INVALIDFILTER);
      EXPECT_EQ(e.ErrorMessage(), "damaged packed expression");
    }
    EXPECT_FALSE(back);
  };
  // Every cut short of the whole tree is damage.
  for (std::int32_t cut = 1; cut < size; cut += 7)
    expect_damage(std::vector<std::uint8_t>(good.begin(), good.begin() + cut));
  // A huge literal length, a negative data size, a wrong fixed width, an
  // impossible argument count.
  auto patched = [&](std::size_t pos, std::int32_t value) {
    // Works on a copy, so each case has exactly one damaged word and the good bytes serve the
    // next.
    auto bytes = good;
    PutLittleEndian<std::int32_t>(bytes.data() + pos, value);
    return bytes;
  };
  expect_damage(patched(0, 0x7fffffff));
  // The root's literal "OR" takes 6 bytes with its length, which puts the token type's length word
  // at 6 and the data size at 35. The argument count stands 12 bytes before the root's end at 113.
  expect_damage(patched(35, -5));
  expect_damage(patched(6, 2));
  expect_damage(patched(113 - 12, 1000000));
}

TEST(ExpTokenUnpack, RandomDamageNeverCrashes) {
  auto root = Binary(eoOR, "OR", Binary(eoEQ, "=", Field("a"), StringConst("'x'", "xyz")), Field("b"));
  std::vector<std::uint8_t> good;
  PackExpTokens(root.get(), good);
  // A fixed seed repeats the same 3000 buffers, so a failing round can be run again.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    auto bytes = good;
    const int flips = 1 + static_cast<int>(random() % 8);
    // A byte may be overwritten with its own value or in a place that does no harm. That is why a
    // successful unpack is accepted below, as long as its end lies inside the buffer.
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    if (round % 3 == 0) bytes.resize(random() % bytes.size());
    if (round % 5 == 0) {
      // Every fifth round drops the packed tree and uses 0 to 599 random bytes instead. Length 0
      // is the empty buffer, for which unpacking returns 0.
      bytes.resize(random() % 600);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    }
    TExpTokenPtr back;
    try {
      const std::int32_t end = UnpackExpTokens(bytes, back);
      EXPECT_LE(end, static_cast<std::int32_t>(bytes.size()));
    } catch (const EROVIDAEngineError& e) {
      // Other exception types are not caught here, so one would fail the test.
      EXPECT_EQ(e.ErrorCode(), ROVIDA_INVALIDFILTER);
    }
  }
}

// Builds 20000 NOT nodes above one field. A walk or a destructor that called itself for each level
// would need as many nested stack frames, and both trees are also released when the test ends.
TEST(ExpTokenTree, DeepChainsPackAndReleaseWithoutRecursion) {
  auto root = Field("x");
  for (int i = 0; i < 20000; ++i) {
    auto node = std::make_unique<TExpToken>();
    node->FTokenType = etUNARY;
    node->FTokenOperator = eoNOT;
    // The tree so far becomes the operand of the new node, which then becomes the root, so the
    // chain grows at the top.
    node->SetLeftExpToken(std::move(root));
    root = std::move(node);
  }
  std::vector<std::uint8_t> buffer;
  EXPECT_GT(PackExpTokens(root.get(), buffer), 0);
  TExpTokenPtr back;
  UnpackExpTokens(buffer, back);
  EXPECT_TRUE(back);
}

// The short text keeps its type 1 and its size of 2 bytes, zero included. The text of 513 letters
// changes to type 3, subtype 22, and its stored form is a 4-byte length, without the zero,
// followed by a pointer.
TEST(ExpTokenStorage, LongStringsTravelByReference) {
  auto short_text = StringConst("'a'", "a");
  EXPECT_EQ(short_text->GetStorageDataType(), 1);
  EXPECT_EQ(short_text->GetStorageDataSize(), 2);
  auto long_text = StringConst("x", std::string(513, 'x'));
  EXPECT_EQ(long_text->GetStorageDataType(), 3);
  EXPECT_EQ(long_text->GetStorageSubType(), 22);
  std::vector<std::uint8_t> dest(long_text->GetStorageDataSize());
  long_text->CopyStorageValue(dest.data());
  EXPECT_EQ(GetLittleEndian<std::int32_t>(dest.data()), 513);
  const std::uint8_t* pointer = nullptr;
  // The pointer starts at byte 4, which need not be aligned for it, so it is copied out and not
  // read in place.
  std::memcpy(&pointer, dest.data() + 4, sizeof(pointer));
  // The stored form points into the token's own buffer, so it is good only while the token lives
  // and keeps that buffer.
  EXPECT_EQ(pointer, long_text->Value());
}

}  // namespace
}  // namespace rovida
