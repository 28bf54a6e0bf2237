// rovida dump DIR TABLE [--index NAME] [--filter EXPR]: every row in
// physical order, or in the order of the named index, as the tab-separated
// text load reads; with a filter only the rows it accepts. With
// --remote HOST:PORT --database NAME --user U --password P instead of DIR
// the rows come from a database server (no filter there).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/cursor/data_cursor.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/local_twin.h"
#include "tools/rovida/open_table.h"
#include "tools/rovida/remote_target.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

namespace {

void PrintRows(rovida::TDataCursor& Cursor) {
  std::vector<std::uint8_t> record(Cursor.RecordSize(), 0);
  std::string out;
  Cursor.SetToBegin();
  while (Cursor.GetNextRecord(record.data()) == 0) {
    out += RowText(Cursor, record.data());
    out.push_back('\n');
    if (out.size() >= 1 << 16) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

int DumpRemote(const TRemoteOptions& Remote, const std::string& Table, const char* Index) {
  TRemoteTarget target(Remote);
  rovida::TRemoteCursor cursor(target.Database());
  cursor.Open(Table);
  cursor.SetIndexName(Index != nullptr ? Index : "");
  TLocalTwin rows(cursor);
  PrintRows(rows.Cursor());
  return 0;
}

}  // namespace

int RunDump(TCommandArgs all_args) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> rest;
  const bool remote_valid = TakeRemoteOptions(all_args, remote, rest);
  const TCommandArgs args(rest.data(), rest.size());
  const char* index = nullptr;
  const char* filter = nullptr;
  bool valid = remote_valid && args.size() >= 2 && args.size() % 2 == 0;
  for (std::size_t i = 2; valid && i + 1 < args.size(); i += 2) {
    const std::string_view option = args[i];
    const char*& value = option == "--index" ? index : filter;
    valid = (option == "--index" || (option == "--filter" && !remote)) && value == nullptr;
    value = args[i + 1];
  }
  if (!valid) {
    std::fprintf(stderr, "usage: rovida dump DIR TABLE [--index NAME] [--filter EXPR]\n");
    return 2;
  }
  if (remote) return DumpRemote(*remote, args[1], index);
  TOpenTable table(args[0], args[1], false);
  rovida::TDataCursor& cursor = table.Cursor();
  if (index != nullptr)
    cursor.SetIndexName(index);
  else
    cursor.SetIndexPos(rovida::kIndexPosPhysical);
  if (filter != nullptr) {
    rovida::TFilter* handle = nullptr;
    cursor.AddFilter(0, filter, nullptr, false, nullptr, false, true, false, false, handle);
    cursor.ActivateFilter(handle);
  }

  PrintRows(cursor);
  return 0;
}

}  // namespace rovida_tool
