#include "tools/rovida/key_args.h"

#include <stdexcept>
#include <string_view>

#include "engine/core/text/string_helpers.h"

namespace rovida_tool {

bool ParseKeyArgs(TCommandArgs Args, bool AllowSets, TKeyArgs& Out) {
  if (Args.size() < 4) return false;
  Out.Folder = Args[0];
  Out.Table = Args[1];
  bool has_key = false;
  for (std::size_t i = 2; i < Args.size(); i += 2) {
    if (i + 1 >= Args.size()) return false;
    const std::string_view option = Args[i];
    const std::string value = Args[i + 1];
    if (option == "--key") {
      Out.Key.clear();
      rovida::SplitToStrings(value, ",", Out.Key);
      has_key = !Out.Key.empty();
    } else if (option == "--set" && AllowSets) {
      const std::size_t equal = value.find('=');
      if (equal == std::string::npos || equal == 0) return false;
      Out.Sets.emplace_back(value.substr(0, equal), value.substr(equal + 1));
    } else {
      return false;
    }
  }
  return has_key && (!AllowSets || !Out.Sets.empty());
}

void FetchByKey(TOpenTable& Table, const TKeyArgs& Args, bool Lock, std::vector<std::uint8_t>& Record) {
  if (!Table.FindPrimaryKey(Args.Key)) RaiseNoRecord(Args);
  Record = Table.NewRecord();
  Table.Cursor().GetCurrentRecord(Record.data(), false);
  // The lock checks that the record is still the one read.
  if (Lock) Table.Cursor().GetCurrentRecord(Record.data(), true);
}

void RaiseNoRecord(const TKeyArgs& Args) {
  std::string key;
  for (const std::string& value : Args.Key) key += (key.empty() ? "" : ",") + value;
  throw std::runtime_error("no record with the key " + key + " in the table '" + Args.Table + "'");
}

}  // namespace rovida_tool
