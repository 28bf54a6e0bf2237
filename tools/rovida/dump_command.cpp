// rovida dump DIR TABLE [--index NAME]: every row in physical order, or in
// the order of the named index, as the tab-separated text load reads.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/rovida/commands.h"
#include "tools/rovida/open_table.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

int RunDump(TCommandArgs args) {
  if ((args.size() != 2 && args.size() != 4) ||
      (args.size() == 4 && std::string_view(args[2]) != "--index")) {
    std::fprintf(stderr, "usage: rovida dump DIR TABLE [--index NAME]\n");
    return 2;
  }
  TOpenTable table(args[0], args[1], false);
  rovida::TDataCursor& cursor = table.Cursor();
  if (args.size() == 4)
    cursor.SetIndexName(args[3]);
  else
    cursor.SetIndexPos(rovida::kIndexPosPhysical);

  std::vector<std::uint8_t> record = table.NewRecord();
  std::string out;
  cursor.SetToBegin();
  while (cursor.GetNextRecord(record.data()) == 0) {
    out += RowText(cursor, record.data());
    out.push_back('\n');
    if (out.size() >= 1 << 16) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace rovida_tool
