// The last-error record: raising, message limits, pending OS and socket
// numbers, conversion of exceptions and the error hook.
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/os/os_errors.h"

namespace rovida {
namespace {

// Hands the raised error back by value, so that a test can check it beside the record the engine
// keeps. A RaiseError that returned would end in the logic_error, not in a made-up result.
EROVIDAEngineError Raise(TDataEngine& engine, std::uint16_t code, const ErrorContext& c = {}) {
  try {
    engine.RaiseError(code, c);
  } catch (const EROVIDAEngineError& e) {
    return e;
  }
  throw std::logic_error("RaiseError returned");
}

TEST(EngineErrors, KeyViolationNamesIndexThenTable) {
  TDataEngine engine;
  ErrorContext c;
  c.index = "ByName";
  c.table = "customer";
  EROVIDAEngineError e = Raise(engine, ROVIDA_KEYVIOL, c);
  EXPECT_STREQ(e.what(),
               "ROVIDA Engine Error # 9729 Duplicate key found in the index 'ByName' of the "
               "table 'customer'");
  EXPECT_EQ(e.ErrorIndexName(), "ByName");
  EXPECT_EQ(e.ErrorTableName(), "customer");
  // The record stays readable after the exception has been caught, with the context it was raised
  // with.
  EXPECT_EQ(engine.LastErrorNumber(), ROVIDA_KEYVIOL);
  EXPECT_EQ(engine.LastError().Context.index, "ByName");
}

TEST(EngineErrors, SqlParseShowsLineAndColumn) {
  TDataEngine engine;
  ErrorContext c;
  c.message = "Expected FROM";
  c.line = 3;
  c.column = 7;
  EROVIDAEngineError e = Raise(engine, ROVIDA_SQLPARSE, c);
  EXPECT_EQ(e.ErrorText(), "SQL parsing error - Expected FROM at line 3, column 7");
  EXPECT_EQ(e.ErrorLine(), 3);
  EXPECT_EQ(e.ErrorColumn(), 7);
}

// The text before the name takes 41 characters, so 213 of the 300 letters remain and the closing
// quote is lost. GetErrorString builds its text from the last error's context and keeps the same
// limit.
TEST(EngineErrors, LongMessageIsCutAt254) {
  TDataEngine engine;
  ErrorContext c;
  c.table = std::string(300, 'x');
  EROVIDAEngineError e = Raise(engine, ROVIDA_HEADERCORRUPT, c);
  const std::string expected = ("Header information corrupt in the table '" + std::string(300, 'x'))
                                   .substr(0, 254);
  EXPECT_EQ(e.ErrorText(), expected);
  EXPECT_EQ(engine.GetErrorString(ROVIDA_HEADERCORRUPT).size(), 254u);
}

TEST(EngineErrors, PendingOSNumberIsTakenOnceAndRecordStartsCleared) {
  TDataEngine engine;
  ErrorContext c;
  c.table = "orders.dat";
  c.index = "stale";
  // Both numbers wait on the thread until the next raise, which puts them in its error and clears
  // them. That is why the second raise below reports 0 for each.
  SetPendingOSError(11010);
  SetPendingSocketError(10054);
  EROVIDAEngineError first = Raise(engine, ROVIDA_OSUNKNOWN, c);
  EXPECT_EQ(first.ErrorText(),
            "An unknown operating system error 11010 occurred with the table or backup file "
            "'orders.dat'");
  EXPECT_EQ(first.OSErrorCode(), 11010);
  EXPECT_EQ(first.SocketErrorCode(), 10054);

  // Has no index, so the "stale" of the first raise would show in the record if the engine merged
  // contexts instead of replacing them.
  ErrorContext only_table;
  only_table.table = "orders.dat";
  EROVIDAEngineError second = Raise(engine, ROVIDA_OSUNKNOWN, only_table);
  EXPECT_EQ(second.OSErrorCode(), 0);
  EXPECT_EQ(second.SocketErrorCode(), 0);
  EXPECT_EQ(second.ErrorText(),
            "An unknown operating system error 0 occurred with the table or backup file "
            "'orders.dat'");
  const TDataEngine::TLastError last = engine.LastError();
  EXPECT_EQ(last.OSErrorNumber, 0);
  EXPECT_EQ(last.SocketErrorNumber, 0);
  EXPECT_EQ(last.Context.index, "");
}

// The number set here must neither reach the other thread's error nor be used up by it: that
// thread sees 0, and this one still gets 11013 afterwards.
TEST(EngineErrors, PendingNumbersBelongToTheFailingThread) {
  TDataEngine engine;
  SetPendingOSError(11013);
  // Starts at -1 so that a thread that caught nothing is not mistaken for one that saw 0.
  std::int32_t other_thread_os = -1;
  std::thread other([&] {
    // The error has to be caught inside the thread, as an exception that leaves a thread's
    // function ends the process.
    try {
      engine.RaiseError(ROVIDA_READERR);
    } catch (const EROVIDAEngineError& e) {
      other_thread_os = e.OSErrorCode();
    }
  });
  other.join();
  EXPECT_EQ(other_thread_os, 0);
  EXPECT_EQ(Raise(engine, ROVIDA_READERR).OSErrorCode(), 11013);
}

// OSError does two things: it returns the engine code for the thread's last failure, and it leaves
// a pending number, which the raise that follows picks up.
TEST(EngineErrors, OSErrorMapsTheThreadsLastFailure) {
  TDataEngine engine;
  SetOSErrorCode(ENOENT);
  EXPECT_EQ(engine.OSError(), ROVIDA_OSENOENT);
  EXPECT_EQ(Raise(engine, ROVIDA_OSENOENT).OSErrorCode(), ROVIDA_OSENOENT);
  SetOSErrorCode(0);
  EXPECT_EQ(engine.OSError(), ROVIDA_OSUNKNOWN);
  // The OSError call above left a number pending with no raise to take it. The next test on this
  // thread would otherwise find it in its first error.
  TakePendingOSError();
}

TEST(EngineErrors, TranslateErrorConstant) {
  TDataEngine engine;
  EXPECT_EQ(engine.TranslateErrorConstant(11299), "");
  EXPECT_EQ(engine.TranslateErrorConstant(0), "ROVIDA_NONE");
  EXPECT_EQ(engine.TranslateErrorConstant(8708), "ROVIDA_KEYORRECDELETED");
}

// An engine error keeps its own code, and anything else becomes 11047. The exception_ptr form also
// covers thrown values that are no std::exception, such as the int 42.
TEST(EngineErrors, ConvertExceptionToCode) {
  TDataEngine engine;
  EXPECT_EQ(engine.ConvertExceptionToCode(EROVIDAEngineError(8708, "x")), 8708);
  EXPECT_EQ(engine.ConvertExceptionToCode(std::runtime_error("access violation")), 11047);
  EXPECT_EQ(engine.ConvertExceptionToCode(std::make_exception_ptr(EROVIDAEngineError(9729, "x"))),
            9729);
  EXPECT_EQ(engine.ConvertExceptionToCode(std::make_exception_ptr(42)), 11047);
}

// The record checked here belongs to the engine shared by the whole process, so this error stays
// in it after the test ends.
TEST(EngineErrors, FreeRaiseErrorGoesThroughTheProcessEngine) {
  ErrorContext c;
  c.table = "items";
  try {
    RaiseError(ROVIDA_TABLEFULL, c);
    FAIL();
  } catch (const EROVIDAEngineError& e) {
    EXPECT_STREQ(e.what(),
                 "ROVIDA Engine Error # 9479 The table 'items' is full and cannot contain any "
                 "more data");
  }
  EXPECT_EQ(GetDataEngine().LastErrorNumber(), ROVIDA_TABLEFULL);
  EXPECT_EQ(GetDataEngine().LastError().Context.table, "items");
}

// The error hook: Response and the session's inside-engine mark.
struct HookSeen {
  int calls = 0;
  std::int32_t client_data = 0;
  std::uint8_t error_type = 0;
  std::int32_t record_number = 0;
  bool inside = false;
  std::string what;
};
// The hook is a plain function with no object of its own, so it leaves what it saw here. A test
// resets it before use.
HookSeen g_seen;

bool RecordingHook(std::int32_t ClientData, std::uint8_t ErrorType, TDataSession* DataSession,
                   TDataDirectory*, TDataCursor*, std::int32_t RecordNumber, const std::uint8_t*,
                   const std::exception& E, std::uint8_t& Response) {
  ++g_seen.calls;
  g_seen.client_data = ClientData;
  g_seen.error_type = ErrorType;
  g_seen.record_number = RecordNumber;
  // Read during the call, since the engine takes the mark off again before Error returns.
  g_seen.inside = DataSession != nullptr && DataSession->InsideEngine();
  g_seen.what = E.what();
  // Differs from the kErrorResponseFail the test passes in, so the change can be seen.
  Response = kErrorResponseRetry;
  return true;
}

bool ThrowingHook(std::int32_t, std::uint8_t, TDataSession*, TDataDirectory*, TDataCursor*,
                  std::int32_t, const std::uint8_t*, const std::exception&, std::uint8_t&) {
  throw std::runtime_error("hook failed");
}

// Error itself picks no response: with no hook set, the caller's starting value is the answer.
TEST(EngineErrors, WithoutHookResponseKeepsCallersValue) {
  TDataEngine engine;
  TDataSession& session = engine.StartDataSession();
  std::uint8_t response = kErrorResponseAbort;
  engine.Error(0, &session, nullptr, nullptr, -1, nullptr, std::runtime_error("x"), response);
  EXPECT_EQ(response, kErrorResponseAbort);
  EXPECT_FALSE(session.InsideEngine());
}

TEST(EngineErrors, HookGetsArgumentsAndSessionIsMarkedOnlyDuringTheCall) {
  TDataEngine engine;
  TDataSession& session = engine.StartDataSession();
  engine.SetErrorCallback(77, RecordingHook);
  g_seen = {};
  std::uint8_t response = kErrorResponseFail;
  engine.Error(1, &session, nullptr, nullptr, 12, nullptr, EROVIDAEngineError(9729, "dup"),
               response);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.client_data, 77);
  EXPECT_EQ(g_seen.error_type, 1);
  EXPECT_EQ(g_seen.record_number, 12);
  EXPECT_TRUE(g_seen.inside);
  EXPECT_EQ(g_seen.what, "ROVIDA Engine Error # 9729 dup");
  EXPECT_EQ(response, kErrorResponseRetry);
  EXPECT_FALSE(session.InsideEngine());

  // A session already inside stays inside.
  session.SetInsideEngine(true);
  // Error puts back the mark it found and does not simply clear it. Otherwise a hook called from
  // inside the engine would leave the outer call unmarked.
  engine.Error(3, &session, nullptr, nullptr, 5, nullptr, std::runtime_error("x"), response);
  EXPECT_TRUE(session.InsideEngine());
}

// The hook's exception reaches the caller of Error, and the mark is taken off on the way out. A
// session left marked would look busy for good.
TEST(EngineErrors, HookThatThrowsStillClearsTheMark) {
  TDataEngine engine;
  TDataSession& session = engine.StartDataSession();
  engine.SetErrorCallback(0, ThrowingHook);
  std::uint8_t response = 0;
  EXPECT_THROW(engine.Error(0, &session, nullptr, nullptr, -1, nullptr, std::runtime_error("x"),
                            response),
               std::runtime_error);
  EXPECT_FALSE(session.InsideEngine());
}

}  // namespace
}  // namespace rovida
