#include "engine/wire/admin_items.h"

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"

namespace rovida::wire {

namespace {

template <std::size_t N>
void PackFlags(TWireFrame& Out, const std::array<bool, N>& Flags) {
  std::uint8_t bytes[N];
  for (std::size_t i = 0; i < N; ++i) bytes[i] = Flags[i] ? 1 : 0;
  Out.Pack(bytes, static_cast<std::int32_t>(N));
}

// Exactly N bytes, one flag each; anything else raises 15002.
template <std::size_t N>
void UnpackFlags(TWireFrame& In, std::array<bool, N>& Flags) {
  std::uint8_t bytes[N];
  if (In.Unpack(bytes, static_cast<std::int32_t>(N)) != static_cast<std::int32_t>(N)) RaiseError(ROVIDA_UNCOMPRESS);
  for (std::size_t i = 0; i < N; ++i) Flags[i] = bytes[i] != 0;
}

}  // namespace

void PackNameList(TWireFrame& Out, const TStringList& List) {
  Out.PackInt32(List.Count());
  for (int i = 0; i < List.Count(); ++i) Out.PackText(List.Strings(i));
}

void UnpackNameList(TWireFrame& In, TStringList& List) {
  const std::int32_t count = In.UnpackInt32();
  // Each name is an item of its own: a count beyond the frame fails at the
  // first missing item, so nothing is reserved up front.
  if (count < 0) RaiseError(ROVIDA_UNCOMPRESS);
  for (std::int32_t i = 0; i < count; ++i) List.Add(In.UnpackText());
}

void PackEventSchedule(TWireFrame& Out, const TServerEventInfo& E) {
  Out.PackText(E.EventDescription);
  Out.PackByte(E.EventRunType);
  Out.PackDouble(E.EventStartDate);
  Out.PackDouble(E.EventEndDate);
  Out.PackDouble(E.EventStartTime);
  Out.PackDouble(E.EventEndTime);
  Out.PackInt16(E.EventInterval);
  PackFlags(Out, E.EventDays);
  Out.PackByte(E.EventDayOfMonth);
  Out.PackByte(E.EventDayOfWeek);
  PackFlags(Out, E.EventMonths);
}

TServerEventInfo UnpackEventSchedule(TWireFrame& In) {
  TServerEventInfo e;
  e.EventDescription = In.UnpackText();
  e.EventRunType = In.UnpackByte();
  e.EventStartDate = In.UnpackDouble();
  e.EventEndDate = In.UnpackDouble();
  e.EventStartTime = In.UnpackDouble();
  e.EventEndTime = In.UnpackDouble();
  e.EventInterval = In.UnpackInt16();
  UnpackFlags(In, e.EventDays);
  e.EventDayOfMonth = In.UnpackByte();
  e.EventDayOfWeek = In.UnpackByte();
  UnpackFlags(In, e.EventMonths);
  return e;
}

void PackServerConfig(TWireFrame& Out, const TServerConfigInfo& C) {
  Out.PackBool(C.DenyLogins);
  Out.PackInt16(static_cast<std::uint16_t>(C.MaxConnections));
  Out.PackInt16(static_cast<std::uint16_t>(C.ConnectTimeout));
  Out.PackInt16(static_cast<std::uint16_t>(C.DeadSessionInterval));
  Out.PackInt16(static_cast<std::uint16_t>(C.DeadSessionExpires));
  Out.PackInt16(static_cast<std::uint16_t>(C.MaxDeadSessions));
  Out.PackText(C.TempDirectory);
  PackNameList(Out, C.AuthorizedAddresses);
  PackNameList(Out, C.BlockedAddresses);
}

void UnpackServerConfig(TWireFrame& In, TServerConfigInfo& C) {
  C.DenyLogins = In.UnpackBool();
  C.MaxConnections = In.UnpackInt16();
  C.ConnectTimeout = In.UnpackInt16();
  C.DeadSessionInterval = In.UnpackInt16();
  C.DeadSessionExpires = In.UnpackInt16();
  C.MaxDeadSessions = In.UnpackInt16();
  C.TempDirectory = In.UnpackText();
  UnpackNameList(In, C.AuthorizedAddresses);
  UnpackNameList(In, C.BlockedAddresses);
}

}  // namespace rovida::wire
