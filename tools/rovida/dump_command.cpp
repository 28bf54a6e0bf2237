// rovida dump DIR TABLE [--index NAME] [--filter EXPR]: every row in
// physical order, or in the order of the named index, as the tab-separated
// text load reads; with a filter only the rows it accepts.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/cursor/data_cursor.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/open_table.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

int RunDump(TCommandArgs args) {
  const char* index = nullptr;
  const char* filter = nullptr;
  bool valid = args.size() >= 2 && args.size() % 2 == 0;
  for (std::size_t i = 2; valid && i + 1 < args.size(); i += 2) {
    const std::string_view option = args[i];
    const char*& value = option == "--index" ? index : filter;
    valid = (option == "--index" || option == "--filter") && value == nullptr;
    value = args[i + 1];
  }
  if (!valid) {
    std::fprintf(stderr, "usage: rovida dump DIR TABLE [--index NAME] [--filter EXPR]\n");
    return 2;
  }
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
