/*
 * Turns a log entry into two forms: a packed record with fixed offsets and a readable line. Both
 * take the request's name from its code, but the record cuts its strings to fixed widths while the
 * line keeps them whole and leaves out empty fields. No state is kept between calls.
 */
#include "engine/server/server_log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/base/little_endian.h"
#include "engine/core/runtime/request_names.h"

namespace rovida::server {

namespace {

// Writes a length byte and then at most Max bytes, so the field takes Max + 1 bytes and Max must
// not exceed 255. Bytes after a shorter text are left as they were.
void PutShortString(std::uint8_t* At, const std::string& Text, std::size_t Max) {
  const std::size_t n = std::min(Text.size(), Max);
  At[0] = static_cast<std::uint8_t>(n);
  std::memcpy(At + 1, Text.data(), n);
}

std::string DateTimeText(double Value) {
  const double days = std::floor(Value);
  const long long seconds = std::llround((Value - days) * 86400.0);
  // Days since 1899-12-30 to a civil date.
  long long z = static_cast<long long>(days) - 25569 + 719468;
  // An era is 400 years, or 146097 days. Division truncates towards zero, so a negative z is
  // shifted first to round down.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Years here start on 1 March, which puts the leap day last. For 25569.5, z is 719468, era 4,
  // doe 135080, yoe 369, doy 306 and mp 10, giving day 1 of month 1 in 1970 at 12:00:00.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[96];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace

const char* LogCategoryName(TLogCategory Category) noexcept {
  switch (Category) {
    case TLogCategory::lcInformation: return "information";
    case TLogCategory::lcWarning: return "warning";
    case TLogCategory::lcError: return "error";
  }
  return "";
}

TDataLogRecord PackLogRecord(const TLogEntry& Entry) {
  TDataLogRecord record;
  std::uint8_t* b = record.Bytes.data();
  PutLittleEndianDouble(b, Entry.DateTime);
  b[8] = static_cast<std::uint8_t>(Entry.Category);
  b[9] = static_cast<std::uint8_t>(Entry.EventType);
  // A string field ends its width plus one byte after its start: 10 + 256 is 266, where the next
  // field begins. Changing a width moves all the offsets after it.
  PutShortString(b + 10, Entry.Text, 255);
  PutLittleEndian<std::int64_t>(b + 266, Entry.ServerVersion);
  PutLittleEndian<std::int64_t>(b + 274, Entry.ClientVersion);
  PutShortString(b + 282, Entry.ClientAddress, 60);
  b[343] = Entry.ClientEncrypted ? 1 : 0;
  PutShortString(b + 344, Entry.ClientUser, 30);
  PutLittleEndian<std::uint16_t>(b + 375, Entry.ClientRequest);
  PutShortString(b + 377, TranslateRequestConstant(Entry.ClientRequest), 30);
  PutLittleEndian<std::uint32_t>(b + 408, Entry.ClientThread);
  PutLittleEndian<std::uint32_t>(b + 412, Entry.ClientSession);
  return record;
}

std::string FormatLogLine(const TLogEntry& Entry) {
  std::string line = DateTimeText(Entry.DateTime) + " " + LogCategoryName(Entry.Category);
  if (!Entry.ClientAddress.empty()) line += " address=" + Entry.ClientAddress;
  if (!Entry.ClientUser.empty()) line += " user=" + Entry.ClientUser;
  if (Entry.ClientSession != 0) line += " session=" + std::to_string(Entry.ClientSession);
  if (Entry.ClientRequest != 0) line += " request=" + TranslateRequestConstant(Entry.ClientRequest);
  line += ": " + Entry.Text;
  return line;
}

}  // namespace rovida::server
