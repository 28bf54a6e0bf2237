// rovida delete DIR TABLE --key V1[,V2]: deletes the record of a primary
// key. With --remote HOST:PORT --database NAME --user U --password P
// instead of DIR the record goes on a database server.
#include <cstdio>
#include <optional>
#include <vector>

#include "tools/rovida/commands.h"
#include "tools/rovida/key_args.h"
#include "tools/rovida/remote_keys.h"
#include "tools/rovida/remote_target.h"

namespace rovida_tool {

int RunDelete(TCommandArgs all_args) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> rest;
  TKeyArgs parsed;
  if (!TakeRemoteOptions(all_args, remote, rest) ||
      !ParseKeyArgs(TCommandArgs(rest.data(), rest.size()), false, parsed)) {
    std::fprintf(stderr, "usage: rovida delete DIR TABLE --key V1[,V2]\n"
                         "       rovida delete --remote HOST:PORT --database NAME --user U --password P TABLE --key V1[,V2]\n");
    return 2;
  }
  if (remote) {
    DeleteRemoteByKey(*remote, parsed);
    std::printf("deleted 1\n");
    return 0;
  }
  TOpenTable table(parsed.Folder, parsed.Table, false);
  std::vector<std::uint8_t> record;
  FetchByKey(table, parsed, false, record);
  table.Cursor().DeleteRecord(record.data());
  std::printf("deleted 1\n");
  return 0;
}

}  // namespace rovida_tool
