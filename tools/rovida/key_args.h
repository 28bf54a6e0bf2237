// Arguments shared by delete and update: DIR TABLE --key V1[,V2], and for
// update --set FIELD=VALUE options; and the fetch of the keyed record.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/rovida/commands.h"
#include "tools/rovida/open_table.h"

namespace rovida_tool {

struct TKeyArgs {
  std::string Folder;
  std::string Table;
  std::vector<std::string> Key;                           // one value a key field
  std::vector<std::pair<std::string, std::string>> Sets;  // field name, row text
};

// False for a malformed line; AllowSets also requires at least one --set.
bool ParseKeyArgs(TCommandArgs Args, bool AllowSets, TKeyArgs& Out);

// Reads the record of the key into Record, with Lock locked for a modify
// (a delete takes its own lock); a key without a record raises
// std::runtime_error.
void FetchByKey(TOpenTable& Table, const TKeyArgs& Args, bool Lock, std::vector<std::uint8_t>& Record);
// The std::runtime_error of a key without a record.
[[noreturn]] void RaiseNoRecord(const TKeyArgs& Args);

}  // namespace rovida_tool
