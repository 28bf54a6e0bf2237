// Exchange texts that once gave schema-invalid XML with exit 0, or whose
// accents were garbled by one stray byte (tests/fixtures/faults), through
// nfe from-json and from-ini: each is refused naming the field or the byte,
// and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/fault_fixture.h"
#include "tests/tools/run_tool.h"

namespace {

using balcora_test::FaultFixturePath;
using balcora_test::RunTool;
using balcora_test::ToolResult;

namespace fs = std::filesystem;

const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";

class NfeExchangeTextsFaultsTest : public ::testing::Test {
 protected:
  // Runs "nfe COMMAND IN OUT" and answers its result; OUT is dir_/out.xml.
  ToolResult From(const std::string& Command, const std::string& In) const {
    return RunTool("nfe/nfe", Command + " " + In + " " + Out().string());
  }
  fs::path Out() const { return dir_ / "out.xml"; }
  std::string Write(const std::string& Name, const std::string& Text) const {
    test_support::WriteFileText(dir_ / Name, Text);
    return (dir_ / Name).string();
  }
  // The exchange text of a golden document.
  std::string To(const std::string& Command, const std::string& Golden) const {
    const fs::path text = dir_ / ("golden." + Command.substr(3));
    EXPECT_EQ(RunTool("nfe/nfe", Command + " " + kGolden + Golden + " " + text.string()).exit_code,
              0);
    return test_support::ReadFileText(text);
  }
  static std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
    const std::size_t at = Text.find(From);
    EXPECT_NE(at, std::string::npos) << From;
    if (at != std::string::npos) Text.replace(at, From.size(), To);
    return Text;
  }
  const test_support::TempFolder temp_;
  const fs::path& dir_ = temp_.Path();
};

bool Names(const ToolResult& Result, const std::string& Field) {
  return Result.out.rfind("Documento fora do schema:", 0) == 0 &&
         Result.out.find("}" + Field + "'") != std::string::npos;
}

TEST_F(NfeExchangeTextsFaultsTest, TextsOutsideTheSchemaAreRefusedNamingTheField) {
  for (const char* command : {"from-json", "from-ini"}) {
    const std::string bad =
        FaultFixturePath(std::string("formats_schema_invalid_accepted/bad.") + (command + 5));
    const ToolResult r = From(command, bad);
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_TRUE(Names(r, "vUnCom")) << command << ": " << r.out;
    EXPECT_FALSE(fs::exists(Out())) << command;
  }
  // One field at a time, in each text.
  const std::string json = To("to-json", "nfe55.unsigned.xml");
  const std::string ini = To("to-ini", "nfe55.unsigned.xml");
  const std::string long_name(100, 'X');
  struct TCase {
    const char* command;
    std::string text;
    const char* field;
  };
  const std::vector<TCase> cases = {
      {"from-json",
       Replaced(json, "\"UMA RAZAO SOCIAL DE TESTE QUALQUER\"", "\"" + long_name + "\""), "xNome"},
      {"from-json", Replaced(json, "\"mod\":55", "\"mod\":99"), "mod"},
      {"from-json", Replaced(json, "\"vUnCom\":50", "\"vUnCom\":-5"), "vUnCom"},
      {"from-ini", Replaced(ini, "xNome=UMA RAZAO SOCIAL DE TESTE QUALQUER", "xNome=" + long_name),
       "xNome"},
      {"from-ini", Replaced(ini, "\nModelo=55", "\nModelo=99"), "mod"},
  };
  for (const TCase& c : cases) {
    const ToolResult r = From(c.command, Write(std::string("case.") + (c.command + 5), c.text));
    EXPECT_EQ(r.exit_code, 1) << c.command << " " << c.field << ": " << r.out;
    EXPECT_TRUE(Names(r, c.field)) << c.command << " " << c.field << ": " << r.out;
    EXPECT_FALSE(fs::exists(Out()));
  }
  // A recipient IE without a digit would be left out of the written
  // document: refused at reading, as the XML reader does.
  const std::string json_ie = Replaced(json, "\"IE\":\"112006603110\"", "\"IE\":\"T\"");
  ToolResult r = From("from-json", Write("ie.json", json_ie));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "Valor string inválido para dest/IE: T\n");
  r = From("from-ini", Write("ie.ini", Replaced(ini, "\nIE=112006603110", "\nIE=T")));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "Valor string inválido para Destinatario/IE: T\n");
  EXPECT_FALSE(fs::exists(Out()));
  // The untouched texts are still written, and the schema takes them.
  for (const auto& [command, text] : {std::pair{"from-json", json}, std::pair{"from-ini", ini}}) {
    const ToolResult r = From(command, Write(std::string("plain.") + (command + 5), text));
    EXPECT_EQ(r.exit_code, 0) << command << ": " << r.out;
    EXPECT_TRUE(fs::exists(Out())) << command;
    fs::remove(Out());
  }
}

TEST_F(NfeExchangeTextsFaultsTest, StrayByteInAUtf8TextIsReportedNotDecodedAgain) {
  ToolResult r =
      From("from-ini", FaultFixturePath("formats_schema_invalid_accepted/stray_byte.ini"));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "Texto com byte inválido em UTF-8 (0xFF) na linha 35, coluna 20\n");
  EXPECT_FALSE(fs::exists(Out()));
  // The JSON reader takes the same rule: a text with accents and one
  // stray byte.
  const std::string json = To("to-json", "nfe55.unsigned.xml");
  const std::string accented = Replaced(json, "\"UMA RAZAO", "\"UMA RAZ\xC3\x83O");
  r = From("from-json", Write("stray.json", Replaced(accented, "producao",
                                                     "produ\xE7"
                                                     "ao")));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out.rfind("Texto com byte inválido em UTF-8 (0xE7) na linha 1, coluna ", 0), 0)
      << r.out;
  EXPECT_FALSE(fs::exists(Out()));
  // Without the stray byte the accent is read once (and written without
  // its mark, as the writer does), never as two characters.
  r = From("from-json", Write("accented.json", accented));
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(test_support::ReadFileText(Out()).find("<xNome>UMA RAZAO SOCIAL"), std::string::npos);
}

}  // namespace
