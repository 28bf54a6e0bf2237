// TROVIDAEngine: the component layer's start, the engine's settings and
// state, the list of session components and the literal conversions.
#include "engine/client/components/rovida_engine.h"

#include <algorithm>

#include "engine/client/components/rovida_session.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "engine/core/text/char_set.h"
#include "engine/core/text/engine_text.h"
#include "engine/core/text/sql_quoting.h"
#include "engine/core/text/string_list.h"
#include "engine/core/text/text_index_word_list.h"
#include "engine/sql/cursor_expression_services.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/field_defs.h"

namespace rovida {

namespace {

TROVIDAEngine* GEngine = nullptr;
TROVIDASession* GDefaultSession = nullptr;

// Extension defaults, in the order of TExtension.
constexpr const char* kDefaultExtensions[12] = {".dat", ".idx", ".blb", ".dbk", ".ibk", ".bbk",
                                                ".dup", ".iup", ".bup", ".dat", ".idx", ".blb"};

}  // namespace

// The component layer: the engine component first, then the default
// session, which registers itself with it.
struct TComponentLayer {
  std::unique_ptr<TROVIDAEngine> Engine;
  TComponentLayer() {
    Engine.reset(new TROVIDAEngine());
    GEngine = Engine.get();
    auto session = std::make_unique<TROVIDASession>();
    GDefaultSession = session.get();
    session->SetSessionName("Default");
    Engine->FOwnedSessions.push_back(std::move(session));
  }
  ~TComponentLayer() {
    Engine.reset();
    GEngine = nullptr;
    GDefaultSession = nullptr;
  }
};

namespace {

TComponentLayer& Layer() {
  static TComponentLayer layer;
  return layer;
}

}  // namespace

TROVIDAEngine& GetEngine() {
  if (GEngine != nullptr) return *GEngine;
  return *Layer().Engine;
}

TROVIDASession& GetDefaultSession() {
  GetEngine();
  return *GDefaultSession;
}

// --- creation and state -------------------------------------------------------------------------

TROVIDAEngine::TROVIDAEngine() : FHandle(&GetDataEngine()) {
  if (FHandle->LocaleList().empty()) FHandle->PopulateLocales();
  // Filters and expression fields need the expression language.
  InstallCursorExpressionServices();
  SetEngineDefaults();
  InstallCallbacks();
}

TROVIDAEngine::~TROVIDAEngine() {
  Destroying();
  try {
    SetActive(false);
  } catch (...) {
  }
  FreeSessions();
}

void TROVIDAEngine::AddReference() {
  if (FReferences >= 2) platform::DatabaseError(std::string(component_text::kEngineExists));
  if (InState(platform::csDesigning)) {
    SetActive(false);
    SetEngineDefaults();
  }
  ++FReferences;
}

void TROVIDAEngine::ReleaseReference() noexcept {
  if (FReferences > 1) --FReferences;
}

void TROVIDAEngine::SetActive(bool Value) {
  if (Value == Active()) return;
  if (Value) {
    if (OnStartup) OnStartup(*this);
    FHandle->Initialize(FLockFileName, FServer);
    FHandle->StartAdminServer();
    FHandle->StartMainServer();
  } else {
    DeactivateSessions();
    FHandle->Reset();
    if (OnShutdown) OnShutdown(*this);
  }
}

void TROVIDAEngine::CheckInactive() const {
  if (Active() && !InState(platform::csLoading))
    platform::DatabaseError(std::string(component_text::kEngineActive));
}

void TROVIDAEngine::SetEngineDefaults() {
  FEngineType = TEngineType::etClient;
  FEngineSignature = kObjectSignature;
  FLargeFileSupport = false;
  FFilterRecordCounts = true;
  FLockFileName = "rovida.lck";
  FMaxTableDataBufferSize = 32768;
  FMaxTableDataBufferCount = 8192;
  FMaxTableIndexBufferSize = 65536;
  FMaxTableIndexBufferCount = 8192;
  FMaxTableBlobBufferSize = 32768;
  FMaxTableBlobBufferCount = 8192;
  for (std::size_t i = 0; i < 12; ++i) FExtensions[i] = kDefaultExtensions[i];
  FCreateTempTablesInDatabase = false;
  FTableFilterIndexThreshhold = 1;
  FTableReadLockWaitTime = 3;
  FTableReadLockRetryCount = 32768;
  FTableWriteLockWaitTime = 3;
  FTableWriteLockRetryCount = 32768;
  FTableTransLockWaitTime = 3;
  FTableTransLockRetryCount = 32768;
  FTableMaxReadLockCount = 100;
  FServer = TServerSettings{};
  FServer.ServerName = "DBSRVR";
  FServer.ServerDescription = "ROVIDA Database Server";
  FServer.ServerMainPort = 12005;
  FServer.ServerMainThreadCacheSize = 10;
  FServer.ServerAdminPort = 12006;
  FServer.ServerAdminThreadCacheSize = 1;
  FServer.ServerEncryptionPassword = kEngineDefaultPassword;
  FServer.ServerConfigFileName = "dbsrvr.scf";
  FServer.ServerConfigPassword = kEngineDefaultPassword;
  FFunctions.Clear();
  SetOnCryptoInit(nullptr);
  SetOnEncryptBlock(nullptr);
  SetOnDecryptBlock(nullptr);
  SetOnCryptoReset(nullptr);
  SetOnCompress(nullptr);
  SetOnDecompress(nullptr);
  SetOnTextIndexFilter(nullptr);
  SetOnTextIndexTokenFilter(nullptr);
  SetOnCustomFunction(nullptr);
  BeforeInsertTrigger = AfterInsertTrigger = BeforeUpdateTrigger = AfterUpdateTrigger = nullptr;
  BeforeDeleteTrigger = AfterDeleteTrigger = nullptr;
  OnInsertError = OnUpdateError = OnDeleteError = nullptr;
  OnServerStart = OnServerStop = nullptr;
  OnServerLogEvent = nullptr;
  OnServerLogCount = nullptr;
  OnServerLogRecord = nullptr;
  OnServerConnect = nullptr;
  OnServerReconnect = nullptr;
  OnServerLogin = nullptr;
  OnServerLogout = nullptr;
  OnServerDisconnect = nullptr;
  OnServerScheduledEvent = nullptr;
  OnServerProcedure = nullptr;
}

// --- settings ---------------------------------------------------------------------------------------

void TROVIDAEngine::SetEngineType(TEngineType Value) {
  if (Value == FEngineType) return;
  CheckInactive();
  FEngineType = Value;
  FHandle->SetIsServer(Value == TEngineType::etServer);
}

void TROVIDAEngine::SetEngineSignature(const std::string& Value) {
  if (Value == FEngineSignature) return;
  CheckInactive();
  FEngineSignature = Value;
  FHandle->SetSignature(ToEngineText(Value));
}

void TROVIDAEngine::SetLargeFileSupport(bool Value) {
  if (Value == FLargeFileSupport) return;
  CheckInactive();
  FLargeFileSupport = Value;
  FHandle->SetLargeFileSupport(Value);
}

void TROVIDAEngine::SetLockFileName(const std::string& Value) {
  if (Value == FLockFileName) return;
  CheckInactive();
  FLockFileName = Value;
}

namespace {

// The common frame of the numeric settings: unchanged does nothing, else
// an inactive engine is required and the value (raised to its minimum)
// stored.
template <class T, class Apply>
void SetBufferSetting(T& Field, T Value, T Minimum, Apply&& ApplyToCore, const TROVIDAEngine& Engine) {
  if (Value == Field) return;
  if (Engine.Active() && !Engine.InState(platform::csLoading))
    platform::DatabaseError(std::string(component_text::kEngineActive));
  Field = std::max(Value, Minimum);
  ApplyToCore(Field);
}

}  // namespace

void TROVIDAEngine::SetMaxTableDataBufferSize(std::int32_t Value) {
  SetBufferSetting(FMaxTableDataBufferSize, Value, 8192, [&](std::int32_t v) { FHandle->SetMaxDataBufferSize(v); }, *this);
}
void TROVIDAEngine::SetMaxTableDataBufferCount(std::int32_t Value) {
  SetBufferSetting(FMaxTableDataBufferCount, Value, 16, [&](std::int32_t v) { FHandle->SetMaxDataBufferCount(v); }, *this);
}
void TROVIDAEngine::SetMaxTableIndexBufferSize(std::int32_t Value) {
  SetBufferSetting(FMaxTableIndexBufferSize, Value, 32768, [&](std::int32_t v) { FHandle->SetMaxIndexBufferSize(v); }, *this);
}
void TROVIDAEngine::SetMaxTableIndexBufferCount(std::int32_t Value) {
  SetBufferSetting(FMaxTableIndexBufferCount, Value, 8, [&](std::int32_t v) { FHandle->SetMaxIndexBufferCount(v); }, *this);
}
void TROVIDAEngine::SetMaxTableBlobBufferSize(std::int32_t Value) {
  SetBufferSetting(FMaxTableBlobBufferSize, Value, 8192, [&](std::int32_t v) { FHandle->SetMaxBlobBufferSize(v); }, *this);
}
void TROVIDAEngine::SetMaxTableBlobBufferCount(std::int32_t Value) {
  SetBufferSetting(FMaxTableBlobBufferCount, Value, 32, [&](std::int32_t v) { FHandle->SetMaxBlobBufferCount(v); }, *this);
}

void TROVIDAEngine::SetTableExtension(TExtension Which, const std::string& Value) {
  std::string& field = FExtensions[static_cast<std::size_t>(Which)];
  if (Value == field) return;
  CheckInactive();
  // An empty text stays empty: the engine then adds no extension.
  field = (Value.empty() || Value[0] == '.') ? Value : "." + Value;
  const std::string text = ToEngineText(field);
  switch (Which) {
    case TExtension::Data: FHandle->SetDataExtension(text); break;
    case TExtension::Index: FHandle->SetIndexExtension(text); break;
    case TExtension::Blob: FHandle->SetBlobExtension(text); break;
    case TExtension::DataBackup: FHandle->SetDataBackupExtension(text); break;
    case TExtension::IndexBackup: FHandle->SetIndexBackupExtension(text); break;
    case TExtension::BlobBackup: FHandle->SetBlobBackupExtension(text); break;
    case TExtension::DataUpgrade: FHandle->SetDataUpgradeExtension(text); break;
    case TExtension::IndexUpgrade: FHandle->SetIndexUpgradeExtension(text); break;
    case TExtension::BlobUpgrade: FHandle->SetBlobUpgradeExtension(text); break;
    case TExtension::DataTemp: FHandle->SetDataTempExtension(text); break;
    case TExtension::IndexTemp: FHandle->SetIndexTempExtension(text); break;
    case TExtension::BlobTemp: FHandle->SetBlobTempExtension(text); break;
  }
}

void TROVIDAEngine::SetCreateTempTablesInDatabase(bool Value) {
  if (Value == FCreateTempTablesInDatabase) return;
  CheckInactive();
  FCreateTempTablesInDatabase = Value;
  FHandle->SetTempTablesInDataDirectory(Value);
}

void TROVIDAEngine::SetTableFilterIndexThreshhold(std::uint8_t Value) {
  if (Value == FTableFilterIndexThreshhold) return;
  CheckInactive();
  // Above 100 the old value stays (and is handed to the engine again).
  if (Value <= 100) FTableFilterIndexThreshhold = Value;
  FHandle->SetFilterIndexThreshhold(FTableFilterIndexThreshhold);
}

void TROVIDAEngine::SetTableReadLockWaitTime(std::uint16_t Value) {
  if (Value == FTableReadLockWaitTime) return;
  CheckInactive();
  FTableReadLockWaitTime = Value;
  FHandle->SetReadLockWaitTime(Value);
}

void TROVIDAEngine::SetTableReadLockRetryCount(std::uint16_t Value) {
  if (Value == FTableReadLockRetryCount) return;
  CheckInactive();
  FTableReadLockRetryCount = Value;
  FHandle->SetReadLockRetries(Value);
}

void TROVIDAEngine::SetTableWriteLockWaitTime(std::uint16_t Value) {
  if (Value == FTableWriteLockWaitTime) return;
  CheckInactive();
  FTableWriteLockWaitTime = Value;
  FHandle->SetWriteLockWaitTime(Value);
}

void TROVIDAEngine::SetTableWriteLockRetryCount(std::uint16_t Value) {
  if (Value == FTableWriteLockRetryCount) return;
  CheckInactive();
  FTableWriteLockRetryCount = Value;
  FHandle->SetWriteLockRetries(Value);
}

void TROVIDAEngine::SetTableTransLockWaitTime(std::uint16_t Value) {
  if (Value == FTableTransLockWaitTime) return;
  CheckInactive();
  FTableTransLockWaitTime = Value;
  FHandle->SetTransLockWaitTime(Value);
}

void TROVIDAEngine::SetTableTransLockRetryCount(std::uint16_t Value) {
  if (Value == FTableTransLockRetryCount) return;
  CheckInactive();
  FTableTransLockRetryCount = Value;
  FHandle->SetTransLockRetries(Value);
}

void TROVIDAEngine::SetTableMaxReadLockCount(std::uint16_t Value) {
  if (Value == FTableMaxReadLockCount || Value == 0) return;
  CheckInactive();
  FTableMaxReadLockCount = Value;
  FHandle->SetMaxReadLockCount(Value);
}

void TROVIDAEngine::SetServerSettings(const TServerSettings& Value) {
  CheckInactive();
  FServer = Value;
}

void TROVIDAEngine::SetFunctions(const TROVIDAFunctions& Value) { FFunctions.Assign(Value); }

// --- session components -------------------------------------------------------------------------------

TROVIDASession* TROVIDAEngine::FindSession(const std::string& SessionName) {
  if (SessionName.empty()) return GDefaultSession;
  std::lock_guard lock(FSessionSection);
  for (TROVIDASession* session : FSessions)
    if (platform::SameName(session->SessionName(), SessionName)) return session;
  return nullptr;
}

TROVIDASession& TROVIDAEngine::OpenSession(const std::string& SessionName) {
  TROVIDASession* session = FindSession(SessionName);
  if (session == nullptr) {
    auto made = std::make_unique<TROVIDASession>();
    made->SetSessionName(SessionName);
    session = made.get();
    std::lock_guard lock(FSessionSection);
    FOwnedSessions.push_back(std::move(made));
  }
  session->SetActive(true);
  return *session;
}

void TROVIDAEngine::GetSessionNames(std::vector<std::string>& List) {
  std::lock_guard lock(FSessionSection);
  List.clear();
  for (TROVIDASession* session : FSessions) List.push_back(session->SessionName());
}

TROVIDASession& TROVIDAEngine::GetSessionByName(const std::string& SessionName) {
  TROVIDASession* session = FindSession(SessionName);
  if (session == nullptr) platform::DatabaseErrorFmt(component_text::kSessionNameInvalid, {SessionName});
  return *session;
}

void TROVIDAEngine::AddSession(TROVIDASession* Session) {
  std::lock_guard lock(FSessionSection);
  if (FSessions.empty()) Session->FDefault = true;
  FSessions.push_back(Session);
}

void TROVIDAEngine::RemoveSession(TROVIDASession* Session) noexcept {
  std::lock_guard lock(FSessionSection);
  FSessions.erase(std::remove(FSessions.begin(), FSessions.end(), Session), FSessions.end());
}

std::int32_t TROVIDAEngine::AllocateSessionNumber() {
  std::lock_guard lock(FSessionSection);
  for (std::size_t i = 0; i < FSessionNumbers.size(); ++i) {
    if (!FSessionNumbers[i]) {
      FSessionNumbers[i] = true;
      return static_cast<std::int32_t>(i);
    }
  }
  FSessionNumbers.push_back(true);
  return static_cast<std::int32_t>(FSessionNumbers.size() - 1);
}

void TROVIDAEngine::ReleaseSessionNumber(std::int32_t Number) noexcept {
  if (Number < 0) return;
  std::lock_guard lock(FSessionSection);
  if (static_cast<std::size_t>(Number) < FSessionNumbers.size()) FSessionNumbers[static_cast<std::size_t>(Number)] = false;
}

void TROVIDAEngine::DeactivateSessions() {
  std::vector<TROVIDASession*> sessions;
  {
    std::lock_guard lock(FSessionSection);
    sessions = FSessions;
  }
  for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) (*it)->SetActive(false);
}

int TROVIDAEngine::SessionCount() {
  std::lock_guard lock(FSessionSection);
  return static_cast<int>(FSessions.size());
}

void TROVIDAEngine::FreeSessions() noexcept {
  std::vector<std::unique_ptr<TROVIDASession>> owned;
  {
    std::lock_guard lock(FSessionSection);
    owned.swap(FOwnedSessions);
  }
  while (!owned.empty()) owned.pop_back();
  // Session components the program still holds lose their engine.
  std::lock_guard lock(FSessionSection);
  for (TROVIDASession* session : FSessions) session->FRegistered = false;
  FSessions.clear();
}

// --- literals ---------------------------------------------------------------------------------------------

std::string TROVIDAEngine::QuotedSQLStr(const std::string& Value) {
  return FromEngineText(QuoteSQLString(ToEngineLongText(Value)));
}

std::string TROVIDAEngine::DateToAnsiStr(TDateTime Value) { return EngineDateToStr(Value); }

std::string TROVIDAEngine::TimeToAnsiStr(TDateTime Value, bool MilitaryTime) {
  return EngineTimeToStr(MilitaryTime, Value);
}

std::string TROVIDAEngine::DateTimeToAnsiStr(TDateTime Value, bool MilitaryTime) {
  return EngineDateTimeToStr(MilitaryTime, Value);
}

TDateTime TROVIDAEngine::AnsiStrToDate(const std::string& Value) { return EngineStrToDate(ToEngineLongText(Value)); }
TDateTime TROVIDAEngine::AnsiStrToTime(const std::string& Value) { return EngineStrToTime(ToEngineLongText(Value)); }
TDateTime TROVIDAEngine::AnsiStrToDateTime(const std::string& Value) {
  return EngineStrToDateTime(ToEngineLongText(Value));
}
std::string TROVIDAEngine::BooleanToAnsiStr(bool Value) { return EngineBoolToStr(Value); }
bool TROVIDAEngine::AnsiStrToBoolean(const std::string& Value) { return EngineStrToBool(ToEngineLongText(Value)); }
std::string TROVIDAEngine::FloatToAnsiStr(double Value) { return EngineFloatToStr(Value); }
double TROVIDAEngine::AnsiStrToFloat(const std::string& Value) { return EngineStrToFloat(ToEngineLongText(Value)); }
std::string TROVIDAEngine::CurrToAnsiStr(platform::Currency Value) { return EngineCurrToStr(Value.raw()); }
platform::Currency TROVIDAEngine::AnsiStrToCurr(const std::string& Value) {
  return platform::Currency::from_raw(EngineStrToCurr(ToEngineLongText(Value)));
}

// --- full text and locales ------------------------------------------------------------------------------------

namespace {

// The words in order, each with its number.
class TWordCollector : public TTextIndexWordList {
 public:
  explicit TWordCollector(bool Occurrences) : FOccurrences(Occurrences) {}
  void Clear() override { Words.clear(); }
  std::int32_t AddObject(const std::string& Word, std::intptr_t Object) override {
    if (FOccurrences) {
      for (std::size_t i = 0; i < Words.size(); ++i)
        if (Words[i].first == Word) return static_cast<std::int32_t>(i);
    }
    Words.emplace_back(Word, static_cast<std::int32_t>(Object));
    return static_cast<std::int32_t>(Words.size() - 1);
  }
  std::intptr_t GetObject(std::int32_t Index) const override { return Words[static_cast<std::size_t>(Index)].second; }
  void PutObject(std::int32_t Index, std::intptr_t Object) override {
    Words[static_cast<std::size_t>(Index)].second = static_cast<std::int32_t>(Object);
  }
  std::vector<std::pair<std::string, std::int32_t>> Words;

 private:
  bool FOccurrences;
};

}  // namespace

void TROVIDAEngine::BuildWordList(const std::string& TableName, const std::string& FieldName,
                                  const std::string& WordBuffer,
                                  std::vector<std::pair<std::string, std::int32_t>>& WordList,
                                  const std::string& SpaceChars, const std::string& IncludeChars, bool Occurrences,
                                  bool PartialWords) {
  std::string table = ToEngineText(TableName);
  std::string field = ToEngineText(FieldName);
  const std::string buffer = ToEngineLongText(WordBuffer);
  TWordCollector words(Occurrences);
  FHandle->BuildWordList(table, field, buffer.data(), static_cast<std::int32_t>(buffer.size()), words,
                         StrToCharSet(ToEngineLongText(SpaceChars)), StrToCharSet(ToEngineLongText(IncludeChars)),
                         Occurrences, PartialWords);
  WordList.clear();
  for (auto& [word, number] : words.Words) WordList.emplace_back(FromEngineText(word), number);
}

void TROVIDAEngine::GetDefaultTextIndexParams(std::vector<std::string>& StopWordsList, std::string& TextSpaceChars,
                                              std::string& TextIncludeChars) {
  std::vector<std::string> words;
  TCharSet space{}, include{};
  FHandle->GetDefaultTextIndexParams(words, space, include);
  for (const std::string& word : words) StopWordsList.push_back(FromEngineText(word));
  TextSpaceChars = FromEngineText(CharSetToStr(space));
  TextIncludeChars = FromEngineText(CharSetToStr(include));
}

bool TROVIDAEngine::IsValidLocale(std::int32_t LocaleID) const { return FHandle->IsValidLocale(LocaleID); }

bool TROVIDAEngine::IsValidLocaleConstant(const std::string& LocaleConstant) const {
  return FHandle->IsValidLocaleConstant(ToEngineText(LocaleConstant));
}

std::int32_t TROVIDAEngine::ConvertLocaleConstantToID(const std::string& LocaleConstant) const {
  return FHandle->ConvertLocaleConstantToID(ToEngineText(LocaleConstant));
}

std::string TROVIDAEngine::ConvertIDToLocaleConstant(std::int32_t LocaleID) const {
  return FromEngineText(FHandle->ConvertIDToLocaleConstant(LocaleID));
}

void TROVIDAEngine::GetLocaleNames(std::vector<std::string>& List) const {
  TStringList names;
  FHandle->GetLocaleNames(names);
  List.clear();
  for (int i = 0; i < names.Count(); ++i) List.push_back(FromEngineText(names.Strings(i)));
}

}  // namespace rovida
