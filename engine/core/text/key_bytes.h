// Order-preserving byte forms of the values that enter index keys (keys
// compare as unsigned byte strings), and the byte helpers of the key code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/text/currency.h"

namespace rovida {

// Each writes its value big-endian at Dest: 4, 2, 2, 8, 8 and 8 bytes.
void IntegerToKeyBytes(std::int32_t Value, std::uint8_t* Dest);
void SmallIntToKeyBytes(std::int16_t Value, std::uint8_t* Dest);
void WordToKeyBytes(std::uint16_t Value, std::uint8_t* Dest);
void LargeIntToKeyBytes(std::int64_t Value, std::uint8_t* Dest);
void CurrencyToKeyBytes(TCurrency Value, std::uint8_t* Dest);
// Both zeros give the same key; a NaN falls among the negatives.
void FloatToKeyBytes(double Value, std::uint8_t* Dest);

// -1, 0 or 1 comparing n bytes as unsigned values, inverted when
// Descending; a missing A gives 1 (and a missing B -1).
int CompareBytes(const void* A, const void* B, std::int32_t n, bool Descending);
// Equal leading bytes of A and B, at most n, compared eight at a time.
std::size_t SharedLeadingBytes(const void* A, const void* B, std::size_t n) noexcept;
// The same, at most 254 (a compressed key's run).
std::int32_t CommonPrefixLength(const void* A, const void* B, std::int32_t n);
// Zero bytes at P, P-1, P-2 ... counting backwards, at most n and at most 254.
std::int32_t CountTrailingZeroBytes(const void* P, std::int32_t n);
// Sets n bytes (at most 255) to 0.
void ZeroBytes(void* P, std::int32_t n);

// An open BLOB field holds the negated reference of its BLOB buffer; the
// same operation turns either into the other.
std::int64_t BlobHandleToBuffer(std::int64_t Value);
// n + 1, or 1 after the largest 32-bit value: change counters stay positive.
std::int32_t IncSequenceNumber(std::int32_t n);

}  // namespace rovida
