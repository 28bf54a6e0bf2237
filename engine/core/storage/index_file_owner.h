// What an index file asks of the shared open table beyond what every
// buffered file asks: the page size, the table's cipher, its field
// definitions and the log of a repairing cursor. The table implements
// this; tests use a small stand-in.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/storage/field_definition.h"

namespace rovida {

class TDataCursor;

class TIndexFileOwner {
 public:
  virtual ~TIndexFileOwner() = default;

  // IndexPageSize of the data file header: 1024 .. 16384, a multiple of 8.
  virtual std::int32_t IndexPageSize() const = 0;
  // Encrypted tables encipher header, definition area and pages in place.
  virtual bool Encrypted() const = 0;
  virtual void Encrypt(void* Buffer, std::int32_t BufferSize) const = 0;
  virtual void Decrypt(void* Buffer, std::int32_t BufferSize) const = 0;
  // The table's field with that number, or nullptr.
  virtual const TFieldDefinition* FindFieldDefinition(std::uint16_t FieldNumber) const = 0;
  // One line of a header check through the cursor's log callback.
  virtual void DoLog(TDataCursor* DataCursor, const std::string& Line) = 0;
};

}  // namespace rovida
