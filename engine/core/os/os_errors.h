// Operating-system error numbers of the calling thread and their engine
// codes. Every number here is per thread: two threads failing at the same
// moment never see each other's number.
#pragma once

#include <cstdint>

namespace rovida {

// The errno value of the last failure of the operating-system layer on this
// thread (the layer's GetLastError); 0 when none has failed yet.
int GetOSErrorCode() noexcept;
// Records an errno value as this thread's last failure.
void SetOSErrorCode(int error) noexcept;

// Engine code of an errno value: 11010, 11012, 11013, 11014, 11016, 11023,
// 11025, or 11047 for anything else, 0 included.
std::uint16_t MapOSError(int error) noexcept;
// Engine code of this thread's last failure.
std::uint16_t MapOSError() noexcept;

// Numbers waiting to be attached to the next error this thread raises: the
// engine code of an operating-system failure and a socket error number.
// Take returns the number and clears it.
void SetPendingOSError(std::int32_t code) noexcept;
std::int32_t TakePendingOSError() noexcept;
void SetPendingSocketError(std::int32_t error) noexcept;
std::int32_t TakePendingSocketError() noexcept;

}  // namespace rovida
