// Dates, times, booleans and numbers as text in the engine's own
// locale-independent notation ("2024-02-29 12:00:05.7", "True", "1.5"),
// the validity tests of literal texts, and new GUID texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/text/currency.h"
#include "engine/core/text/date_time_value.h"

namespace rovida {

std::string EngineDateToStr(TDateTime value);
std::string EngineTimeToStr(bool MilitaryTime, TDateTime value);
std::string EngineDateTimeToStr(bool MilitaryTime, TDateTime value);
// Raise EConvertError "'<text>' is not a valid date" (time, date and time).
TDateTime EngineStrToDate(std::string_view text);
TDateTime EngineStrToTime(std::string_view text);
TDateTime EngineStrToDateTime(std::string_view text);

std::string EngineBoolToStr(bool value);
bool EngineStrToBool(std::string_view text);

// General text: 15 significant figures, shortest form, '.' as separator.
std::string EngineFloatToStr(double value);
double EngineStrToFloat(std::string_view text);
// At most 4 decimals, no trailing zeros.
std::string EngineCurrToStr(TCurrency value);
TCurrency EngineStrToCurr(std::string_view text);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of a new random GUID.
std::string NewGUIDString();

// Shared by the readers: a whole text as an integer (optional sign).
bool TryParseInteger(std::string_view text, std::int64_t& value) noexcept;
bool TryParseFloat(std::string_view text, double& value) noexcept;
bool TryParseCurrency(std::string_view text, TCurrency& value) noexcept;

bool IsValidWord(std::string_view text) noexcept;
bool IsValidSmallInt(std::string_view text) noexcept;
bool IsValidInteger(std::string_view text) noexcept;
bool IsValidLargeInt(std::string_view text) noexcept;
bool IsValidBoolean(std::string_view text) noexcept;
bool IsValidFloat(std::string_view text) noexcept;
bool IsValidCurrency(std::string_view text) noexcept;
bool IsValidEngineDate(std::string_view text) noexcept;
bool IsValidEngineTime(std::string_view text) noexcept;
bool IsValidEngineDateTime(std::string_view text) noexcept;
// By the process-wide formats (see locale_settings.h).
bool IsValidDate(std::string_view text) noexcept;
bool IsValidTime(std::string_view text) noexcept;
bool IsValidDateTime(std::string_view text) noexcept;

}  // namespace rovida
