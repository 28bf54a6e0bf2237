// The engine component: defaults, setting rules, sessions by name, the
// literal conversions and the custom function declarations.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_session.h"
#include "platform/dataset/database_error.h"
#include "platform/date_time.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TFieldType;
using testing_support::MessageOf;

// Exercises the engine component without any database: its defaults, the rules of its setters, its
// sessions, the literal conversions and the declaration of custom functions. The tests share one
// engine and one default session, so the fixture switches the engine off around each test, and a
// setting a test changes stays changed unless the test puts it back. Settings and declarations are
// made while the engine is off. Activating it, directly or by opening a session, turns the
// declarations into the core's definitions, and guarded changes then fail with the message held
// here.
constexpr const char* kEngineActive = "Cannot perform this operation when the engine is active";

class EngineComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An earlier test may have left the engine on, and guarded settings are refused in that state.
    GetEngine().SetActive(false);
    testing_support::UsePrivateFolder();
  }
  void TearDown() override {
    GetEngine().SetActive(false);
    // Declarations stay with the engine after a test. One left incomplete, such as 'Vague' below,
    // would make the next activation fail.
    GetEngine().Functions().Clear();
  }
};

TEST_F(EngineComponentTest, AFreshEngineHasItsDefaultsAndTheDefaultSession) {
  TROVIDAEngine& engine = GetEngine();
  EXPECT_EQ(engine.EngineType(), TEngineType::etClient);
  EXPECT_EQ(engine.ServerSettings().ServerMainPort, 12005);
  EXPECT_EQ(engine.ServerSettings().ServerAdminPort, 12006);
  EXPECT_EQ(engine.ServerSettings().ServerName, "DBSRVR");
  EXPECT_EQ(engine.TableReadLockRetryCount(), 32768);
  EXPECT_EQ(engine.LockFileName(), "rovida.lck");
  EXPECT_TRUE(engine.FilterRecordCounts());
  EXPECT_EQ(engine.EngineVersion(), "4.29 Build 1");
  EXPECT_EQ(GetDefaultSession().SessionName(), "Default");
  EXPECT_TRUE(GetDefaultSession().IsDefault());
  // An empty name stands for the default session, and case does not count in a name. For an
  // unknown name FindSession returns null, while GetSessionByName raises.
  EXPECT_EQ(engine.FindSession(""), &GetDefaultSession());
  EXPECT_EQ(engine.FindSession("default"), &GetDefaultSession());
  EXPECT_EQ(engine.FindSession("nobody"), nullptr);
  EXPECT_EQ(MessageOf([&] { engine.GetSessionByName("nobody"); }), "Session name 'nobody' is not valid");
}

TEST_F(EngineComponentTest, SettingsKeepTheirRules) {
  TROVIDAEngine& engine = GetEngine();
  // The setters add the leading dot when the extension comes without one.
  engine.SetTableDataExtension("dat");
  EXPECT_EQ(engine.TableDataExtension(), ".dat");
  engine.SetTableExtension(TROVIDAEngine::TExtension::BlobBackup, "old");
  EXPECT_EQ(engine.TableExtension(TROVIDAEngine::TExtension::BlobBackup), ".old");
  // The setting reaches the core engine behind the component too, not just the component's own
  // copy.
  EXPECT_EQ(engine.Handle().BlobBackupExtension(), ".old");
  engine.SetTableExtension(TROVIDAEngine::TExtension::BlobBackup, ".bbk");

  // Values out of range are handled in two ways. A buffer size of 1000 is raised to 32768, while a
  // threshold of 150 or a read lock count of 0 is ignored and the old value stays.
  engine.SetMaxTableIndexBufferSize(1000);
  EXPECT_EQ(engine.MaxTableIndexBufferSize(), 32768);
  engine.SetMaxTableIndexBufferSize(65536);
  const std::uint8_t threshold = engine.TableFilterIndexThreshhold();
  engine.SetTableFilterIndexThreshhold(150);
  EXPECT_EQ(engine.TableFilterIndexThreshhold(), threshold);
  const std::uint16_t reads = engine.TableMaxReadLockCount();
  engine.SetTableMaxReadLockCount(0);
  EXPECT_EQ(engine.TableMaxReadLockCount(), reads);

  // Opening a session activates the engine as well, which brings the guard on the settings into
  // play.
  GetDefaultSession().Open();
  EXPECT_TRUE(engine.Active());
  EXPECT_EQ(MessageOf([&] { engine.SetLockFileName("other.lck"); }), kEngineActive);
  // Setting the name already in use changes nothing, so it passes even on an active engine.
  EXPECT_EQ(MessageOf([&] { engine.SetLockFileName("rovida.lck"); }), "");
  // Not every setting is guarded: this one may change while the engine runs.
  engine.SetFilterRecordCounts(false);
  EXPECT_FALSE(engine.FilterRecordCounts());
  engine.SetFilterRecordCounts(true);
  // Switching the engine off closes its sessions, the default one included.
  engine.SetActive(false);
  EXPECT_FALSE(GetDefaultSession().Active());
}

TEST_F(EngineComponentTest, ASecondPlacedEngineComponentIsRefused) {
  TROVIDAEngine& engine = GetEngine();
  // The refused second call takes no place, so a single release is enough for the next
  // AddReference to succeed.
  engine.AddReference();
  EXPECT_EQ(MessageOf([&] { engine.AddReference(); }), "An engine component already exists");
  engine.ReleaseReference();
  engine.AddReference();
  engine.ReleaseReference();
}

TEST_F(EngineComponentTest, LiteralsAreTheEnginesOwn) {
  EXPECT_EQ(TROVIDAEngine::QuotedSQLStr("O'Brien"), "'O''Brien'");
  // A control character cannot stand inside the quotes, so the literal is closed, the character
  // joined on by its code and the quotes opened again. Between #13 and #10 this leaves an empty
  // ''.
  EXPECT_EQ(TROVIDAEngine::QuotedSQLStr("a\r\nb"), "'a'+#13+''+#10+'b'");
  EXPECT_EQ(TROVIDAEngine::QuotedSQLStr("Conceição"), "'Conceição'");
  const TDateTime afternoon = platform::EncodeDateTime(2024, 3, 9, 14, 5, 0);
  // The flag selects the 24-hour form. Seconds that are zero are left out, so 14:05:00 becomes
  // 14:05.
  EXPECT_EQ(TROVIDAEngine::TimeToAnsiStr(afternoon, true), "14:05");
  // 30 December 1899 is day zero of a TDateTime, so this value is a bare time. In the 12-hour form
  // half past midnight is written as 12:30 AM.
  const TDateTime night = platform::EncodeDateTime(1899, 12, 30, 0, 30, 15, 250);
  EXPECT_EQ(TROVIDAEngine::TimeToAnsiStr(night, false), "12:30:15.250 AM");
  EXPECT_EQ(TROVIDAEngine::DateToAnsiStr(afternoon), "2024-03-09");
  EXPECT_EQ(TROVIDAEngine::DateTimeToAnsiStr(afternoon, true), "2024-03-09 14:05");
  EXPECT_DOUBLE_EQ(TROVIDAEngine::AnsiStrToDate("2024-03-09"), platform::EncodeDate(2024, 3, 9));
  EXPECT_TRUE(TROVIDAEngine::AnsiStrToBoolean("tRuE"));
  EXPECT_EQ(TROVIDAEngine::BooleanToAnsiStr(false), "False");
  EXPECT_EQ(TROVIDAEngine::FloatToAnsiStr(1.5), "1.5");
  EXPECT_DOUBLE_EQ(TROVIDAEngine::AnsiStrToFloat("2.25"), 2.25);
  EXPECT_EQ(TROVIDAEngine::CurrToAnsiStr(platform::Currency::parse("12.3400")), "12.34");
  // Dates are read only in the year-month-day form that DateToAnsiStr writes.
  EXPECT_EQ(MessageOf([] { TROVIDAEngine::AnsiStrToDate("9/3/2024"); }), "'9/3/2024' is not a valid date");
  EXPECT_EQ(MessageOf([] { TROVIDAEngine::AnsiStrToBoolean("sim"); }), "'sim' is not a valid boolean");
}

TEST_F(EngineComponentTest, FunctionDeclarationsBecomeTheEnginesDefinitions) {
  TROVIDAFunctions& functions = GetEngine().Functions();
  TROVIDAFunction& text = functions.CreateFunction(TFieldType::ftString, "Initials");
  text.Params().CreateFunctionParam(TFieldType::ftString);
  functions.CreateFunction(TFieldType::ftMemo, "Notes");
  functions.CreateFunction(TFieldType::ftCurrency, "Price").Params().CreateFunctionParam(TFieldType::ftInteger);
  // The lookup ignores case and returns the same object CreateFunction gave, so the reference
  // stays good after two more functions are added.
  EXPECT_EQ(functions.FindFunction("INITIALS"), &text);
  EXPECT_EQ(MessageOf([&] { functions.FunctionByName("Missing"); }), "Function 'Missing' not found");

  // The declarations reach the core on activation, so its definitions are looked up only
  // afterwards.
  GetEngine().SetActive(true);
  const TDataEngine& core = GetEngine().Handle();
  const TFunctionDefinition* initials = core.GetFunctionDefinitionByName("initials");
  ASSERT_NE(initials, nullptr);
  EXPECT_EQ(initials->ResultType, 1);
  EXPECT_EQ(initials->ResultSubType, 0);
  ASSERT_EQ(initials->ParamCount, 1);
  // The core keeps parameters as packed bytes, kFieldDefinitionSize for each one; the first sits
  // at the front and has to be decoded before its types can be compared.
  const TFieldDefinition argument =
      ReadFieldDefinition(TFieldDefinitionBytes(initials->ParamDefinitions.data(), kFieldDefinitionSize));
  EXPECT_EQ(argument.DataType, 1);
  EXPECT_EQ(argument.SubType, 0);
  // A declared type becomes a core type and a subtype: ftString gives 1 and 0, ftMemo 3 and 22,
  // ftCurrency 7 and 21.
  EXPECT_EQ(core.GetFunctionDefinitionByName("Notes")->ResultType, 3);
  EXPECT_EQ(core.GetFunctionDefinitionByName("Notes")->ResultSubType, 22);
  EXPECT_EQ(core.GetFunctionDefinitionByName("Price")->ResultType, 7);
  EXPECT_EQ(core.GetFunctionDefinitionByName("Price")->ResultSubType, 21);

  EXPECT_EQ(MessageOf([&] { functions.CreateFunction(TFieldType::ftInteger, "Late"); }), kEngineActive);
  GetEngine().SetActive(false);
  // An unknown type is accepted when declared and found out only on activation, which then fails
  // and leaves the engine off.
  functions.CreateFunction(TFieldType::ftUnknown, "Vague");
  EXPECT_EQ(MessageOf([] { GetEngine().SetActive(true); }), "No function result type for function 'Vague'");
  EXPECT_FALSE(GetEngine().Active());
  // With the result type mended, the check gets as far as the parameters and stops at the one
  // without a type.
  functions.FunctionByName("Vague").SetResultType(TFieldType::ftInteger);
  functions.FunctionByName("Vague").Params().CreateFunctionParam(TFieldType::ftUnknown);
  EXPECT_EQ(MessageOf([] { GetEngine().SetActive(true); }),
            "Function parameter data type missing for function 'Vague'");
}

TEST_F(EngineComponentTest, OpenSessionMakesAndActivatesANamedSession) {
  TROVIDAEngine& engine = GetEngine();
  // The count is compared with its value before, as the engine already has the default session and
  // perhaps others.
  const int before = engine.SessionCount();
  TROVIDASession& session = engine.OpenSession("Reports");
  EXPECT_TRUE(session.Active());
  // Nobody opened the default session here; it comes up together with the named one.
  EXPECT_TRUE(GetDefaultSession().Active());
  EXPECT_EQ(engine.SessionCount(), before + 1);
  // The same name in another case finds the open session instead of making a second one.
  EXPECT_EQ(&engine.OpenSession("reports"), &session);
  std::vector<std::string> names;
  engine.GetSessionNames(names);
  EXPECT_NE(std::find(names.begin(), names.end(), "Reports"), names.end());
}

}  // namespace
}  // namespace rovida
