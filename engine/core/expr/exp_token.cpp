#include "engine/core/expr/exp_token.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/thread_spare_blocks.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/text/os_collation.h"

namespace rovida {

namespace {

// Strings longer than this are handed to custom functions by reference.
constexpr std::int32_t kMaxInlineStringLength = 512;

// A packed record carries at most this many characters of field name.
constexpr std::int32_t kMaxPackedFieldNameLength = 255;

[[noreturn]] void RaiseDamagedPack() {
  ErrorContext context;
  context.message = "damaged packed expression";
  RaiseError(ROVIDA_INVALIDFILTER, context);
}

// One item of a packed record: a length word, then that many bytes.
class TPackWriter {
 public:
  TPackWriter(std::vector<std::uint8_t>& Buffer, std::int32_t& Pos) : FBuffer(Buffer), FPos(Pos) {}

  void Item(const void* Bytes, std::int32_t Length) {
    const std::size_t needed = static_cast<std::size_t>(FPos) + 4 + static_cast<std::size_t>(Length);
    if (FBuffer.size() < needed) FBuffer.resize(needed, 0);
    PutLittleEndian<std::int32_t>(FBuffer.data() + FPos, Length);
    if (Length > 0) std::memcpy(FBuffer.data() + FPos + 4, Bytes, static_cast<std::size_t>(Length));
    FPos += 4 + Length;
  }
  void Byte(std::uint8_t Value) { Item(&Value, 1); }
  template <typename T>
  void Integer(T Value) {
    std::uint8_t bytes[sizeof(T)];
    PutLittleEndian<T>(bytes, Value);
    Item(bytes, sizeof(T));
  }

 private:
  std::vector<std::uint8_t>& FBuffer;
  std::int32_t& FPos;
};

// Reads items back, checking every length against the bytes that are left
// and, for fixed-width items, against the width the item needs.
class TPackReader {
 public:
  TPackReader(std::span<const std::uint8_t> Buffer, std::int32_t& Pos) : FBuffer(Buffer), FPos(Pos) {}

  // The item's bytes; Length is checked against Expected when it is >= 0.
  std::span<const std::uint8_t> Item(std::int32_t Expected = -1) {
    if (FPos < 0 || Remaining() < 4) RaiseDamagedPack();
    const std::int32_t length = GetLittleEndian<std::int32_t>(FBuffer.data() + FPos);
    if (length < 0 || (Expected >= 0 && length != Expected)) RaiseDamagedPack();
    if (Remaining() - 4 < static_cast<std::size_t>(length)) RaiseDamagedPack();
    const auto bytes = FBuffer.subspan(static_cast<std::size_t>(FPos) + 4, static_cast<std::size_t>(length));
    FPos += 4 + length;
    return bytes;
  }
  std::uint8_t Byte() { return Item(1)[0]; }
  bool Boolean() { return Byte() != 0; }
  template <typename T>
  T Integer() {
    return GetLittleEndian<T>(Item(sizeof(T)).data());
  }
  std::size_t Remaining() const noexcept {
    return FBuffer.size() - std::min(FBuffer.size(), static_cast<std::size_t>(FPos));
  }

 private:
  std::span<const std::uint8_t> FBuffer;
  std::int32_t& FPos;
};

// The buffers of the nodes of one statement, at most.
using TSpareValues = TThreadSpareBlocks<TExpValueAllocator, 8>;

// Without children of its own, a child goes with its pointer.
bool IsLeaf(const TExpTokenPtr& Node) noexcept {
  return !Node || (!Node->LeftExpToken() && !Node->RightExpToken() && Node->ArgumentCount() == 0);
}

}  // namespace

std::uint8_t* TExpValueAllocator::allocate(std::size_t Count) {
  return static_cast<std::uint8_t*>(TSpareValues::Take(Count));
}

void TExpValueAllocator::deallocate(std::uint8_t* Memory, std::size_t Count) noexcept {
  TSpareValues::Give(Memory, Count);
}

TExpToken::TExpToken() : FValue(kExpTokenValueBufferSize, 0) {}

TExpToken::~TExpToken() {
  // Leaves go with their pointers, one level down and no further.
  if (IsLeaf(FLeftExpToken) && IsLeaf(FRightExpToken) &&
      std::all_of(FArgumentExpTokens.begin(), FArgumentExpTokens.end(), IsLeaf))
    return;
  // Children are moved onto a work list so releasing a tree needs no
  // recursion however deep it is.
  std::vector<TExpTokenPtr> pending;
  auto take = [&pending](TExpToken& node) {
    if (node.FLeftExpToken) pending.push_back(std::move(node.FLeftExpToken));
    if (node.FRightExpToken) pending.push_back(std::move(node.FRightExpToken));
    for (auto& argument : node.FArgumentExpTokens)
      if (argument) pending.push_back(std::move(argument));
    node.FArgumentExpTokens.clear();
  };
  take(*this);
  while (!pending.empty()) {
    TExpTokenPtr node = std::move(pending.back());
    pending.pop_back();
    take(*node);
  }
}

void TExpToken::ResizeValueBuffer(std::int32_t Size) {
  if (Size <= 0) {
    FValue.clear();
    FValue.shrink_to_fit();
  } else if (Size <= kExpTokenValueBufferSize) {
    if (FValue.size() != static_cast<std::size_t>(kExpTokenValueBufferSize)) {
      FValue.resize(kExpTokenValueBufferSize, 0);
      FValue.shrink_to_fit();
    }
  } else if (FValue.size() < static_cast<std::size_t>(Size)) {
    FValue.resize(static_cast<std::size_t>(Size), 0);
  }
}

void TExpToken::SetDataSize(std::int32_t Value) {
  if (Value == FDataSize) return;
  ResizeValueBuffer(Value);
  FDataSize = Value;
}

TExpToken* TExpToken::GetArgument(std::int32_t Index) const noexcept {
  if (Index < 0 || Index >= ArgumentCount()) return nullptr;
  return FArgumentExpTokens[static_cast<std::size_t>(Index)].get();
}

void TExpToken::SetArgument(std::int32_t Index, TExpTokenPtr Value) {
  if (Index < 0) return;
  if (Index >= ArgumentCount()) FArgumentExpTokens.resize(static_cast<std::size_t>(Index) + 1);
  FArgumentExpTokens[static_cast<std::size_t>(Index)] = std::move(Value);
}

void TExpToken::AddArgument(TExpTokenPtr Value) { FArgumentExpTokens.push_back(std::move(Value)); }

TExpTokenPtr TExpToken::ReleaseArgument(std::int32_t Index) noexcept {
  if (Index < 0 || Index >= ArgumentCount()) return nullptr;
  return std::move(FArgumentExpTokens[static_cast<std::size_t>(Index)]);
}

void TExpToken::SetArgumentCount(std::int32_t Count) {
  FArgumentExpTokens.resize(static_cast<std::size_t>(std::max(Count, 0)));
}

void TExpToken::Copy(const TExpToken& ExpTokenToCopy) {
  if (&ExpTokenToCopy == this) return;
  FTokenLiteral = ExpTokenToCopy.FTokenLiteral;
  FTokenType = ExpTokenToCopy.FTokenType;
  FTokenOperator = ExpTokenToCopy.FTokenOperator;
  FOptimizeLevel = ExpTokenToCopy.FOptimizeLevel;
  FOptimizeCount = ExpTokenToCopy.FOptimizeCount;
  FOptimizeCost = ExpTokenToCopy.FOptimizeCost;
  FLevel = ExpTokenToCopy.FLevel;
  FFieldName = ExpTokenToCopy.FFieldName;
  FFieldNumber = ExpTokenToCopy.FFieldNumber;
  FSourceAlias = ExpTokenToCopy.FSourceAlias;
  FDataSource = ExpTokenToCopy.FDataSource;
  FSourceObject = ExpTokenToCopy.FSourceObject;
  FPartialLength = ExpTokenToCopy.FPartialLength;
  FCaseInsensitive = ExpTokenToCopy.FCaseInsensitive;
  FDescending = ExpTokenToCopy.FDescending;
  FUpperExpToken = ExpTokenToCopy.FUpperExpToken;
  CopyValue(ExpTokenToCopy);
}

void TExpToken::CopyValue(const TExpToken& ExpTokenToCopy) {
  if (&ExpTokenToCopy == this) return;
  ResizeValueBuffer(ExpTokenToCopy.ValueBufferSize());
  if (!ExpTokenToCopy.FValue.empty())
    std::memcpy(FValue.data(), ExpTokenToCopy.FValue.data(), ExpTokenToCopy.FValue.size());
  FIsNull = ExpTokenToCopy.FIsNull;
  FInvalidValue = ExpTokenToCopy.FInvalidValue;
  FDataType = ExpTokenToCopy.FDataType;
  FSubType = ExpTokenToCopy.FSubType;
  FDataSize = ExpTokenToCopy.FDataSize;
  FDataDecimals = ExpTokenToCopy.FDataDecimals;
}

bool TExpToken::Compare(const TExpToken& ExpTokenToCompare) const {
  const TExpToken& other = ExpTokenToCompare;
  if (FTokenType != other.FTokenType || FTokenOperator != other.FTokenOperator) return false;
  if (CompareShortText(FFieldName, other.FFieldName) != 0) return false;
  if (CompareShortText(FSourceAlias, other.FSourceAlias) != 0) return false;
  if (FPartialLength != other.FPartialLength || FCaseInsensitive != other.FCaseInsensitive ||
      FDescending != other.FDescending || FDataType != other.FDataType || FSubType != other.FSubType ||
      FDataSize != other.FDataSize || FDataDecimals != other.FDataDecimals)
    return false;
  if (FTokenType != etCONST) return true;
  if (FIsNull != other.FIsNull) return false;
  if (FDataSize <= 0) return true;
  // Both buffers hold at least DataSize bytes by the buffer rule.
  return std::memcmp(FValue.data(), other.FValue.data(), static_cast<std::size_t>(FDataSize)) == 0;
}

bool TExpToken::IsLongValue() const noexcept {
  return FDataType == kDataTypeBlob ||
         (FDataType == kDataTypeString && FDataSize - 1 > kMaxInlineStringLength);
}

std::uint8_t TExpToken::GetStorageDataType() const noexcept {
  return IsLongValue() ? kDataTypeBlob : FDataType;
}

std::uint8_t TExpToken::GetStorageSubType() const noexcept {
  return IsLongValue() ? kSubTypeMemo : FSubType;
}

std::int32_t TExpToken::GetStorageDataSize() const noexcept {
  return IsLongValue() ? static_cast<std::int32_t>(sizeof(std::int32_t) + sizeof(void*)) : FDataSize;
}

void TExpToken::CopyStorageValue(std::uint8_t* Dest) const {
  if (IsLongValue()) {
    PutLittleEndian<std::int32_t>(Dest, FDataSize > 0 ? FDataSize - 1 : 0);
    const std::uint8_t* buffer = Value();
    std::memcpy(Dest + sizeof(std::int32_t), &buffer, sizeof(buffer));
  } else if (FDataSize > 0 && !FValue.empty()) {
    std::memcpy(Dest, FValue.data(), static_cast<std::size_t>(FDataSize));
  }
}

std::int32_t TExpToken::GetTotalPackSize() const noexcept {
  return kExpTokenPackFixedSize + static_cast<std::int32_t>(FTokenLiteral.size()) +
         static_cast<std::int32_t>(std::min<std::size_t>(FFieldName.size(), kMaxPackedFieldNameLength)) +
         std::max(FDataSize, 0);
}

std::int32_t TExpToken::CopyToBuffer(std::vector<std::uint8_t>& DestBuffer, std::int32_t DestBufferPos) {
  FPackPos = DestBufferPos;
  TPackWriter writer(DestBuffer, FPackPos);
  writer.Item(FTokenLiteral.data(), static_cast<std::int32_t>(FTokenLiteral.size()));
  writer.Byte(FTokenType);
  writer.Byte(FTokenOperator);
  writer.Byte(FOptimizeLevel);
  writer.Item(FFieldName.data(),
              static_cast<std::int32_t>(std::min<std::size_t>(FFieldName.size(), kMaxPackedFieldNameLength)));
  writer.Integer<std::uint16_t>(FFieldNumber);
  const std::int32_t data_size = std::max(FDataSize, 0);
  writer.Integer<std::int32_t>(data_size);
  writer.Item(FValue.data(), data_size);
  writer.Byte(FIsNull ? 1 : 0);
  writer.Integer<std::int32_t>(FPartialLength);
  writer.Byte(FCaseInsensitive ? 1 : 0);
  writer.Byte(FDescending ? 1 : 0);
  writer.Byte(FDataType);
  writer.Byte(FSubType);
  writer.Byte(FDataDecimals);
  writer.Integer<std::int32_t>(FLeftPackOffset);
  writer.Integer<std::int32_t>(FRightPackOffset);
  writer.Integer<std::int32_t>(ArgumentCount());
  writer.Integer<std::int32_t>(FArgumentsPackOffset);
  return FPackPos;
}

std::int32_t TExpToken::CopyFromBuffer(std::span<const std::uint8_t> SourceBuffer, std::int32_t SourceBufferPos) {
  FUnpackPos = SourceBufferPos;
  TPackReader reader(SourceBuffer, FUnpackPos);
  const auto literal = reader.Item();
  FTokenLiteral.assign(literal.begin(), literal.end());
  FTokenType = static_cast<TExpTokenType>(reader.Byte());
  FTokenOperator = static_cast<TExpOperator>(reader.Byte());
  FOptimizeLevel = static_cast<TOptimizeLevel>(reader.Byte());
  const auto name = reader.Item();
  if (name.size() > static_cast<std::size_t>(kMaxPackedFieldNameLength)) RaiseDamagedPack();
  FFieldName.assign(name.begin(), name.end());
  FFieldNumber = reader.Integer<std::uint16_t>();
  const std::int32_t data_size = reader.Integer<std::int32_t>();
  if (data_size < 0) RaiseDamagedPack();
  const auto value = reader.Item(data_size);
  SetDataSize(data_size);
  if (data_size > 0) std::memcpy(FValue.data(), value.data(), value.size());
  FIsNull = reader.Boolean();
  FPartialLength = reader.Integer<std::int32_t>();
  FCaseInsensitive = reader.Boolean();
  FDescending = reader.Boolean();
  FDataType = reader.Byte();
  FSubType = reader.Byte();
  FDataDecimals = reader.Byte();
  FLeftPackOffset = reader.Integer<std::int32_t>();
  FRightPackOffset = reader.Integer<std::int32_t>();
  const std::int32_t argument_count = reader.Integer<std::int32_t>();
  FArgumentsPackOffset = reader.Integer<std::int32_t>();
  // Every argument is a record of its own after this one, so a count the
  // rest of the buffer cannot hold is damage, not a reason to allocate.
  if (argument_count < 0 ||
      static_cast<std::size_t>(argument_count) > reader.Remaining() / kExpTokenPackFixedSize)
    RaiseDamagedPack();
  FArgumentExpTokens.clear();
  SetArgumentCount(argument_count);
  return FUnpackPos;
}

namespace {

// Sizes and offsets first (post-order, iteratively), then the records.
void PackSubtree(TExpToken& Root, std::vector<std::uint8_t>& Buffer, std::int32_t& Pos) {
  struct Frame {
    TExpToken* Node;
    std::int32_t RecordPos;
    std::int32_t Stage;  // 0 left, 1 right, 2 arguments, 3 write
    std::int32_t Argument;
  };
  std::vector<Frame> stack;
  auto enter = [&](TExpToken* node) {
    stack.push_back(Frame{node, Pos, 0, 0});
    Pos += node->GetTotalPackSize();
  };
  enter(&Root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    TExpToken* node = frame.Node;
    if (frame.Stage == 0) {
      frame.Stage = 1;
      node->FLeftPackOffset = 0;
      if (node->LeftExpToken()) {
        node->FLeftPackOffset = Pos;
        enter(node->LeftExpToken());
      }
    } else if (frame.Stage == 1) {
      frame.Stage = 2;
      node->FRightPackOffset = 0;
      if (node->RightExpToken()) {
        node->FRightPackOffset = Pos;
        enter(node->RightExpToken());
      }
    } else if (frame.Stage == 2) {
      if (frame.Argument == 0) node->FArgumentsPackOffset = node->ArgumentCount() > 0 ? Pos : 0;
      if (frame.Argument < node->ArgumentCount()) {
        TExpToken* argument = node->GetArgument(frame.Argument++);
        // An empty entry travels as an empty node, so the count stays true.
        if (!argument) {
          node->SetArgument(frame.Argument - 1, std::make_unique<TExpToken>());
          argument = node->GetArgument(frame.Argument - 1);
        }
        enter(argument);
      } else {
        frame.Stage = 3;
      }
    } else {
      const std::int32_t record_pos = frame.RecordPos;
      stack.pop_back();
      node->CopyToBuffer(Buffer, record_pos);
    }
  }
}

}  // namespace

std::int32_t PackExpTokens(TExpToken* Root, std::vector<std::uint8_t>& Buffer) {
  if (!Root) return 0;
  std::vector<std::uint8_t> packed;
  std::int32_t pos = 0;
  PackSubtree(*Root, packed, pos);
  packed.resize(static_cast<std::size_t>(pos));
  Buffer = std::move(packed);
  return pos;
}

std::int32_t UnpackExpTokens(std::span<const std::uint8_t> Buffer, TExpTokenPtr& Root) {
  if (Buffer.empty()) return 0;
  struct Frame {
    TExpToken* Node;
    std::int32_t Stage;  // 0 left, 1 right, 2 arguments
    std::int32_t Argument;
  };
  std::int32_t pos = 0;
  auto read_node = [&](std::vector<Frame>& stack) {
    auto node = std::make_unique<TExpToken>();
    pos = node->CopyFromBuffer(Buffer, pos);
    // Arguments with a count but no position cannot be told from damage.
    if (node->ArgumentCount() > 0 && node->FArgumentsPackOffset == 0) RaiseDamagedPack();
    stack.push_back(Frame{node.get(), 0, 0});
    return node;
  };
  std::vector<Frame> stack;
  TExpTokenPtr root = read_node(stack);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    TExpToken* node = frame.Node;
    if (frame.Stage == 0) {
      frame.Stage = 1;
      if (node->FLeftPackOffset != 0) node->FLeftExpToken = read_node(stack);
    } else if (frame.Stage == 1) {
      frame.Stage = 2;
      if (node->FRightPackOffset != 0) node->FRightExpToken = read_node(stack);
    } else if (node->FArgumentsPackOffset != 0 && frame.Argument < node->ArgumentCount()) {
      const std::int32_t index = frame.Argument++;
      node->FArgumentExpTokens[static_cast<std::size_t>(index)] = read_node(stack);
    } else {
      stack.pop_back();
    }
  }
  Root = std::move(root);
  return pos;
}

namespace {

template <typename Renumber>
void RenumberTree(TExpToken* Root, Renumber renumber) {
  if (!Root) return;
  std::vector<TExpToken*> pending{Root};
  while (!pending.empty()) {
    TExpToken* node = pending.back();
    pending.pop_back();
    node->FTokenType = renumber(node->FTokenType);
    if (node->LeftExpToken()) pending.push_back(node->LeftExpToken());
    if (node->RightExpToken()) pending.push_back(node->RightExpToken());
    for (std::int32_t i = 0; i < node->ArgumentCount(); ++i)
      if (node->GetArgument(i)) pending.push_back(node->GetArgument(i));
  }
}

}  // namespace

void ConvertExpTokenTypesToOld(TExpToken* Root) noexcept {
  RenumberTree(Root, [](TExpTokenType type) {
    switch (type) {
      case etEXTBINARY: return static_cast<TExpTokenType>(12);
      case etFIELD: return static_cast<TExpTokenType>(4);
      case etCONST: return static_cast<TExpTokenType>(5);
      case etTUPLE: return static_cast<TExpTokenType>(6);
      case etFUNC: return static_cast<TExpTokenType>(10);
      default: return type;
    }
  });
}

void ConvertExpTokenTypesFromOld(TExpToken* Root) noexcept {
  RenumberTree(Root, [](TExpTokenType type) {
    switch (static_cast<std::uint8_t>(type)) {
      case 12: return etEXTBINARY;
      case 4: return etFIELD;
      case 5: return etCONST;
      case 6: return etTUPLE;
      case 10: return etFUNC;
      default: return type;
    }
  });
}

}  // namespace rovida
