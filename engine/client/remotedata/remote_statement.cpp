#include "engine/client/remotedata/remote_statement.h"

#include "engine/client/remotedata/remote_callbacks.h"
#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

constexpr std::uint8_t kStatementSelect = 1;
constexpr std::uint8_t kStatementStartTransaction = 18;
constexpr std::uint8_t kStatementRollback = 19;
constexpr std::uint8_t kStatementCommit = 20;

}  // namespace

TRemoteStatement::TRemoteStatement(TRemoteDatabase& Database) : FDatabase(Database) {
  wire::TWireFrame request;
  request.PackInt32(Database.Handle());
  wire::TWireFrame in = FDatabase.Channel().Exchange(wire::REQUEST_CREATESTMT, request);
  FHandle = in.UnpackInt32();
}

TRemoteStatement::~TRemoteStatement() {
  FResult.reset();
  try {
    wire::TWireFrame request;
    request.PackInt32(FHandle);
    FDatabase.Channel().Exchange(wire::REQUEST_FREESTMT, request);
  } catch (...) {
    // Freeing a statement of a lost connection never fails.
  }
}

void TRemoteStatement::SaveResultToTable(const std::string& Database, const std::string& Table) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackText(Database);
  request.PackText(Table);
  request.PackBool(false);
  FDatabase.Channel().Exchange(wire::REQUEST_SAVERESULT, request);
}

void TRemoteStatement::Prepare(const std::string& SQLText, std::int32_t LineOffset, std::int32_t ColumnOffset) {
  FResult.reset();
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt32(static_cast<std::int32_t>(SQLText.size()));
  request.Pack(SQLText.data(), SQLText.size());
  request.PackBool(FWantLiveResult);
  request.PackInt32(FMaxNumOfRows);
  request.PackInt32(LineOffset);
  request.PackInt32(ColumnOffset);
  wire::TWireFrame in = FDatabase.Channel().Exchange(wire::REQUEST_PREPARESTMT, request);
  FStatementType = in.UnpackByte();
  FIsLiveResult = in.UnpackBool();
  FInPlaceResult = in.UnpackBool();
  FSelectAllColumns = in.UnpackBool();
  FParametersCount = in.UnpackInt32();
  FTableName = FStatementType == kStatementSelect ? std::string() : in.UnpackText();
}

void TRemoteStatement::Execute(bool GeneratePlan, std::string& PlanText,
                               std::span<const TFieldDefinition* const> Parameters, const std::uint8_t* Values,
                               const TRemoteStatementEvents* Events) {
  FResult.reset();
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  wire::PackParameters(request, Parameters, Values);
  request.PackBool(GeneratePlan);
  request.PackBool(Events != nullptr && Events->SendProgress);
  request.PackBool(Events != nullptr && Events->SendDataLost);
  request.PackBool(Events != nullptr && Events->SendLog);
  wire::TWireFrame in;
  if (Events != nullptr) {
    const TRemoteMaintenanceEvents serving{.Progress = Events->Progress,
                                           .AbortProgress = Events->AbortProgress,
                                           .SteppedProgress = Events->SteppedProgress,
                                           .Log = Events->Log,
                                           .DataLost = Events->DataLost};
    in = FDatabase.Channel().ExchangeServing(wire::REQUEST_EXECUTESTMT, request, ServingCallbacks(serving));
  } else {
    in = FDatabase.Channel().Exchange(wire::REQUEST_EXECUTESTMT, request);
  }
  FExecutionTime = in.UnpackDouble();
  FRowsAffected = in.UnpackInt32();
  PlanText.clear();
  if (GeneratePlan) {
    in.UnpackInt32();
    const auto plan = in.UnpackSpan();
    PlanText.assign(reinterpret_cast<const char*>(plan.data()), plan.size());
  }
  switch (FStatementType) {
    case kStatementSelect:
      if (!in.AtEnd()) FResult = std::make_unique<TRemoteCursor>(FDatabase.Channel(), in);
      break;
    case kStatementStartTransaction:
      in.UnpackTextList();
      FDatabase.SetInTransaction(true);
      break;
    case kStatementRollback:
    case kStatementCommit:
      FDatabase.SetInTransaction(false);
      break;
    default:
      break;
  }
}

}  // namespace rovida
