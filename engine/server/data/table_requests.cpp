// Creating a table through a remote cursor: the definitions travel as the
// engine stores them and the engine checks them as for a local create.
#include <array>
#include <optional>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/text/char_set.h"
#include "engine/core/text/locale_string_list.h"
#include "engine/cursor/data_cursor.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

[[noreturn]] void RaiseInvalid() { GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST); }

void CreateTable(TDataRequestScope& Scope, wire::TWireFrame& In) {
  TDataCursor& cursor = Scope.Cursor(In.UnpackInt32());
  Scope.CheckRight(cursor.DataDirectory(), drCreate);
  cursor.SetTableName(In.UnpackText());
  cursor.SetTemporary(In.UnpackBool());
  const std::int32_t locale = In.UnpackInt32();
  const std::uint16_t major = In.UnpackInt16();
  const std::uint16_t minor = In.UnpackInt16();
  const bool encrypted = In.UnpackBool();
  const std::string password = In.UnpackText();
  const std::string description = In.UnpackText();
  const std::int32_t page_size = In.UnpackInt32();
  const std::int32_t blob_block = In.UnpackInt32();
  const std::int32_t last_auto_inc = In.UnpackInt32();
  // Full-text parameters: a stop-word count (-1: the default words), the
  // words, then the space and include characters.
  const std::int32_t words = In.UnpackInt32();
  if (words < -1 || words > 65535) RaiseInvalid();
  std::optional<TLocaleStringList> stop_words;
  if (words >= 0) {
    stop_words.emplace();
    for (std::int32_t i = 0; i < words; ++i) stop_words->Add(In.UnpackText());
  }
  const TCharSet space = StrToCharSet(In.UnpackText());
  const TCharSet include = StrToCharSet(In.UnpackText());
  const bool overwrite = In.UnpackBool();
  const std::uint16_t field_count = In.UnpackInt16();
  if (field_count == 0 || field_count > kMaxFieldCount) RaiseInvalid();
  std::vector<TFieldDefinition> fields;
  for (std::uint16_t i = 0; i < field_count; ++i)
    fields.push_back(ReadFieldDefinition(TFieldDefinitionBytes(In.UnpackSpan(kFieldDefinitionSize).data(), kFieldDefinitionSize)));
  const std::uint8_t index_count = In.UnpackByte();
  if (index_count >= kIndexDefinitionSlots - 1) RaiseInvalid();
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  for (std::uint8_t i = 0; i <= index_count; ++i)
    indexes[i] = ReadIndexDefinition(TIndexDefinitionBytes(In.UnpackSpan(kIndexDefinitionSize).data(), kIndexDefinitionSize));
  indexes[kIndexDefinitionSlots - 1] =
      ReadIndexDefinition(TIndexDefinitionBytes(In.UnpackSpan(kIndexDefinitionSize).data(), kIndexDefinitionSize));
  cursor.SetExclusive(true);
  cursor.CreateTable(locale, major, minor, encrypted, password, description, page_size, blob_block, last_auto_inc,
                     stop_words ? &*stop_words : nullptr, space, include, overwrite, field_count, fields,
                     index_count, indexes, false);
}

}  // namespace

bool HandleTableRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame&) {
  if (Code != wire::REQUEST_CREATETABLE) return false;
  CreateTable(Scope, In);
  return true;
}

}  // namespace rovida
