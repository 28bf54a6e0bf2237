#include "platform/date_time.h"

#include <mutex>
#include <optional>

#include "platform/fixed_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {

namespace {

// Days between 1970-01-01 and 1899-12-30.
constexpr long long kUnixEpochOffsetDays = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(y + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                           static_cast<unsigned>(day)) +
                             kUnixEpochOffsetDays);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  const double time =
      (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
  return EncodeDate(year, month, day) + time;
}

DateTimeParts DecodeDateTime(TDateTime value) {
  DateTimeParts parts;
  if (!std::isfinite(value)) return parts;
  long long ms = std::llround(value * 86400000.0);
  long long days = ms / 86400000;
  long long rest = ms % 86400000;
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  CivilFromDays(days - kUnixEpochOffsetDays, parts.year, parts.month, parts.day);
  parts.hour = static_cast<int>(rest / 3600000);
  parts.minute = static_cast<int>(rest / 60000 % 60);
  parts.second = static_cast<int>(rest / 1000 % 60);
  parts.millisecond = static_cast<int>(rest % 1000);
  return parts;
}

int DayOfWeek(TDateTime value) {
  const long long days = static_cast<long long>(std::floor(value));
  // 1899-12-30 was a Saturday.
  long long w = (days + 6) % 7;
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

namespace {
std::mutex gRelogioTrava;
std::optional<TDateTime> gRelogio;
}  // namespace

void FixarRelogio(std::optional<TDateTime> Momento) {
  std::lock_guard<std::mutex> trava(gRelogioTrava);
  gRelogio = Momento;
}

std::optional<TDateTime> RelogioFixo() {
  std::lock_guard<std::mutex> trava(gRelogioTrava);
  return gRelogio;
}

TDateTime Now() {
  if (const auto fixo = RelogioFixo()) return *fixo;
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, static_cast<int>(ms % 1000));
}

long long ToUnixSeconds(TDateTime value) {
  return std::llround((value - kUnixEpochOffsetDays) * 86400.0);
}

TDateTime FromUnixSeconds(long long seconds) {
  return static_cast<double>(seconds) / 86400.0 + kUnixEpochOffsetDays;
}

}  // namespace platform
