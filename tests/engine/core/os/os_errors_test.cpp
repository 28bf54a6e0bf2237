/*
 * Checks the table that turns system error numbers into engine codes, and that the last system
 * error and the two pending numbers are kept per thread. Setting a number and mapping it without
 * an argument must agree.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "engine/core/base/error_codes.h"
#include "engine/core/os/os_errors.h"

namespace rovida {
namespace {

TEST(OSErrors, MapsSystemErrorsToEngineCodes) {
  struct Case {
    int error;
    std::uint16_t code;
  };
  // Several errno values share one code, and 11047 answers for the numbers without a code of their
  // own, 0 and -1 among them.
  const Case cases[] = {
      {ENOENT, 11010}, {ENOTDIR, 11010}, {EMFILE, 11012}, {ENFILE, 11012},
      {EACCES, 11013}, {EPERM, 11013},   {EWOULDBLOCK, 11013}, {EEXIST, 11013},
      {EISDIR, 11013}, {EROFS, 11013},   {EBADF, 11014},  {ENOMEM, 11016},
      {ENODEV, 11023}, {ENXIO, 11023},   {EXDEV, 11025},  {0, 11047},
      {EIO, 11047},    {ENOSPC, 11047},  {EINVAL, 11047}, {-1, 11047},
  };
  for (const Case& c : cases) EXPECT_EQ(MapOSError(c.error), c.code) << "errno " << c.error;
}

TEST(OSErrors, MapsTheThreadsLastError) {
  SetOSErrorCode(EXDEV);
  EXPECT_EQ(GetOSErrorCode(), EXDEV);
  EXPECT_EQ(MapOSError(), ROVIDA_OSENOTSAM);
}

TEST(OSErrors, LastAndPendingNumbersBelongToTheirThread) {
  SetOSErrorCode(ENOENT);
  SetPendingOSError(ROVIDA_OSENOENT);
  SetPendingSocketError(10054);

  // Starting at -1 lets the zeros expected below prove that the new thread really read its own,
  // still unset numbers.
  std::int32_t seen_os = -1, seen_socket = -1, seen_last = -1;
  std::thread other([&] {
    seen_last = GetOSErrorCode();
    seen_os = TakePendingOSError();
    seen_socket = TakePendingSocketError();
    SetPendingOSError(ROVIDA_OSEACCES);
    SetOSErrorCode(EACCES);
  });
  other.join();
  EXPECT_EQ(seen_last, 0);
  EXPECT_EQ(seen_os, 0);
  EXPECT_EQ(seen_socket, 0);

  // The other thread has stored EACCES in its own copies by now, so ENOENT here shows that nothing
  // crossed over.
  EXPECT_EQ(GetOSErrorCode(), ENOENT);
  EXPECT_EQ(TakePendingOSError(), ROVIDA_OSENOENT);
  EXPECT_EQ(TakePendingSocketError(), 10054);
  // Taking clears.
  EXPECT_EQ(TakePendingOSError(), 0);
  EXPECT_EQ(TakePendingSocketError(), 0);
}

}  // namespace
}  // namespace rovida
