// Documents that once broke the fiscal reader (tests/fixtures/faults),
// through the nfe harness: each is now refused at once with a clear error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/tools/fault_fixture.h"
#include "tests/tools/run_tool.h"

namespace {

using balcora_test::CopyFaultFixture;
using balcora_test::RunTool;
using balcora_test::ToolResult;

namespace fs = std::filesystem;

// Each test gets its own fixture object and so its own folder, which is what lets them reuse the
// name input.xml. dir_ refers to the path inside temp_ and must stay declared after it.
class NfeDamagedInputTest : public ::testing::Test {
 protected:
  const test_support::TempFolder temp_;
  const fs::path& dir_ = temp_.Path();
};

TEST_F(NfeDamagedInputTest, CommentNeverClosedEndsTheParseAtOnce) {
  const fs::path input = dir_ / "input.xml";
  // The ending ".gz" makes the helper unpack the file on the way. An ASSERT that fails in the
  // helper leaves only the helper, and the test goes on.
  CopyFaultFixture("nfe_comment_dashes/input_200000.xml.gz", input);
  const ToolResult reread = RunTool("nfe/nfe", "reread " + input.string() + " " + (dir_ / "out.xml").string());
  EXPECT_EQ(reread.exit_code, 1);
  EXPECT_EQ(reread.out, "Premature end of data in tag NFe line 1\n");
  // A refused document must leave no output file, not even a partial one.
  EXPECT_FALSE(fs::exists(dir_ / "out.xml"));
}

TEST_F(NfeDamagedInputTest, VersionTheReaderDoesNotKnowIsRefused) {
  const fs::path input = dir_ / "input.xml";
  CopyFaultFixture("nfe_versao/input.xml", input);
  const ToolResult reread = RunTool("nfe/nfe", "reread " + input.string() + " " + (dir_ / "a.xml").string());
  EXPECT_EQ(reread.exit_code, 1);
  // The message repeats the version as the document has it, "-0", and the whole output is
  // compared, so any extra line fails too.
  EXPECT_EQ(reread.out, "Versão do layout não suportada: -0\n");
  EXPECT_FALSE(fs::exists(dir_ / "a.xml"));
}

}  // namespace
