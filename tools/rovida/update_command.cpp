// rovida update DIR TABLE --key V1[,V2] --set FIELD=VALUE ...: changes
// fields of the record of a primary key. VALUE is written as a row has it
// (\N for NULL, the same escapes). With --remote HOST:PORT --database NAME
// --user U --password P instead of DIR the record is on a database server.
#include <cstdio>
#include <optional>
#include <vector>

#include "tools/rovida/commands.h"
#include "tools/rovida/key_args.h"
#include "tools/rovida/remote_keys.h"
#include "tools/rovida/remote_target.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

int RunUpdate(TCommandArgs all_args) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> rest;
  TKeyArgs parsed;
  if (!TakeRemoteOptions(all_args, remote, rest) ||
      !ParseKeyArgs(TCommandArgs(rest.data(), rest.size()), true, parsed)) {
    std::fprintf(stderr, "usage: rovida update DIR TABLE --key V1[,V2] --set FIELD=VALUE ...\n"
                         "       rovida update --remote HOST:PORT --database NAME --user U --password P TABLE --key V1[,V2] --set FIELD=VALUE ...\n");
    return 2;
  }
  if (remote) {
    UpdateRemoteByKey(*remote, parsed);
    std::printf("updated 1\n");
    return 0;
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
