#include "engine/core/os/os_errors.h"

#include <cerrno>

#include "engine/core/base/error_codes.h"

namespace rovida {

namespace {

thread_local int t_last_os_error = 0;
thread_local std::int32_t t_pending_os_error = 0;
thread_local std::int32_t t_pending_socket_error = 0;

}  // namespace

int GetOSErrorCode() noexcept { return t_last_os_error; }

void SetOSErrorCode(int error) noexcept { t_last_os_error = error; }

std::uint16_t MapOSError(int error) noexcept {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ROVIDA_OSENOENT;
    case EMFILE:
    case ENFILE:
      return ROVIDA_OSEMFILE;
    // Refused access, a file held by another opener (the share modes and
    // byte-range locks fail with EWOULDBLOCK), a name that already exists,
    // a directory where a file was expected.
    case EACCES:
    case EPERM:
    case EROFS:
    case EWOULDBLOCK:
    case EEXIST:
    case EISDIR:
      return ROVIDA_OSEACCES;
    case EBADF:
      return ROVIDA_OSEBADF;
    case ENOMEM:
      return ROVIDA_OSENOMEM;
    case ENODEV:
    case ENXIO:
      return ROVIDA_OSENODEV;
    case EXDEV:
      return ROVIDA_OSENOTSAM;
    default:
      return ROVIDA_OSUNKNOWN;
  }
}

std::uint16_t MapOSError() noexcept { return MapOSError(t_last_os_error); }

void SetPendingOSError(std::int32_t code) noexcept { t_pending_os_error = code; }

std::int32_t TakePendingOSError() noexcept {
  const std::int32_t code = t_pending_os_error;
  t_pending_os_error = 0;
  return code;
}

void SetPendingSocketError(std::int32_t error) noexcept { t_pending_socket_error = error; }

std::int32_t TakePendingSocketError() noexcept {
  const std::int32_t error = t_pending_socket_error;
  t_pending_socket_error = 0;
  return error;
}

}  // namespace rovida
