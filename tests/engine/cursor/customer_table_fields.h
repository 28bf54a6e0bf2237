// The customer table that the write-conflict and cached-update tests
// share: its field numbers and the helpers that put and read its values.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"

namespace rovida::testing_support::customer_table {

inline constexpr std::uint16_t kCode = 1;   // primary key
inline constexpr std::uint16_t kEmail = 2;  // unique index ByEmail
inline constexpr std::uint16_t kName = 3;   // index ByName
inline constexpr std::uint16_t kNotes = 4;  // memo

inline std::string EmailOf(std::int32_t Code) {
  return "c" + std::to_string(Code) + "@loja.com.br";
}

inline void PutText(TDataCursor& C, std::uint16_t Field, std::uint8_t* Record,
                    const std::string& Text) {
  std::array<char, 64> text{};
  std::strncpy(text.data(), Text.c_str(), text.size() - 1);
  C.PutField(Field, Record, text.data());
}

inline std::string GetText(TDataCursor& C, std::uint16_t Field, const std::uint8_t* Record) {
  std::array<char, 64> text{};
  bool blank = false;
  C.GetField(Field, Record, text.data(), blank);
  return text.data();
}

// Leaves the notes' BLOB open on the record buffer; the caller frees it
// once the record is written.
inline void PutNotes(TDataCursor& C, std::uint8_t* Record, const std::string& Notes) {
  std::int32_t size = 0;
  C.OpenBlob(kNotes, Record, kBlobOpenWrite, false, false, size);
  C.TruncateBlob(kNotes, Record, false, 0);
  C.PutBlob(kNotes, Record, false, 0, Notes.data(), static_cast<std::int32_t>(Notes.size()));
}

inline std::string GetNotes(TDataCursor& C, std::uint8_t* Record) {
  std::int32_t size = 0;
  C.OpenBlob(kNotes, Record, kBlobOpenRead, false, false, size);
  std::string notes(static_cast<std::size_t>(size), '\0');
  std::int32_t read = 0;
  if (size > 0) C.GetBlob(kNotes, Record, false, 0, notes.data(), size, read);
  C.FreeBlob(kNotes, Record, false, false);
  return notes;
}

}  // namespace rovida::testing_support::customer_table
