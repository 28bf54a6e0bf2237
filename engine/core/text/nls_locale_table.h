// The locales this system knows and their data, standing in for the
// operating system's national-language tables (EnumSystemLocalesA,
// GetLocaleInfoA, IsValidLocale). Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using LCTYPE = std::uint32_t;

inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x02;
inline constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x03;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
inline constexpr LCTYPE LOCALE_SCURRENCY = 0x14;
inline constexpr LCTYPE LOCALE_ICURRDIGITS = 0x19;
inline constexpr LCTYPE LOCALE_ICURRENCY = 0x1B;
inline constexpr LCTYPE LOCALE_INEGCURR = 0x1C;
inline constexpr LCTYPE LOCALE_SDATE = 0x1D;
inline constexpr LCTYPE LOCALE_STIME = 0x1E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;
inline constexpr LCTYPE LOCALE_SLONGDATE = 0x20;
inline constexpr LCTYPE LOCALE_ITIME = 0x23;
inline constexpr LCTYPE LOCALE_ITLZERO = 0x25;
inline constexpr LCTYPE LOCALE_S1159 = 0x28;
inline constexpr LCTYPE LOCALE_S2359 = 0x29;
// Day names run 1 = Monday .. 7 = Sunday; month names 1 = January.
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;
inline constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44;

// The locale of the shop's machine.
inline constexpr std::int32_t kUserDefaultLocale = 1046;

std::int32_t GetUserDefaultLCID() noexcept;

// Every supported locale as its eight-figure hexadecimal text ("00000416").
std::vector<std::string> EnumSystemLocalesA();

// True for a locale of the table, and for the German phone-book sort.
bool IsValidLocale(std::int32_t locale_id) noexcept;

// The value of one item of a locale; empty when the locale or the item is
// unknown. Sort IDs in the high bits are ignored.
std::string GetLocaleInfoA(std::int32_t locale_id, LCTYPE type);

}  // namespace platform
