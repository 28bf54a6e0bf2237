// Constant names and message texts of the engine error codes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace rovida {

// Which field of the last-error record fills a placeholder of a message.
enum class ErrorFill : std::uint8_t {
  Remote, User, Database, Table, Field, Index, Message, Procedure, Event,
  Line, Column, OSError
};

struct ErrorTableEntry {
  std::uint16_t code;
  std::string_view constant;  // empty for codes without a constant name
  std::string_view message;   // printf-style: %s a text, %u a number
  ErrorFill fills[4];
  std::uint8_t fill_count;

  constexpr ErrorTableEntry(std::uint16_t c, std::string_view n, std::string_view m,
                            std::initializer_list<ErrorFill> f)
      : code(c), constant(n), message(m), fills{}, fill_count(0) {
    for (ErrorFill x : f) fills[fill_count++] = x;
  }
};

std::span<const ErrorTableEntry> ErrorTable();
// nullptr when the code is not in the table.
const ErrorTableEntry* FindErrorEntry(std::uint16_t code);

}  // namespace rovida
