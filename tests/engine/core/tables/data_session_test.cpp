// A local session: its progress steps, the table passwords it holds, and
// the data directories it shares by folder and name.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"

namespace rovida {
namespace {

TEST(DataSessionTest, ProgressStepsBecomeAPercentageStep) {
  TDataSession session(GetDataEngine());
  EXPECT_EQ(session.Progress(), 20);
  EXPECT_EQ(session.ProgressPercent(), 5);
  const struct {
    std::uint16_t Steps;
    std::int16_t Percent;
  } cases[] = {{0, 100}, {1, 100}, {3, 33}, {5, 20}, {100, 1}, {250, 1}};
  for (const auto& c : cases) {
    session.SetProgress(c.Steps);
    EXPECT_EQ(session.ProgressPercent(), c.Percent) << c.Steps;
  }
}

TEST(DataSessionTest, ARemovedPasswordComesBackWithItsEntry) {
  TDataSession session(GetDataEngine());
  session.AddPassword("");
  session.AddPassword("secret");
  session.AddPassword("secret");
  EXPECT_EQ(session.PasswordCount(), 1u);
  EXPECT_FALSE(session.CheckForPassword("SECRET"));  // passwords keep their case
  const TDataPassword* entry = session.GetDataPassword("secret");
  ASSERT_NE(entry, nullptr);
  session.DeletePassword("secret");
  EXPECT_FALSE(session.CheckForPassword("secret"));
  // Tables opened with it may still hold the entry; it comes back as it was.
  session.AddPassword("secret");
  EXPECT_EQ(session.GetDataPassword("secret"), entry);
  session.AddPassword("other");
  session.DeleteAllPasswords();
  EXPECT_EQ(session.PasswordCount(), 0u);
}

TEST(DataSessionTest, DirectoriesAreSharedByFolderWithAUseCount) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  TDataSession session(GetDataEngine());
  TDataDirectory& first = session.OpenDataDirectory("", folder.string(), false, false, false);
  TDataDirectory& again = session.OpenDataDirectory("Any", folder.string() + "/", false, false, false);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(first.UseCount(), 2);
  // With CompareNames the name must match too.
  TDataDirectory& named = session.OpenDataDirectory("Any", folder.string(), false, false, true);
  EXPECT_NE(&named, &first);
  EXPECT_EQ(session.DataDirectoryCount(), 2u);
  session.CloseDataDirectory(again);
  EXPECT_EQ(first.UseCount(), 1);
  session.CloseDataDirectory(first);
  EXPECT_EQ(session.DataDirectoryCount(), 1u);
  // The in-memory database has no folder.
  TDataDirectory& memory = session.OpenDataDirectory("Memory", "", false, false, true);
  EXPECT_TRUE(memory.Directory().empty());
  EXPECT_EQ(&session.OpenDataDirectory("Memory", "", false, false, true), &memory);
  EXPECT_EQ(memory.UseCount(), 2);
  // Whatever is left open goes with the session.
}

TEST(DataSessionTest, TheSameWordsAgainFindTheDirectoryStillListed) {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/results in memory";
  TDataSession session(GetDataEngine());
  TDataDirectory& any = session.OpenDataDirectory("Other", folder, false, false, false);
  TDataDirectory& named = session.OpenDataDirectory("Memory", folder, false, false, true);
  EXPECT_NE(&named, &any);
  EXPECT_EQ(&session.OpenDataDirectory("Memory", folder, false, false, true), &named);
  EXPECT_EQ(named.UseCount(), 2);
  // Once it has left the list the same words make a new one.
  session.CloseDataDirectory(named);
  session.CloseDataDirectory(named);
  ASSERT_EQ(session.DataDirectoryCount(), 1u);
  TDataDirectory& anew = session.OpenDataDirectory("Memory", folder, false, false, true);
  ASSERT_EQ(session.DataDirectoryCount(), 2u);
  EXPECT_EQ(&session.DataDirectory(1), &anew);
  EXPECT_EQ(anew.UseCount(), 1);
  // Without CompareNames the first directory of the folder answers them.
  EXPECT_EQ(&session.OpenDataDirectory("Memory", folder, false, false, false), &any);
  EXPECT_EQ(any.UseCount(), 2);
}

}  // namespace
}  // namespace rovida
