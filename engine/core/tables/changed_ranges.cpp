#include "engine/core/tables/changed_ranges.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ROVIDA_CHANGED_RANGES_AVX2 1
#endif

namespace rovida {

namespace {

constexpr std::int32_t kStep = 64;

#ifdef ROVIDA_CHANGED_RANGES_AVX2

// The first whole step from At (below Whole, a multiple of kStep) whose
// bytes differ (Differ set) or are all equal (Differ clear); Whole if none.
template <bool Differ>
__attribute__((target("avx2"))) std::int32_t NextStepAvx2(const std::uint8_t* Old, const std::uint8_t* New,
                                                          std::int32_t At, std::int32_t Whole) {
  const std::uint8_t* old = Old + At;
  const std::uint8_t* fresh = New + At;
  const std::uint8_t* const end = Old + Whole;
  for (; old < end; old += kStep, fresh += kStep) {
    const __m256i same = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(old)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fresh))),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(old + 32)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fresh + 32))));
    if ((_mm256_movemask_epi8(same) != -1) == Differ) break;
  }
  return static_cast<std::int32_t>(old - Old);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

template <bool Differ>
std::int32_t NextStep(const std::uint8_t* Old, const std::uint8_t* New, std::int32_t At, std::int32_t Whole) {
#ifdef ROVIDA_CHANGED_RANGES_AVX2
  if (HasAvx2()) return NextStepAvx2<Differ>(Old, New, At, Whole);
#endif
  for (; At < Whole; At += kStep)
    if ((std::memcmp(Old + At, New + At, kStep) != 0) == Differ) return At;
  return Whole;
}

}  // namespace

void ChangedRanges(const std::uint8_t* Old, const std::uint8_t* New, std::int32_t Count,
                   std::vector<TChangedRange>& Ranges) {
  // Trimmed to its first and last differing byte: the range holds one.
  const auto add = [&](std::int32_t Start, std::int32_t End) {
    // Eight bytes at a time while they are equal, then byte by byte.
    const auto word = [](const std::uint8_t* At) {
      std::uint64_t value;
      std::memcpy(&value, At, sizeof value);
      return value;
    };
    while (End - Start >= 8 && word(Old + Start) == word(New + Start)) Start += 8;
    while (Old[Start] == New[Start]) ++Start;
    while (End - Start >= 8 && word(Old + End - 8) == word(New + End - 8)) End -= 8;
    while (Old[End - 1] == New[End - 1]) --End;
    Ranges.push_back({Start, End - Start});
  };
  // Whole steps first; a range reaching the short tail takes the tail's
  // differing bytes along.
  const std::int32_t whole = Count - Count % kStep;
  std::int32_t tail_end = Count;
  while (tail_end > whole && Old[tail_end - 1] == New[tail_end - 1]) --tail_end;
  for (std::int32_t at = 0; at < whole;) {
    const std::int32_t start = NextStep<true>(Old, New, at, whole);
    if (start == whole) break;
    const std::int32_t end = NextStep<false>(Old, New, start + kStep, whole);
    if (end == whole) {
      add(start, tail_end);
      return;
    }
    add(start, end);
    at = end + kStep;
  }
  if (tail_end > whole) add(whole, tail_end);
}

}  // namespace rovida
