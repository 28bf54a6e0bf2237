// rovida optimize DIR TABLE [--index NAME] [--no-backups]: rewrites a
// table without its free space, the records in the order of the named
// index (else the primary index), and prints the number of records
// written. The old files stay beside the table under the backup
// extensions unless --no-backups. With --remote HOST:PORT --database NAME
// --user U --password P instead of DIR the server rewrites it (the count
// is then the table's records after the rewrite).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <optional>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_table_maintenance.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/open_table.h"
#include "tools/rovida/remote_target.h"

namespace rovida_tool {

int RunOptimize(TCommandArgs all_args) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> args;
  std::string index;
  bool keep_backups = true;
  bool valid = TakeRemoteOptions(all_args, remote, args) && args.size() >= 2;
  for (std::size_t i = 2; valid && i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (option == "--no-backups") {
      keep_backups = false;
    } else if (option == "--index" && i + 1 < args.size()) {
      index = args[++i];
    } else {
      valid = false;
    }
  }
  if (!valid) {
    std::fprintf(stderr,
                 "usage: rovida optimize DIR TABLE [--index NAME] [--no-backups]\n"
                 "       (or --remote HOST:PORT --database NAME --user U --password P instead of DIR)\n");
    return 2;
  }
  if (remote) {
    TRemoteTarget target(*remote);
    {
      rovida::TRemoteCursor cursor(target.Database());
      rovida::RemoteOptimizeTable(cursor, args[1], index, !keep_backups);
    }
    rovida::TRemoteCursor cursor(target.Database());
    cursor.Open(args[1]);
    std::printf("%d records written\n", cursor.State().RecordCount);
    return 0;
  }
  TOpenTable table(args[0], args[1], true, false);
  const std::int32_t written = table.Cursor().OptimizeTable(index, !keep_backups, false);
  std::printf("%d records written\n", written);
  return 0;
}

}  // namespace rovida_tool
