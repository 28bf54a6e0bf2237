// The engine error codes by their properties (each its own constant name,
// each message filled from the error's names), and rows of the table as the
// engine's users meet them: constant name, message with its placeholders
// filled in order, and the exception's "ROVIDA Engine Error # <code> <text>"
// form.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/os/os_errors.h"

namespace rovida {
namespace {

const std::string kUnknownText = "An unknown error occurred";

ErrorContext FullContext() {
  ErrorContext c;
  c.remote = "R<srv>";
  c.user = "U<usr>";
  c.database = "D<db>";
  c.table = "T<tbl>";
  c.field = "F<fld>";
  c.index = "I<idx>";
  c.message = "M<msg>";
  c.procedure = "P<proc>";
  c.event = "E<evt>";
  c.line = 3;
  c.column = 7;
  return c;
}

// The error as raised by the engine with the full context and OS error
// 11013 pending.
EROVIDAEngineError Raised(TDataEngine& Engine, std::uint16_t Code) {
  SetPendingOSError(11013);
  try {
    Engine.RaiseError(Code, FullContext());
  } catch (const EROVIDAEngineError& e) {
    return e;
  }
  ADD_FAILURE() << "RaiseError returned for " << Code;
  return EROVIDAEngineError(Code, "");
}

TEST(ErrorTable, EachCodeHasItsOwnConstantAndAFilledMessage) {
  TDataEngine engine;
  std::set<std::string> constants;
  int codes = 0;
  int unnamed = 0;
  for (std::uint32_t value = 0; value <= 65535; ++value) {
    const auto code = static_cast<std::uint16_t>(value);
    const EROVIDAEngineError e = Raised(engine, code);
    ASSERT_EQ(e.ErrorCode(), code);
    ASSERT_EQ(std::string(e.what()), "ROVIDA Engine Error # " + std::to_string(code) + " " + e.ErrorText());
    ASSERT_EQ(engine.GetErrorString(code), e.ErrorText()) << code;
    const std::string constant = engine.TranslateErrorConstant(code);
    if (code != 0 && e.ErrorText() == kUnknownText && constant.empty()) continue;
    ++codes;
    EXPECT_EQ(e.ErrorText().find('%'), std::string::npos) << code << ": " << e.ErrorText();
    EXPECT_LE(e.ErrorText().size(), 254u) << code;
    if (constant.empty()) {
      ++unnamed;
    } else {
      EXPECT_EQ(constant.rfind("ROVIDA_", 0), 0u) << code;
      EXPECT_TRUE(constants.insert(constant).second) << constant << " names two codes";
    }
  }
  EXPECT_EQ(codes, 112);
  EXPECT_EQ(unnamed, 9);
}

// One row for each kind of name a message carries.
TEST(ErrorTable, MessagesFillTheirNamesInOrder) {
  TDataEngine engine;
  const struct {
    std::uint16_t code;
    const char* constant;
    const char* message;
  } rows[] = {
      {0, "ROVIDA_NONE", "An unknown error occurred"},
      {8705, "ROVIDA_BOF", "Beginning of table 'T<tbl>' unexpectedly encountered"},
      {9480, "ROVIDA_DATABASEFULL", "The database 'D<db>' is full and cannot contain any more tables"},
      {9729, "ROVIDA_KEYVIOL", "Duplicate key found in the index 'I<idx>' of the table 'T<tbl>'"},
      {10051, "ROVIDA_INVALIDFILTER", "Filter error for the table 'T<tbl>' - M<msg> at line 3, column 7"},
      {11047, "ROVIDA_OSUNKNOWN",
       "An unknown operating system error 11013 occurred with the table or backup file 'T<tbl>'"},
      {11288, "ROVIDA_REMOTENOTAUTH",
       "The user 'U<usr>' is not authorized to perform this operation with the database 'D<db>' on the "
       "database server at 'R<srv>'"},
      {11303, "",
       "The procedure user 'U<usr>' does not exist for the procedure 'P<proc>' on the database server at "
       "'R<srv>'"},
      {11306, "", "The event 'E<evt>' does not exist on the database server at 'R<srv>'"},
      {13060, "ROVIDA_TABLEEXISTS", "The table 'T<tbl>' already exists"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(engine.TranslateErrorConstant(row.code), row.constant);
    EXPECT_EQ(Raised(engine, row.code).ErrorText(), row.message);
  }
}

TEST(ErrorTable, UnknownCodesGiveTheUnknownText) {
  TDataEngine engine;
  for (std::uint16_t code : {1, 8704, 8707, 11311, 65535}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(engine.GetErrorString(code), "An unknown error occurred");
    EXPECT_EQ(engine.TranslateErrorConstant(code), "");
  }
}

}  // namespace
}  // namespace rovida
