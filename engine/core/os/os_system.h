// Process and system information of the operating-system layer.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

// Texts are engine texts: cut at 255 characters.
std::string GetCurrentDirectoryName();
// The folder for temporary files, ending in "/": $TMPDIR, else "/tmp/".
std::string GetTempDirectory();
// This computer's host name, at most 15 characters.
std::string GetComputerNameStr();

std::uint32_t GetProcessID();
std::uint32_t GetThreadID();

// Milliseconds since system start; wraps after about 49.7 days.
std::uint32_t GetTickCounter();
// The same count as the system kept it at its last tick (a few
// milliseconds behind at most): read without asking the clock, for a
// timing that runs on every statement.
std::uint32_t GetCoarseTickCounter();
// Milliseconds from start to stop, right across a wrap of the counter.
constexpr std::uint32_t TickDifference(std::uint32_t start, std::uint32_t stop) {
  return stop - start;
}

// Now in UTC, in days since 30 December 1899 (fraction = time of day).
double GetUTCDateTime();

// The system's version as major.minor (6.8 for 6.8.0).
double GetOSVersionNumber();
// The engine's platform number: 2, the family of current systems (1 stood
// for the old one whose case mapping needed a copy).
std::uint32_t GetOSPlatformID();

}  // namespace rovida
