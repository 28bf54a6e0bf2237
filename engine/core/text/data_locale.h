// TDataLocale: one locale of the engine's list, with its character map
// (the 256 single-byte characters in the locale's collation order).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

namespace rovida {

class TEngineLocales;

using TLocaleCharMap = std::array<unsigned char, 256>;
using pLocaleCharMap = const TLocaleCharMap*;

// ID of the fixed locale with plain byte order.
inline constexpr std::int32_t kAnsiStandardLocale = 0;
inline constexpr const char* kAnsiStandardName = "ANSI Standard";
inline constexpr const char* kAnsiStandardShortName = "ANSI";

class TDataLocale {
 public:
  explicit TDataLocale(TEngineLocales* data_engine) : FDataEngine(data_engine) {}
  TDataLocale(const TDataLocale&) = delete;
  TDataLocale& operator=(const TDataLocale&) = delete;

  // Built on the first call; concurrent first calls wait for one build.
  pLocaleCharMap GetCharMap();

  TEngineLocales* FDataEngine;
  std::int32_t FID = 0;
  std::string FName;
  std::string FShortName;
  TLocaleCharMap FCharMap{};
  bool FCharMapBuilt = false;

 private:
  std::once_flag char_map_once_;
};

// One entry of a character-map list: a character and the locale that
// compares it.
struct TLocaleCharEntry {
  std::int32_t LocaleID = 0;
  unsigned char Char = 0;
};

// Orders character-map entries by their locale (case-sensitive).
int CompareLocaleChars(const TLocaleCharEntry& a, const TLocaleCharEntry& b) noexcept;

// Orders locales by name, case-sensitively by the user's default locale.
int CompareLocaleNames(const TDataLocale& a, const TDataLocale& b) noexcept;

// The character map of a locale, built from scratch.
TLocaleCharMap BuildLocaleCharMap(std::int32_t locale_id);

}  // namespace rovida
