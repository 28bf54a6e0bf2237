// delete and update of the record of a primary key on a database server.
// The key's values and the new field values are composed in a local twin
// of the table, exactly as the local commands compose them, and travel as
// the parameters of one DELETE or UPDATE statement on the key: no value
// given on the command line ever becomes statement text.
#pragma once

#include "tools/rovida/key_args.h"
#include "tools/rovida/remote_target.h"

namespace rovida_tool {

// Both raise what the local commands raise for a table without a primary
// key, a key of the wrong length, a bad value and a key without a record.
void DeleteRemoteByKey(const TRemoteOptions& Remote, const TKeyArgs& Args);
void UpdateRemoteByKey(const TRemoteOptions& Remote, const TKeyArgs& Args);

}  // namespace rovida_tool
