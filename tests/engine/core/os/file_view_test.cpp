#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/os/file_view.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

TEST(FileView, ShowsWhatIsWrittenAfterItWasOpenedAndRefusesNoFile) {
  test_support::TempFolder folder;
  const std::string path = (folder / "viewed.bin").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "abcdefgh", 8, 0), 8);

  TFileView view;
  ASSERT_TRUE(view.Open(fd, 1 << 20));  // room beyond the end
  EXPECT_EQ(view.Length(), 1 << 20);
  EXPECT_EQ(std::memcmp(view.Bytes(), "abcdefgh", 8), 0);
  // A write through the handle shows at once, as the file's cache is shared.
  ASSERT_EQ(::pwrite(fd, "XY", 2, 3), 2);
  ASSERT_EQ(::pwrite(fd, "tail", 4, 8), 4);
  EXPECT_EQ(std::memcmp(view.Bytes(), "abcXYfghtail", 12), 0);
  // The view outlives the handle.
  ::close(fd);
  EXPECT_EQ(view.Bytes()[4], 'Y');
  view.Close();
  EXPECT_EQ(view.Bytes(), nullptr);
  EXPECT_EQ(view.Length(), 0);

  EXPECT_FALSE(view.Open(-1, 4096));
  EXPECT_FALSE(view.Open(fd, 4096));  // closed
  EXPECT_EQ(view.Bytes(), nullptr);
}

}  // namespace
}  // namespace rovida
