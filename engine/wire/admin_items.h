// Items the administration requests share between the server and its
// clients: name lists (a count, then one text each), a scheduled event's
// schedule and the server settings, in the order both sides use.
#pragma once

#include "engine/core/runtime/data_server.h"
#include "engine/core/text/string_list.h"
#include "engine/wire/wire_frame.h"

namespace rovida::wire {

void PackNameList(TWireFrame& Out, const TStringList& List);
// Adds the names to List; a count beyond the frame's items raises 15002.
void UnpackNameList(TWireFrame& In, TStringList& List);

// From the description to the months (the last run is not part of it).
void PackEventSchedule(TWireFrame& Out, const TServerEventInfo& Event);
TServerEventInfo UnpackEventSchedule(TWireFrame& In);

void PackServerConfig(TWireFrame& Out, const TServerConfigInfo& Config);
// The address lists are added to.
void UnpackServerConfig(TWireFrame& In, TServerConfigInfo& Config);

}  // namespace rovida::wire
