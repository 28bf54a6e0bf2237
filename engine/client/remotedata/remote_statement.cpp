#include "engine/client/remotedata/remote_statement.h"

#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/items/wire_items.h"

namespace rovida {

namespace {

constexpr std::uint8_t kStatementSelect = 1;
constexpr std::uint8_t kStatementStartTransaction = 18;
constexpr std::uint8_t kStatementRollback = 19;
constexpr std::uint8_t kStatementCommit = 20;

}  // namespace

TRemoteStatement::TRemoteStatement(TRemoteDatabase& Database) : FDatabase(Database) {
  TItemWriter request;
  request.Int32(Database.Handle());
  const auto reply = FDatabase.Channel().Exchange(wire::REQUEST_CREATESTMT, request);
  TItemReader in(reply);
  FHandle = in.Int32();
}

TRemoteStatement::~TRemoteStatement() {
  FResult.reset();
  try {
    TItemWriter request;
    request.Int32(FHandle);
    FDatabase.Channel().Exchange(wire::REQUEST_FREESTMT, request);
  } catch (...) {
    // Freeing a statement of a lost connection never fails.
  }
}

void TRemoteStatement::Prepare(const std::string& SQLText, std::int32_t LineOffset, std::int32_t ColumnOffset) {
  FResult.reset();
  TItemWriter request;
  request.Int32(FHandle);
  request.Int32(static_cast<std::int32_t>(SQLText.size()));
  request.Add(SQLText.data(), SQLText.size());
  request.Bool(FWantLiveResult);
  request.Int32(FMaxNumOfRows);
  request.Int32(LineOffset);
  request.Int32(ColumnOffset);
  const auto reply = FDatabase.Channel().Exchange(wire::REQUEST_PREPARESTMT, request);
  TItemReader in(reply);
  FStatementType = in.Byte();
  FIsLiveResult = in.Bool();
  FInPlaceResult = in.Bool();
  FSelectAllColumns = in.Bool();
  FParametersCount = in.Int32();
  FTableName = FStatementType == kStatementSelect ? std::string() : in.Text();
}

void TRemoteStatement::Execute(bool GeneratePlan, std::string& PlanText,
                               std::span<const TFieldDefinition* const> Parameters, const std::uint8_t* Values) {
  FResult.reset();
  TItemWriter request;
  request.Int32(FHandle);
  wire::PackParameters([&request](const void* Data, std::size_t Size) { request.Add(Data, Size); }, Parameters,
                       Values);
  request.Bool(GeneratePlan);
  request.Bool(false);
  request.Bool(false);
  request.Bool(false);
  const auto reply = FDatabase.Channel().Exchange(wire::REQUEST_EXECUTESTMT, request);
  TItemReader in(reply);
  FExecutionTime = in.Double();
  FRowsAffected = in.Int32();
  PlanText.clear();
  if (GeneratePlan) {
    in.Int32();
    const auto plan = in.Next();
    PlanText.assign(reinterpret_cast<const char*>(plan.data()), plan.size());
  }
  switch (FStatementType) {
    case kStatementSelect:
      if (!in.AtEnd()) FResult = std::make_unique<TRemoteCursor>(FDatabase.Channel(), in);
      break;
    case kStatementStartTransaction:
      in.TextList();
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
