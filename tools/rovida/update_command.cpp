// rovida update DIR TABLE --key V1[,V2] --set FIELD=VALUE ...: changes
// fields of the record of a primary key. VALUE is written as a row has it
// (\N for NULL, the same escapes).
#include <cstdio>
#include <vector>

#include "tools/rovida/commands.h"
#include "tools/rovida/key_args.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

int RunUpdate(TCommandArgs args) {
  TKeyArgs parsed;
  if (!ParseKeyArgs(args, true, parsed)) {
    std::fprintf(stderr, "usage: rovida update DIR TABLE --key V1[,V2] --set FIELD=VALUE ...\n");
    return 2;
  }
  TOpenTable table(parsed.Folder, parsed.Table, false);
  rovida::TDataCursor& cursor = table.Cursor();
  std::vector<std::uint8_t> record;
  FetchByKey(table, parsed, true, record);
  try {
    TOpenBlobs blobs(cursor, record.data());
    for (const auto& [name, value] : parsed.Sets)
      PutFieldText(cursor, *cursor.GetFieldDefinitionByName(name), record.data(), value, blobs);
    cursor.ModifyRecord(record.data());
  } catch (...) {
    cursor.CancelRecord();
    throw;
  }
  std::printf("updated 1\n");
  return 0;
}

}  // namespace rovida_tool
