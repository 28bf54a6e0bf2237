/*
 * Answers questions about the process, the host and the clocks straight from POSIX and Linux
 * calls, keeping no state between calls. Text results are cut to fixed lengths, and a failed
 * directory, host name or version query comes back as an empty string or 0.0 instead of an error.
 * Both tick counters share one millisecond conversion and differ in the clock they read.
 */
#include "engine/core/os/os_system.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

namespace rovida {

namespace {

constexpr std::size_t kMaxText = 255;
// Longest computer name the engine keeps.
constexpr std::size_t kMaxComputerName = 15;
// Days from 30 December 1899 to 1 January 1970.
constexpr double kUnixEpochDays = 25569.0;

std::string ShortText(std::string_view text) {
  return std::string(text.substr(0, std::min(text.size(), kMaxText)));
}

// Leading decimal digits of the text as a number; the rest of the text
// after them is left in it.
unsigned TakeNumber(std::string_view& text) {
  unsigned value = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    value = value * 10 + static_cast<unsigned>(text.front() - '0');
    text.remove_prefix(1);
  }
  return value;
}

}  // namespace

std::string GetCurrentDirectoryName() {
  std::vector<char> buffer(4096);
  // ERANGE means the path did not fit: the buffer doubles, 4096 to 8192 and on, until it does.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return ShortText(buffer.data());
}

std::string GetTempDirectory() {
  const char* env = std::getenv("TMPDIR");
  std::string folder = env != nullptr && *env != '\0' ? std::string(env) : std::string("/tmp");
  // An empty TMPDIR has already become /tmp, so back() has a character to read.
  if (folder.back() != '/') folder.push_back('/');
  return ShortText(folder);
}

std::string GetComputerNameStr() {
  // Zero-filled with the last byte kept back, because gethostname need not terminate a name it
  // truncates.
  char buffer[256] = {};
  if (::gethostname(buffer, sizeof buffer - 1) == -1) return {};
  std::string_view name(buffer);
  return std::string(name.substr(0, std::min(name.size(), kMaxComputerName)));
}

std::uint32_t GetProcessID() { return static_cast<std::uint32_t>(::getpid()); }

std::uint32_t GetThreadID() { return static_cast<std::uint32_t>(::gettid()); }

namespace {

std::uint32_t MillisecondsOf(clockid_t Clock) {
  timespec now{};
  ::clock_gettime(Clock, &now);
  const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  // Keeps the low 32 bits, so 4294967295 is followed by 0.
  return static_cast<std::uint32_t>(ms);
}

}  // namespace

std::uint32_t GetTickCounter() { return MillisecondsOf(CLOCK_MONOTONIC); }

std::uint32_t GetCoarseTickCounter() { return MillisecondsOf(CLOCK_MONOTONIC_COARSE); }

double GetUTCDateTime() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // A day has 86400000 ms: 43200000 ms after the Unix epoch gives 25569.5, noon.
  return kUnixEpochDays + static_cast<double>(ms) / 86400000.0;
}

double GetOSVersionNumber() {
  utsname info{};
  if (::uname(&info) == -1) return 0.0;
  std::string_view release(info.release);
  const unsigned major = TakeNumber(release);
  unsigned minor = 0;
  if (!release.empty() && release.front() == '.') {
    release.remove_prefix(1);
    minor = TakeNumber(release);
  }
  // The minor number's digits become the decimals: 6.10 reads as 6.1.
  double fraction = minor;
  while (fraction >= 1.0) fraction /= 10.0;
  // For 5.15 the minor 15 shrinks to 1.5, then 0.15, giving 5.15.
  return major + fraction;
}

std::uint32_t GetOSPlatformID() { return 2; }

}  // namespace rovida
