// rovida delete DIR TABLE --key V1[,V2]: deletes the record of a primary
// key.
#include <cstdio>
#include <vector>

#include "tools/rovida/commands.h"
#include "tools/rovida/key_args.h"

namespace rovida_tool {

int RunDelete(TCommandArgs args) {
  TKeyArgs parsed;
  if (!ParseKeyArgs(args, false, parsed)) {
    std::fprintf(stderr, "usage: rovida delete DIR TABLE --key V1[,V2]\n");
    return 2;
  }
  TOpenTable table(parsed.Folder, parsed.Table, false);
  std::vector<std::uint8_t> record;
  FetchByKey(table, parsed, false, record);
  table.Cursor().DeleteRecord(record.data());
  std::printf("deleted 1\n");
  return 0;
}

}  // namespace rovida_tool
