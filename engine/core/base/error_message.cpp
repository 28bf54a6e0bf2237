#include "engine/core/base/error_message.h"

#include "engine/core/base/error_table.h"

namespace rovida {

namespace {

constexpr std::string_view kUnknownError = "An unknown error occurred";

std::string FillText(ErrorFill fill, const ErrorContext& c, std::int32_t os_error) {
  switch (fill) {
    case ErrorFill::Remote: return c.remote;
    case ErrorFill::User: return c.user;
    case ErrorFill::Database: return c.database;
    case ErrorFill::Table: return c.table;
    case ErrorFill::Field: return c.field;
    case ErrorFill::Index: return c.index;
    case ErrorFill::Message: return c.message;
    case ErrorFill::Procedure: return c.procedure;
    case ErrorFill::Event: return c.event;
    // %u of a signed value prints its unsigned 32-bit form, as Format does.
    case ErrorFill::Line: return std::to_string(static_cast<std::uint32_t>(c.line));
    case ErrorFill::Column: return std::to_string(static_cast<std::uint32_t>(c.column));
    case ErrorFill::OSError: return std::to_string(static_cast<std::uint32_t>(os_error));
  }
  return {};
}

}  // namespace

std::string FormatErrorMessage(std::uint16_t code, const ErrorContext& context,
                               std::int32_t os_error) {
  const ErrorTableEntry* entry = code == 0 ? nullptr : FindErrorEntry(code);
  if (entry == nullptr) return std::string(kUnknownError);
  std::string out;
  std::size_t next_fill = 0;
  const std::string_view msg = entry->message;
  for (std::size_t i = 0; i < msg.size(); ++i) {
    if (msg[i] == '%' && i + 1 < msg.size() && (msg[i + 1] == 's' || msg[i + 1] == 'u')) {
      if (next_fill < entry->fill_count) out += FillText(entry->fills[next_fill++], context, os_error);
      ++i;
    } else {
      out += msg[i];
    }
  }
  if (out.size() > kMaxErrorMessage) out.resize(kMaxErrorMessage);
  return out;
}

std::string TranslateErrorConstant(std::uint16_t code) {
  const ErrorTableEntry* entry = FindErrorEntry(code);
  return entry ? std::string(entry->constant) : std::string();
}

}  // namespace rovida
