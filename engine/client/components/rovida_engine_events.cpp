// TROVIDAEngine: the engine's callbacks as component events, with the
// session, database and record objects their handlers receive.
#include <cstring>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_record.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/field_type_map.h"
#include "engine/core/text/currency.h"
#include "engine/core/base/engine_memory.h"
#include "engine/core/storage/field_sizes.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/data_cursor.h"
#include "platform/code_page.h"
#include "platform/dataset/native_values.h"

namespace rovida {

namespace {

// The component wrappers the engine's objects keep for the handlers.
struct TSessionHolder : TCallbackSessionObject {
  std::unique_ptr<TROVIDASession> Session;
};

struct TDatabaseHolder : TDirectoryClient {
  std::unique_ptr<TROVIDADatabase> Database;
  void CheckCallbacks(std::int32_t /*NewClientData*/) override {}
};

TROVIDASession& SessionWrapper(TDataSession& Session) {
  if (auto* holder = dynamic_cast<TSessionHolder*>(Session.CallbackSessionObject())) return *holder->Session;
  auto holder = std::make_unique<TSessionHolder>();
  holder->Session = std::make_unique<TROVIDASession>();
  holder->Session->AcquireHandle(Session);
  TROVIDASession& wrapper = *holder->Session;
  Session.SetCallbackSessionObject(std::move(holder));
  return wrapper;
}

TROVIDADatabase& DatabaseWrapper(TDataDirectory& Directory, TROVIDASession& Session) {
  if (auto* holder = dynamic_cast<TDatabaseHolder*>(Directory.CallbackDatabaseObject())) return *holder->Database;
  auto holder = std::make_unique<TDatabaseHolder>();
  holder->Database = std::make_unique<TROVIDADatabase>(&Session);
  holder->Database->AcquireHandle(Directory);
  TROVIDADatabase& wrapper = *holder->Database;
  Directory.SetCallbackDatabaseObject(std::move(holder));
  return wrapper;
}

TROVIDARecord& RecordObject(TDataCursor& Cursor) {
  if (auto* record = dynamic_cast<TROVIDARecord*>(Cursor.CallbackRecordObject())) return *record;
  auto made = std::make_unique<TROVIDARecord>();
  TROVIDARecord& record = *made;
  Cursor.SetCallbackRecordObject(std::move(made));
  return record;
}

// The natural engine value of a handler's result: type, bytes.
bool NaturalValue(const platform::TVariant& Value, std::uint8_t& Type, std::uint16_t& Size, std::uint8_t& Decimals,
                  std::uint8_t* Buffer) {
  Decimals = 0;
  switch (Value.Type()) {
    case platform::TVarType::varSmallint: case platform::TVarType::varByte:
      Type = kDataTypeSmallInt;
      Size = 2;
      PutSmallIntValue(Buffer, static_cast<std::int16_t>(Value.AsInteger()));
      return true;
    case platform::TVarType::varInteger:
      Type = kDataTypeInteger;
      Size = 4;
      PutInt32Value(Buffer, Value.AsInteger());
      return true;
    case platform::TVarType::varSingle: case platform::TVarType::varDouble:
      Type = kDataTypeFloat;
      Size = 8;
      PutDoubleValue(Buffer, Value.AsDouble());
      return true;
    case platform::TVarType::varCurrency: {
      Type = kDataTypeBCD;
      Size = 34;
      Decimals = 4;
      TStoredBCD bcd;
      CurrencyToBCD(4, bcd, Value.AsCurrency().raw());
      PutBCDValue(Buffer, bcd);
      return true;
    }
    case platform::TVarType::varDate:
      Type = kDataTypeTimeStamp;
      Size = 8;
      PutDoubleValue(Buffer, platform::DateTimeToNativeTimeStamp(Value.AsDateTime()));
      return true;
    case platform::TVarType::varBoolean:
      Type = kDataTypeBoolean;
      Size = 2;
      PutWordValue(Buffer, Value.AsBoolean() ? 1 : 0);
      return true;
    case platform::TVarType::varString: {
      const std::string text = platform::Utf8ToAnsi(Value.AsString()).substr(0, kMaxStoredValueSize - 1);
      Type = kDataTypeString;
      Size = static_cast<std::uint16_t>(text.size() + 1);
      std::memcpy(Buffer, text.c_str(), text.size() + 1);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

struct TEngineCallbacks {
  // --- crypto and compression ----------------------------------------------------------------------

  static bool CryptoInit(std::int32_t, const void* Key, std::int32_t KeyLen, void*& OutData,
                         std::int32_t& OutDataBytes) {
    TROVIDAEngine& engine = GetEngine();
    std::vector<std::uint8_t> state;
    if (engine.FOnCryptoInit) engine.FOnCryptoInit(engine, Key, KeyLen, state);
    OutData = EngineGetMem(state.size());
    if (!state.empty()) std::memcpy(OutData, state.data(), state.size());
    OutDataBytes = static_cast<std::int32_t>(state.size());
    return true;
  }
  static bool EncryptBlock(std::int32_t, void* Data, void* BlockBuffer) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.FOnEncryptBlock) engine.FOnEncryptBlock(engine, Data, BlockBuffer);
    return true;
  }
  static bool DecryptBlock(std::int32_t, void* Data, void* BlockBuffer) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.FOnDecryptBlock) engine.FOnDecryptBlock(engine, Data, BlockBuffer);
    return true;
  }
  static bool CryptoReset(std::int32_t, void* Data) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.FOnCryptoReset) engine.FOnCryptoReset(engine, Data);
    return true;
  }
  static void HandBack(const std::vector<std::uint8_t>& Bytes, void*& OutBuffer, std::int32_t& OutBytes) {
    OutBuffer = EngineGetMem(Bytes.size());
    if (!Bytes.empty()) std::memcpy(OutBuffer, Bytes.data(), Bytes.size());
    OutBytes = static_cast<std::int32_t>(Bytes.size());
  }
  static bool Compress(std::int32_t, const void* InBuffer, std::int32_t InBytes, std::uint8_t Level,
                       void*& OutBuffer, std::int32_t& OutBytes) {
    TROVIDAEngine& engine = GetEngine();
    std::vector<std::uint8_t> out;
    if (engine.FOnCompress) engine.FOnCompress(engine, InBuffer, InBytes, Level, out);
    HandBack(out, OutBuffer, OutBytes);
    return true;
  }
  static bool Decompress(std::int32_t, const void* InBuffer, std::int32_t InBytes, void*& OutBuffer,
                         std::int32_t& OutBytes) {
    TROVIDAEngine& engine = GetEngine();
    std::vector<std::uint8_t> out;
    if (engine.FOnDecompress) engine.FOnDecompress(engine, InBuffer, InBytes, out);
    HandBack(out, OutBuffer, OutBytes);
    return true;
  }

  // --- full text ------------------------------------------------------------------------------------

  static bool TextIndexFilter(std::int32_t, std::string& TableName, std::string& FieldName,
                              std::string& TextToIndex) {
    TROVIDAEngine& engine = GetEngine();
    if (!engine.FOnTextIndexFilter) return true;
    std::string text = FromEngineText(TextToIndex);
    engine.FOnTextIndexFilter(engine, FromEngineText(TableName), FromEngineText(FieldName), text);
    TextToIndex = ToEngineLongText(text);
    return true;
  }
  static bool TextIndexTokenFilter(std::int32_t, std::string& TableName, std::string& FieldName,
                                   std::string& TextIndexToken, bool& Include) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.FOnTextIndexTokenFilter)
      engine.FOnTextIndexTokenFilter(engine, FromEngineText(TableName), FromEngineText(FieldName),
                                     FromEngineText(TextIndexToken), Include);
    return true;
  }

  // --- custom functions ---------------------------------------------------------------------------------

  static bool GetFunctions(std::int32_t, std::uint16_t& FunctionCount, TFunctionDefinitions& Definitions) {
    FunctionCount = GetEngine().FFunctions.BuildFunctionDefinitions(Definitions);
    return true;
  }

  static bool CustomFunction(std::int32_t, std::string& FunctionName, std::uint8_t ParamCount,
                             std::span<const TFieldDefinition* const> ParamDefinitions,
                             const std::uint8_t* ParamValues, std::uint8_t ResultType, std::int32_t& ResultBytes,
                             std::unique_ptr<std::uint8_t[]>& ResultBuffer) {
    ResultBytes = 0;
    ResultBuffer.reset();
    TROVIDAEngine& engine = GetEngine();
    if (!engine.FOnCustomFunction) return true;
    TROVIDAParams params(&engine);
    UnpackParamList(params, ParamDefinitions.first(std::min<std::size_t>(ParamCount, ParamDefinitions.size())),
                    ParamValues);
    platform::TVariant result = platform::TVariant::Null();
    engine.FOnCustomFunction(engine, FromEngineText(FunctionName), params, result);
    if (result.IsClear()) return true;
    std::uint8_t declared = ResultType;
    std::uint8_t declared_subtype = 0;
    if (const TFunctionDefinition* definition = engine.Handle().GetFunctionDefinitionByName(FunctionName)) {
      declared = definition->ResultType;
      declared_subtype = definition->ResultSubType;
    }
    if (declared == kDataTypeBlob) {
      if (!result.IsText()) return true;
      const std::string text = platform::Utf8ToAnsi(result.AsString());
      ResultBuffer = std::make_unique<std::uint8_t[]>(text.size() + 1);
      std::memcpy(ResultBuffer.get(), text.c_str(), text.size() + 1);
      ResultBytes = static_cast<std::int32_t>(text.size() + 1);
      return true;
    }
    auto buffer = std::make_unique<std::uint8_t[]>(kMaxStoredValueSize);
    std::memset(buffer.get(), 0, kMaxStoredValueSize);
    std::uint8_t type = 0, decimals = 0;
    std::uint16_t size = 0;
    if (!NaturalValue(result, type, size, decimals, buffer.get())) return true;
    const auto dest_size = static_cast<std::uint16_t>(GetDataTypeMaximumSize(declared, declared_subtype));
    if (!ConvertFieldValue(type, size, decimals, declared, dest_size, declared == kDataTypeBCD ? 4 : 0,
                           std::span<std::uint8_t>(buffer.get(), kMaxStoredValueSize)))
      return true;
    ResultBytes = declared == kDataTypeString
                      ? static_cast<std::int32_t>(::strnlen(reinterpret_cast<const char*>(buffer.get()), dest_size) + 1)
                      : dest_size;
    ResultBuffer = std::move(buffer);
    return true;
  }

  // --- triggers and write errors -----------------------------------------------------------------------

  [[noreturn]] static void RaiseTriggerError(TDataCursor& Cursor, const std::exception& E) {
    ErrorContext context;
    context.database = Cursor.ProperDataDirectoryName();
    context.table = Cursor.ProperTableName();
    context.message = ToEngineText(E.what());
    RaiseError(ROVIDA_TRIGGERERROR, context);
  }

  static bool Trigger(std::int32_t, std::uint8_t TriggerType, TDataSession* Session, TDataDirectory* Directory,
                      TDataCursor* Cursor, std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
                      const std::uint8_t* OldRecordBuffer) {
    TROVIDAEngine& engine = GetEngine();
    if (!engine.BeforeInsertTrigger && !engine.AfterInsertTrigger && !engine.BeforeUpdateTrigger &&
        !engine.AfterUpdateTrigger && !engine.BeforeDeleteTrigger && !engine.AfterDeleteTrigger)
      return true;
    if (Session == nullptr || Directory == nullptr || Cursor == nullptr) return true;
    TROVIDASession& session = SessionWrapper(*Session);
    TROVIDADatabase& database = DatabaseWrapper(*Directory, session);
    TROVIDARecord& record = RecordObject(*Cursor);
    auto* old_buffer = const_cast<std::uint8_t*>(OldRecordBuffer);
    const std::string table = FromEngineText(Cursor->TableName());
    auto before = [&](const TROVIDAEngine::TTriggerEvent& Event) {
      if (!Event) return;
      if (!record.IsEditing()) {
        record.Attach(*Cursor, RecordNumber, RecordBuffer, old_buffer, true);
        record.BeginEdit();
      }
      try {
        Event(engine, session, database, table, record);
      } catch (...) {
        if (record.IsEditing()) record.EndEdit();
        throw;
      }
    };
    auto after = [&](const TROVIDAEngine::TTriggerEvent& Event) {
      if (record.IsEditing()) record.EndEdit();
      if (!Event) return;
      record.Attach(*Cursor, RecordNumber, RecordBuffer, old_buffer, true);
      Event(engine, session, database, table, record);
    };
    try {
      switch (TriggerType) {
        case kTriggerBeforeInsert: before(engine.BeforeInsertTrigger); break;
        case kTriggerAfterInsert: after(engine.AfterInsertTrigger); break;
        case kTriggerBeforeUpdate:
          if ((engine.BeforeUpdateTrigger || engine.AfterUpdateTrigger) && Cursor->BlobFieldCount() > 0)
            Cursor->CreateBlobCopies(RecordBuffer, true);
          before(engine.BeforeUpdateTrigger);
          break;
        case kTriggerAfterUpdate: after(engine.AfterUpdateTrigger); break;
        case kTriggerBeforeDelete:
          if ((engine.BeforeDeleteTrigger || engine.AfterDeleteTrigger) && Cursor->BlobFieldCount() > 0)
            Cursor->CreateBlobCopies(RecordBuffer, true);
          before(engine.BeforeDeleteTrigger);
          break;
        case kTriggerAfterDelete: after(engine.AfterDeleteTrigger); break;
        default: break;
      }
    } catch (const EROVIDAEngineError&) {
      throw;
    } catch (const std::exception& E) {
      RaiseTriggerError(*Cursor, E);
    }
    return true;
  }

  static bool Error(std::int32_t, std::uint8_t ErrorType, TDataSession* Session, TDataDirectory* Directory,
                    TDataCursor* Cursor, std::int32_t RecordNumber, const std::uint8_t* RecordBuffer,
                    const std::exception& E, std::uint8_t& Response) {
    TROVIDAEngine& engine = GetEngine();
    platform::TDataAction action = platform::TDataAction::daFail;
    if ((engine.OnInsertError || engine.OnUpdateError || engine.OnDeleteError) && Session != nullptr &&
        Directory != nullptr && Cursor != nullptr) {
      TROVIDASession& session = SessionWrapper(*Session);
      TROVIDADatabase& database = DatabaseWrapper(*Directory, session);
      TROVIDARecord& record = RecordObject(*Cursor);
      const TROVIDAEngine::TErrorEvent* event = ErrorType == 0   ? &engine.OnInsertError
                                                : ErrorType == 1 ? &engine.OnUpdateError
                                                : ErrorType == 3 ? &engine.OnDeleteError
                                                                 : nullptr;
      if (event != nullptr && *event) {
        auto* buffer = const_cast<std::uint8_t*>(RecordBuffer);
        if (!record.IsEditing()) {
          record.Attach(*Cursor, RecordNumber, buffer, buffer, true);
          record.BeginEdit();
        }
        (*event)(engine, session, database, FromEngineText(Cursor->TableName()), record, E, action);
      }
      if (action != platform::TDataAction::daRetry && record.IsEditing()) record.EndEdit();
    }
    Response = static_cast<std::uint8_t>(action);
    return true;
  }

  // --- the database server's notifications ----------------------------------------------------------------

  static bool ServerStart(std::int32_t) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerStart) engine.OnServerStart(engine);
    return true;
  }
  static bool ServerStop(std::int32_t) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerStop) engine.OnServerStop(engine);
    return true;
  }
  static bool ServerLogEvent(std::int32_t, TDataLogRecord LogRecord) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerLogEvent) engine.OnServerLogEvent(engine, LogRecord);
    return true;
  }
  static bool ServerLogCount(std::int32_t, std::int32_t& LogCount) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerLogCount) engine.OnServerLogCount(engine, LogCount);
    return true;
  }
  static bool ServerLogRecord(std::int32_t, std::int32_t Number, TDataLogRecord& LogRecord) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerLogRecord) engine.OnServerLogRecord(engine, Number, LogRecord);
    return true;
  }
  static bool ServerConnect(std::int32_t, bool IsEncrypted, std::string& ConnectAddress, TServerUserData& UserData) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerConnect) engine.OnServerConnect(engine, IsEncrypted, FromEngineText(ConnectAddress), UserData);
    return true;
  }
  static bool ServerReconnect(std::int32_t, bool IsEncrypted, std::string& ConnectAddress, TServerUserData UserData) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerReconnect)
      engine.OnServerReconnect(engine, IsEncrypted, FromEngineText(ConnectAddress), UserData);
    return true;
  }
  static bool ServerLogin(std::int32_t, std::string& UserName, TServerUserData UserData) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerLogin) engine.OnServerLogin(engine, FromEngineText(UserName), UserData);
    return true;
  }
  static bool ServerLogout(std::int32_t, TServerUserData& UserData) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerLogout) engine.OnServerLogout(engine, UserData);
    return true;
  }
  static bool ServerDisconnect(std::int32_t, TServerUserData UserData, std::string& LastConnectAddress) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerDisconnect) engine.OnServerDisconnect(engine, UserData, FromEngineText(LastConnectAddress));
    return true;
  }
  static bool ServerScheduledEvent(std::int32_t, std::string& EventName, bool& Completed) {
    TROVIDAEngine& engine = GetEngine();
    if (engine.OnServerScheduledEvent) engine.OnServerScheduledEvent(engine, FromEngineText(EventName), Completed);
    return true;
  }
  static bool ServerProcedure(std::int32_t, TDataSession* Session, const std::string& ProcedureName,
                              std::int32_t /*ParamsInCount*/, std::span<const std::uint8_t> /*ParamsIn*/,
                              std::int32_t& ParamsOutCount, std::vector<std::uint8_t>& ParamsOut) {
    ParamsOutCount = 0;
    ParamsOut.clear();
    TROVIDAEngine& engine = GetEngine();
    if (!engine.OnServerProcedure || Session == nullptr) return true;
    TROVIDASession& session = SessionWrapper(*Session);
    // The parameter block of remote procedures comes with the wire protocol.
    session.RemoteParams().Clear();
    engine.OnServerProcedure(engine, session, FromEngineText(ProcedureName));
    return true;
  }
};

void TROVIDAEngine::InstallCallbacks() {
  TDataEngine& core = *FHandle;
  core.SetGetCustomFunctionsCallback(0, &TEngineCallbacks::GetFunctions);
  core.SetTriggerCallback(0, &TEngineCallbacks::Trigger);
  core.SetErrorCallback(0, &TEngineCallbacks::Error);
  core.SetServerStartCallback(0, &TEngineCallbacks::ServerStart);
  core.SetServerStopCallback(0, &TEngineCallbacks::ServerStop);
  core.SetServerLogEventCallback(0, &TEngineCallbacks::ServerLogEvent);
  core.SetServerLogCountCallback(0, &TEngineCallbacks::ServerLogCount);
  core.SetServerLogRecordCallback(0, &TEngineCallbacks::ServerLogRecord);
  core.SetServerConnectCallback(0, &TEngineCallbacks::ServerConnect);
  core.SetServerReconnectCallback(0, &TEngineCallbacks::ServerReconnect);
  core.SetServerLoginCallback(0, &TEngineCallbacks::ServerLogin);
  core.SetServerLogoutCallback(0, &TEngineCallbacks::ServerLogout);
  core.SetServerDisconnectCallback(0, &TEngineCallbacks::ServerDisconnect);
  core.SetServerScheduledEventCallback(0, &TEngineCallbacks::ServerScheduledEvent);
  core.SetServerProcedureCallback(0, &TEngineCallbacks::ServerProcedure);
}

void TROVIDAEngine::SetOnCryptoInit(TCryptoInitEvent Value) {
  FOnCryptoInit = std::move(Value);
  FHandle->SetCryptoInitCallback(0, FOnCryptoInit ? &TEngineCallbacks::CryptoInit : nullptr);
}

void TROVIDAEngine::SetOnEncryptBlock(TCryptoBlockEvent Value) {
  FOnEncryptBlock = std::move(Value);
  FHandle->SetEncryptBlockCallback(0, FOnEncryptBlock ? &TEngineCallbacks::EncryptBlock : nullptr);
}

void TROVIDAEngine::SetOnDecryptBlock(TCryptoBlockEvent Value) {
  FOnDecryptBlock = std::move(Value);
  FHandle->SetDecryptBlockCallback(0, FOnDecryptBlock ? &TEngineCallbacks::DecryptBlock : nullptr);
}

void TROVIDAEngine::SetOnCryptoReset(TCryptoResetEvent Value) {
  FOnCryptoReset = std::move(Value);
  FHandle->SetCryptoResetCallback(0, FOnCryptoReset ? &TEngineCallbacks::CryptoReset : nullptr);
}

void TROVIDAEngine::SetOnCompress(TCompressEvent Value) {
  FOnCompress = std::move(Value);
  FHandle->SetCompressCallback(0, FOnCompress ? &TEngineCallbacks::Compress : nullptr);
}

void TROVIDAEngine::SetOnDecompress(TDecompressEvent Value) {
  FOnDecompress = std::move(Value);
  FHandle->SetDecompressCallback(0, FOnDecompress ? &TEngineCallbacks::Decompress : nullptr);
}

void TROVIDAEngine::SetOnTextIndexFilter(TTextIndexFilterEvent Value) {
  FOnTextIndexFilter = std::move(Value);
  FHandle->SetTextIndexFilterCallback(0, FOnTextIndexFilter ? &TEngineCallbacks::TextIndexFilter : nullptr);
}

void TROVIDAEngine::SetOnTextIndexTokenFilter(TTextIndexTokenFilterEvent Value) {
  FOnTextIndexTokenFilter = std::move(Value);
  FHandle->SetTextIndexTokenFilterCallback(
      0, FOnTextIndexTokenFilter ? &TEngineCallbacks::TextIndexTokenFilter : nullptr);
}

void TROVIDAEngine::SetOnCustomFunction(TCustomFunctionEvent Value) {
  FOnCustomFunction = std::move(Value);
  FHandle->SetCustomFunctionCallback(0, FOnCustomFunction ? &TEngineCallbacks::CustomFunction : nullptr);
}

}  // namespace rovida
