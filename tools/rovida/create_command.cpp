// rovida create DIR TABLE --field NAME:TYPE[:LENGTH[:DECIMALS]] ...
//   [--primary F1,F2] [--index NAME:F1,F2[:unique][:nocase][:desc]] ...
//   [--page-size N] [--blob-block N]
// Creates a table through a cursor, so the definitions pass the engine's
// checks. With --remote HOST:PORT --database NAME --user U --password P
// instead of DIR the table is created on a database server.
#include <array>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text/string_helpers.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/cursor/data_cursor.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/remote_target.h"
#include "tools/rovida/open_table.h"

namespace rovida_tool {

namespace {

struct TTypeName {
  std::string_view Name;
  std::uint8_t DataType;
  std::uint8_t SubType;
  std::uint16_t Length;  // fixed length of the type, 0 when given
};

constexpr TTypeName kTypes[] = {
    {"INTEGER", rovida::kDataTypeInteger, 0, 0},
    {"SMALLINT", rovida::kDataTypeSmallInt, 0, 0},
    {"WORD", rovida::kDataTypeWord, 0, 0},
    {"LARGEINT", rovida::kDataTypeLargeInt, 0, 0},
    {"AUTOINC", rovida::kDataTypeInteger, rovida::kSubTypeAutoInc, 0},
    {"FLOAT", rovida::kDataTypeFloat, 0, 0},
    {"MONEY", rovida::kDataTypeFloat, rovida::kSubTypeMoney, 0},
    {"DECIMAL", rovida::kDataTypeBCD, 0, 0},
    {"BOOLEAN", rovida::kDataTypeBoolean, 0, 0},
    {"DATE", rovida::kDataTypeDate, 0, 0},
    {"TIME", rovida::kDataTypeTime, 0, 0},
    {"TIMESTAMP", rovida::kDataTypeTimeStamp, 0, 0},
    {"CHAR", rovida::kDataTypeString, rovida::kSubTypeFixedChar, 0},
    {"VARCHAR", rovida::kDataTypeString, 0, 0},
    {"BYTES", rovida::kDataTypeBytes, 0, 0},
    {"VARBYTES", rovida::kDataTypeVarBytes, 0, 0},
    {"BLOB", rovida::kDataTypeBlob, 0, 0},
    {"MEMO", rovida::kDataTypeBlob, rovida::kSubTypeMemo, 0},
    {"GRAPHIC", rovida::kDataTypeBlob, rovida::kSubTypeGraphic, 0},
    {"GUID", rovida::kDataTypeString, rovida::kSubTypeGUID, 38},
};

int Usage() {
  std::fprintf(stderr,
               "usage: rovida create DIR TABLE --field NAME:TYPE[:LENGTH[:DECIMALS]] ... "
               "[--primary F1,F2] [--index NAME:F1,F2[:unique][:nocase][:desc]] ... "
               "[--page-size N] [--blob-block N]\n"
               "       (or --remote HOST:PORT --database NAME --user U --password P instead of DIR)\n");
  return 2;
}

bool ParseField(const std::string& Text, std::int16_t Number, rovida::TFieldDefinition& Field) {
  std::vector<std::string> parts;
  rovida::SplitToStrings(Text, ":", parts);
  if (parts.size() < 2 || parts.size() > 4) return false;
  Field = {};
  Field.FieldNum = Number;
  Field.FieldName = parts[0];
  bool known = false;
  for (const TTypeName& type : kTypes) {
    if (type.Name != parts[1]) continue;
    Field.DataType = type.DataType;
    Field.SubType = type.SubType;
    Field.Length = type.Length;
    known = true;
  }
  if (!known) return false;
  if (parts.size() >= 3) Field.Length = static_cast<std::uint16_t>(std::atoi(parts[2].c_str()));
  if (parts.size() == 4) Field.Decimals = static_cast<std::uint8_t>(std::atoi(parts[3].c_str()));
  return true;
}

// Field names to numbers; False when one is unknown.
bool KeyFields(const std::string& List, const std::vector<rovida::TFieldDefinition>& Fields,
               rovida::TIndexDefinition& Index) {
  std::vector<std::string> names;
  rovida::SplitToStrings(List, ",", names);
  if (names.empty() || names.size() > rovida::kMaxKeyFields) return false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::uint16_t number = 0;
    for (const auto& field : Fields)
      if (field.FieldName == names[i]) number = static_cast<std::uint16_t>(field.FieldNum);
    if (number == 0) return false;
    Index.KeyFields[i] = number;
  }
  return true;
}

}  // namespace

int RunCreate(TCommandArgs all_args) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> rest;
  if (!TakeRemoteOptions(all_args, remote, rest)) return Usage();
  const TCommandArgs args(rest.data(), rest.size());
  if (args.size() < 2) return Usage();
  const std::string folder = args[0];
  const std::string table = args[1];
  std::vector<rovida::TFieldDefinition> fields;
  std::vector<std::string> index_specs;
  std::string primary;
  std::int32_t page_size = 4096;
  std::int32_t blob_block = 1024;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (i + 1 >= args.size()) return Usage();
    const std::string value = args[++i];
    if (option == "--field") {
      rovida::TFieldDefinition field;
      if (!ParseField(value, static_cast<std::int16_t>(fields.size() + 1), field)) return Usage();
      fields.push_back(field);
    } else if (option == "--primary") {
      primary = value;
    } else if (option == "--index") {
      index_specs.push_back(value);
    } else if (option == "--page-size") {
      page_size = std::atoi(value.c_str());
    } else if (option == "--blob-block") {
      blob_block = std::atoi(value.c_str());
    } else {
      return Usage();
    }
  }
  std::array<rovida::TIndexDefinition, rovida::kIndexDefinitionSlots> indexes{};
  if (!primary.empty() && !KeyFields(primary, fields, indexes[0])) return Usage();
  if (index_specs.size() > rovida::kMaxSecondaryIndexes + 1u) return Usage();
  for (std::size_t i = 0; i < index_specs.size(); ++i) {
    std::vector<std::string> parts;
    rovida::SplitToStrings(index_specs[i], ":", parts);
    if (parts.size() < 2 || i + 1 >= rovida::kTextIndexPos) return Usage();
    rovida::TIndexDefinition& index = indexes[i + 1];
    index.IndexName = parts[0];
    if (!KeyFields(parts[1], fields, index)) return Usage();
    for (std::size_t p = 2; p < parts.size(); ++p) {
      if (parts[p] == "unique") {
        index.KeyUnique = true;
      } else if (parts[p] == "nocase") {
        index.KeyCaseInsensitive = true;
      } else if (parts[p] == "desc") {
        index.KeyDescending = true;
        index.KeyDescendingFields.fill(true);
      } else {
        return Usage();
      }
    }
  }

  if (remote) {
    TRemoteTarget target(*remote);
    rovida::TRemoteCursor made(target.Database());
    made.CreateTable(table, fields, static_cast<std::uint8_t>(index_specs.size()),
                     std::vector<rovida::TIndexDefinition>(indexes.begin(), indexes.end()), page_size, blob_block);
    std::printf("created %s\n", table.c_str());
    return 0;
  }
  TOpenTable made(folder, table, true, false);
  made.Cursor().CreateTable(0, 1, 0, false, "", "", page_size, blob_block, 0, nullptr,
                            rovida::TCharSet{}, rovida::TCharSet{}, false,
                            static_cast<std::uint16_t>(fields.size()), fields,
                            static_cast<std::uint8_t>(index_specs.size()), indexes, false);
  std::printf("created %s\n", table.c_str());
  return 0;
}

}  // namespace rovida_tool
