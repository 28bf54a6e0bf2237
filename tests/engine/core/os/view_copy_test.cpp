#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/os/file_view.h"
#include "engine/core/os/view_copy.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

constexpr std::size_t kPage = 4096;

// A file of three pages, each byte its offset's low byte, open at Fd.
class ViewCopyFile {
 public:
  ViewCopyFile() {
    fd_ = ::open((folder_ / "viewed.bin").c_str(), O_RDWR | O_CREAT, 0600);
    std::vector<std::uint8_t> bytes(3 * kPage);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    if (fd_ >= 0 && ::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~ViewCopyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fd() const { return fd_; }

 private:
  test_support::TempFolder folder_;
  int fd_ = -1;
};

TEST(ViewCopy, CopiesFromAViewAndGivesUpOnAPageTheFileLostAsOftenAsItComes) {
  ViewCopyFile file;
  ASSERT_GE(file.Fd(), 0);
  TFileView view;
  ASSERT_TRUE(view.Open(file.Fd(), 3 * kPage));
  std::uint8_t first[16] = {};
  std::uint8_t last[16] = {};
  const TViewCopy copies[] = {{first, view.Bytes() + 10, sizeof first},
                              {last, view.Bytes() + 2 * kPage + 5, sizeof last}};
  ASSERT_TRUE(CopyFromView(copies, 2));
  EXPECT_EQ(first[0], 10);
  EXPECT_EQ(last[15], static_cast<std::uint8_t>(2 * kPage + 20));

  // Another opener cuts the file to its first page: the second piece lies
  // on a page the file no longer has. The fault ends the copy each time,
  // and the pieces the file still holds copy as before.
  ASSERT_EQ(::ftruncate(file.Fd(), kPage), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(CopyFromView(copies, 2));
    EXPECT_FALSE(CopyFromView(copies + 1, 1));
  }
  first[0] = 0;
  EXPECT_TRUE(CopyFromView(copies, 1));
  EXPECT_EQ(first[0], 10);
  EXPECT_TRUE(CopyFromView(copies, 0));
}

// Takes a fault on a page of the file at Fd lost after a copy took one
// there: the process should end as it would have without the copies.
void FaultOutsideACopy(int Fd) {
  TFileView view;
  if (!view.Open(Fd, 3 * kPage)) std::_Exit(0);
  std::uint8_t byte = 0;
  const TViewCopy copy{&byte, view.Bytes() + 2 * kPage, 1};
  if (!CopyFromView(&copy, 1) || ::ftruncate(Fd, kPage) != 0 || CopyFromView(&copy, 1)) std::_Exit(0);
  const volatile std::uint8_t* lost = view.Bytes() + 2 * kPage;
  byte = *lost;
  std::_Exit(0);
}

bool EndedByTheFault(int Status) {
  // By the signal, or by the handler the process had (a sanitizer's report).
  return (WIFSIGNALED(Status) && WTERMSIG(Status) == SIGBUS) || (WIFEXITED(Status) && WEXITSTATUS(Status) != 0);
}

// A fault outside a copy ends the process as it did before the copies took
// their faults.
// The file is made here, so that its folder goes with this process: the
// child that takes the fault runs no destructors.
TEST(ViewCopyDeathTest, AFaultOutsideACopyStillEndsTheProcess) {
  ViewCopyFile file;
  ASSERT_GE(file.Fd(), 0);
  EXPECT_EXIT(FaultOutsideACopy(file.Fd()), EndedByTheFault, "");
}

}  // namespace
}  // namespace rovida
