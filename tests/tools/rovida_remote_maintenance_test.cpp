// rovida verify, repair and optimize against a database server on
// 127.0.0.1: the same lines and exit codes as on a local folder (the
// dated first and last log lines compared without their times).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "rovida_remote_fixture.h"

namespace balcora_test {
namespace {

// Digits stand for the times the log lines carry.
std::string WithoutDigits(std::string Text) {
  std::replace_if(Text.begin(), Text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }, '#');
  return Text;
}

class RovidaRemoteMaintenanceTest : public RovidaRemoteFolderTest {
 protected:
  SplitToolResult Run(const std::string& Command, const std::string& Target, const std::string& Args) {
    const std::string err = PathOf("stderr.txt");
    const ToolResult result =
        RunCommand(Environment() + Program() + " " + Command + " " + Target + " " + Args + " 2>" + err);
    return {result.exit_code, result.out, test_support::ReadFileText(err)};
  }
  // The command on the local folder and through the server.
  void ExpectAlike(const std::string& Command, const std::string& Args) {
    SCOPED_TRACE(Command + " " + Args);
    const SplitToolResult local = Run(Command, Folder, Args);
    const SplitToolResult remote = Run(Command, RemoteOptions(), Args);
    EXPECT_EQ(remote.exit_code, local.exit_code) << remote.err;
    EXPECT_EQ(WithoutDigits(remote.out), WithoutDigits(local.out));
    EXPECT_FALSE(local.out.empty());
  }
};

TEST_F(RovidaRemoteMaintenanceTest, VerifyRepairAndOptimizeRunOnTheServerAlike) {
  const std::string fields = "items --field Code:INTEGER --field Name:VARCHAR:10 --field Note:MEMO --primary Code "
                             "--index ByName:Name";
  const std::string rows = WriteFile("rows.txt", "1\tana\tfirst\n2\tbia\t\n3\tcaio\tthird note\n");
  for (const std::string& target : {Folder, RemoteOptions()}) {
    ASSERT_EQ(Run("create", target, fields).exit_code, 0);
    ASSERT_EQ(Run("load", target, "items " + rows).exit_code, 0);
  }
  ExpectAlike("verify", "items");
  ExpectAlike("repair", "items");
  ExpectAlike("optimize", "items --index ByName --no-backups");
  ExpectAlike("verify", "items");
  // A table that is not there fails alike (the server names its database).
  const SplitToolResult local = Run("verify", Folder, "missing");
  const SplitToolResult remote = Run("verify", RemoteOptions(), "missing");
  EXPECT_EQ(remote.exit_code, local.exit_code);
  EXPECT_NE(remote.err.find("missing"), std::string::npos) << remote.err;
  // The header report of the table the server changed.
  EXPECT_EQ(Run("header", RemoteOptions(), "items").exit_code, 0);
}

}  // namespace
}  // namespace balcora_test
