#include "engine/sql/value_assignment.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "engine/core/storage/field_definition.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"

namespace rovida {

namespace {

void ZeroFill(TExpToken& Node) {
  if (Node.DataSize() > 0) std::memset(NodeValueForWrite(Node, Node.DataSize()), 0, static_cast<std::size_t>(Node.DataSize()));
}

std::uint16_t SizeForConversion(std::int32_t Size) noexcept {
  return static_cast<std::uint16_t>(std::clamp<std::int32_t>(Size, 0, std::numeric_limits<std::uint16_t>::max()));
}

}  // namespace

void AssignConvertedValue(TExpToken& Dest, const TExpToken& Source) {
  const std::uint8_t dt = Dest.FDataType;
  const std::uint8_t st = Source.FDataType;
  if (Source.FIsNull) {
    Dest.FIsNull = true;
    if (dt == kDataTypeBlob) Dest.SetDataSize(1);
    ZeroFill(Dest);
  } else if (st == kDataTypeBlob || dt == kDataTypeBlob) {
    if (dt == kDataTypeString) {
      const std::int32_t n = std::min({Source.DataSize(), Dest.DataSize(), Source.ValueBufferSize()});
      std::uint8_t* d = NodeValueForWrite(Dest, std::max(Dest.DataSize(), 1));
      if (n > 0) std::memcpy(d, NodeValue(Source), static_cast<std::size_t>(n));
      if (Dest.DataSize() > 0) d[Dest.DataSize() - 1] = 0;
    } else {
      Dest.SetDataSize(Source.DataSize());
      const std::int32_t n = std::min(Source.DataSize(), Source.ValueBufferSize());
      if (n > 0) std::memcpy(NodeValueForWrite(Dest, n), NodeValue(Source), static_cast<std::size_t>(n));
    }
  } else if (st == kDataTypeString && dt == kDataTypeString) {
    // Texts of any length go straight across, cut to the destination.
    PutNodeText(Dest, NodeText(Source));
  } else {
    std::array<std::uint8_t, kMaxStoredValueSize> buffer{};
    const std::int32_t n = std::min({Source.DataSize(), Source.ValueBufferSize(), kMaxStoredValueSize});
    if (n > 0) std::memcpy(buffer.data(), NodeValue(Source), static_cast<std::size_t>(n));
    const bool converted = ConvertFieldValue(st, SizeForConversion(Source.DataSize()), Source.FDataDecimals, dt,
                                             SizeForConversion(Dest.DataSize()), Dest.FDataDecimals, buffer);
    if (converted) {
      const std::int32_t size = std::min(Dest.DataSize(), kMaxStoredValueSize);
      std::uint8_t* d = NodeValueForWrite(Dest, std::max(Dest.DataSize(), 1));
      if (size > 0) std::memcpy(d, buffer.data(), static_cast<std::size_t>(size));
      if (dt == kDataTypeString && Dest.DataSize() > 0) d[std::min(Dest.DataSize(), kMaxStoredValueSize) - 1] = 0;
    } else {
      ZeroFill(Dest);
      Dest.FIsNull = true;
    }
  }
  if (dt == kDataTypeBoolean) {
    std::uint8_t* d = NodeValueForWrite(Dest, 2);
    PutWordValue(d, NormalizeBoolean(GetWordValue(d)));
  }
}

}  // namespace rovida
