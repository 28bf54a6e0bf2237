// Server procedures called through the session component: RemoteParams go
// out as a parameter block and are replaced by what the procedure passes
// back, its progress reports reach OnRemoteProcedureProgress (whose Abort
// travels back), and errors leave RemoteParams as they were. The server's
// procedure here is a test handler that echoes its parameters.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "engine/client/components/rovida_session.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_session.h"
#include "engine/server/server_thread.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/request_codes.h"
#include "tests/engine/client/remote/remote_fixture.h"
#include "tests/support/engine_error_code.h"

namespace {

using platform::TFieldType;
using rovida::TROVIDASession;
using rovida::testing_support::ErrorCodeOf;
using test_support::TestServer;

class RemoteProcedures : public test_support::RemoteComponentTest {};

// What the echoing procedure saw.
struct TSeen {
  std::mutex Section;
  int Calls = 0;
  std::string Name;
  int Count = -1;
  bool Aborted = false;
};

// Echoes the parameters after one progress report; "Fail" raises the
// error of an unknown procedure instead.
void RegisterEcho(TestServer& Server, TSeen& Seen) {
  Server.Host().Requests().Register(rovida::wire::REQUEST_PROCEDURE, [&Seen](rovida::server::TRequestContext& C) {
    const std::string name = C.Request().UnpackText();
    const rovida::wire::TParameterBlock block = rovida::wire::UnpackParameters(C.Request());
    {
      std::lock_guard<std::mutex> lock(Seen.Section);
      ++Seen.Calls;
      Seen.Name = name;
      Seen.Count = block.Count();
    }
    if (name == "Fail") {
      rovida::ErrorContext context;
      context.procedure = name;
      context.remote = C.RemoteName();
      rovida::RaiseError(11300, context);
    }
    bool abort = false;
    C.DataSession().DoProcedureProgress("Halfway", 50, abort);
    {
      std::lock_guard<std::mutex> lock(Seen.Section);
      Seen.Aborted = abort;
    }
    const auto definitions = block.DefinitionPointers();
    rovida::wire::PackParameters(C.Reply(), definitions, block.ValueBuffer());
  });
}

TEST_F(RemoteProcedures, ParametersTravelBothWaysAndProgressCanAbort) {
  TestServer& server = Server;
  TSeen seen;
  RegisterEcho(server, seen);
  TROVIDASession session;
  test_support::ActivateRemoteSession(session, server, "Procedures1");
  std::string status;
  int percent = -1;
  session.OnRemoteProcedureProgress = [&](TROVIDASession&, const std::string& Status, std::uint16_t Percent,
                                          bool& Abort) {
    status = Status;
    percent = Percent;
    Abort = true;
  };
  rovida::TROVIDAParams& params = session.RemoteParams();
  params.CreateParam(TFieldType::ftInteger, "Qty").SetAsInteger(3);
  params.CreateParam(TFieldType::ftString, "Empty").SetAsString("");
  const std::string body(100000, 'm');
  params.CreateParam(TFieldType::ftMemo, "Body").SetAsMemo(body);
  params.CreateParam(TFieldType::ftFloat, "Price").SetAsFloat(2.5);
  params.CreateParam(TFieldType::ftString, "Code").SetAsString("X1");
  params.CreateParam(TFieldType::ftInteger, "Missing");

  session.CallRemoteProcedure("Echo");

  EXPECT_EQ(seen.Name, "Echo");
  EXPECT_EQ(seen.Count, 6);
  EXPECT_TRUE(seen.Aborted);
  EXPECT_EQ(status, "Halfway");
  EXPECT_EQ(percent, 50);
  ASSERT_EQ(params.Count(), 6);
  EXPECT_EQ(params.ParamByName("Qty").AsInteger(), 3);
  EXPECT_TRUE(params.ParamByName("Empty").IsNull());  // an empty text travels as null
  EXPECT_EQ(params.ParamByName("Body").AsString(), body);
  EXPECT_DOUBLE_EQ(params.ParamByName("Price").AsFloat(), 2.5);
  EXPECT_EQ(params.ParamByName("Code").AsString(), "X1");
  EXPECT_TRUE(params.ParamByName("Missing").IsNull());
  EXPECT_EQ(params.ParamByName("Qty").DataType(), TFieldType::ftInteger);
}

TEST_F(RemoteProcedures, EmptyCallsAndErrorsKeepTheParameters) {
  TestServer& server = Server;
  TSeen seen;
  RegisterEcho(server, seen);
  TROVIDASession session;
  test_support::ActivateRemoteSession(session, server, "Procedures2");
  rovida::TROVIDAParams& params = session.RemoteParams();

  // No parameters: a count of 0 out, none back.
  session.CallRemoteProcedure("Echo");
  EXPECT_EQ(seen.Count, 0);
  EXPECT_EQ(params.Count(), 0);

  // An error of the procedure arrives with its code; the input stays.
  params.CreateParam(TFieldType::ftInteger, "Qty").SetAsInteger(7);
  EXPECT_EQ(ErrorCodeOf([&] { session.CallRemoteProcedure("Fail"); }), 11300);
  ASSERT_EQ(params.Count(), 1);
  EXPECT_EQ(params.ParamByName("Qty").AsInteger(), 7);

  // A parameter without a type stops the call before anything is sent.
  params.CreateParam(TFieldType::ftUnknown, "Untyped");
  const int calls = seen.Calls;
  try {
    session.CallRemoteProcedure("Echo");
    ADD_FAILURE() << "a parameter without a type was sent";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No parameter type for parameter 'Untyped'");
  }
  EXPECT_EQ(seen.Calls, calls);
  EXPECT_EQ(params.Count(), 2);

  // The session still works after all of it.
  params.Clear();
  params.CreateParam(TFieldType::ftBoolean, "Flag").SetAsBoolean(true);
  session.CallRemoteProcedure("Echo");
  EXPECT_TRUE(params.ParamByName("Flag").AsBoolean());
}

// A procedure the server's configuration does not offer is unknown there.
TEST_F(RemoteProcedures, AServerWithoutProceduresRefusesTheCall) {
  TestServer& server = Server;
  TROVIDASession session;
  test_support::ActivateRemoteSession(session, server, "Procedures3");
  session.RemoteParams().CreateParam(TFieldType::ftInteger, "Qty").SetAsInteger(1);
  EXPECT_EQ(ErrorCodeOf([&] { session.CallRemoteProcedure("Anything"); }), 11300);
  EXPECT_EQ(session.RemoteParams().Count(), 1);
}

}  // namespace
