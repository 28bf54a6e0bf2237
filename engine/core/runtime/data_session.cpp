#include "engine/core/runtime/data_session.h"

#include <filesystem>
#include <system_error>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/os/os_system.h"
#include "engine/core/text/path_names.h"

namespace rovida {

TDataSession::TDataSession(TDataEngine& Owner) : FOwner(Owner), FPrivateDirectory(GetTempDirectory()) {}

TDataSession::~TDataSession() {
  DeleteAllPasswords();
  // Directories closing others on their way out still find the list.
  if (FDataDirectories) FDataDirectories->Clear();
  FDataDirectories.reset();
  FPasswordStack.clear();
}

std::int16_t TDataSession::ProgressPercent() const noexcept {
  if (FProgress == 0) return 100;
  // More steps than percents would give a step of 0: report every percent.
  return static_cast<std::int16_t>(FProgress >= 100 ? 1 : 100 / FProgress);
}

std::string TDataSession::PrivateDirectory() const {
  if (!FPrivateDirectory.empty()) return FPrivateDirectory;
  std::error_code ec;
  return AddTrailingPathDelimiter(std::filesystem::current_path(ec).string());
}

void TDataSession::SetPrivateDirectory(const std::string& Value) {
  if (Value.empty()) {
    FPrivateDirectory.clear();
    return;
  }
  FPrivateDirectory = AddTrailingPathDelimiter(Value);
}

bool TDataSession::IsServer() const noexcept { return FOwner.IsServer() && !FInsideEngine; }

void TDataSession::SetInsideEngine(bool Value) noexcept {
  if (Value == FInsideEngine) return;
  FInsideEngine = Value;
  if (Value) {
    FSavedPasswordClientData = FPasswordClientData;
    FSavedPasswordCallback = FPasswordCallback;
  } else {
    FPasswordClientData = FSavedPasswordClientData;
    FPasswordCallback = FSavedPasswordCallback;
    FSavedPasswordClientData = 0;
    FSavedPasswordCallback = nullptr;
  }
}

// --- passwords -------------------------------------------------------------------

void TDataSession::AddPassword(const std::string& Value) {
  if (Value.empty() || GetDataPassword(Value) != nullptr) return;
  for (auto it = FPasswordStack.begin(); it != FPasswordStack.end(); ++it) {
    if ((*it)->Password() != Value) continue;
    FPasswordList.push_back(std::move(*it));
    FPasswordStack.erase(it);
    return;
  }
  auto entry = std::make_unique<TDataPassword>();
  entry->Initialize(Value);
  FPasswordList.push_back(std::move(entry));
}

void TDataSession::DeletePassword(const std::string& Value) {
  for (auto it = FPasswordList.begin(); it != FPasswordList.end(); ++it) {
    if ((*it)->Password() != Value) continue;
    FPasswordStack.push_back(std::move(*it));
    FPasswordList.erase(it);
    return;
  }
}

void TDataSession::DeleteAllPasswords() {
  while (!FPasswordList.empty()) {
    FPasswordStack.push_back(std::move(FPasswordList.back()));
    FPasswordList.pop_back();
  }
}

const TDataPassword* TDataSession::GetDataPassword(const std::string& Value) const {
  for (const auto& entry : FPasswordList)
    if (entry->Password() == Value) return entry.get();
  return nullptr;
}

const TDataPassword* TDataSession::FindPasswordByDigest(const TDigestBytes& Stored) const {
  for (const auto& entry : FPasswordList)
    if (entry->MatchesStoredDigest(Stored)) return entry.get();
  return nullptr;
}

bool TDataSession::AskForPassword() {
  return FPasswordCallback != nullptr && FPasswordCallback(FPasswordClientData);
}

// --- server callbacks --------------------------------------------------------------

void TDataSession::DoGetPath(const std::string& DatabaseName, std::string& Path, std::int32_t Extra) {
  if (FGetPathCallback != nullptr) FGetPathCallback(FGetPathClientData, DatabaseName, Path, Extra);
}

void TDataSession::DoGetRights(const std::string& DatabaseName, std::int32_t& Rights) {
  if (FGetRightsCallback != nullptr) FGetRightsCallback(FGetRightsClientData, DatabaseName, Rights);
}

void TDataSession::DoCheckRights(TDataDirectory& Directory, std::uint8_t Right) {
  if (FCheckRightsCallback != nullptr) FCheckRightsCallback(FCheckRightsClientData, Directory, Right);
}

void TDataSession::DoProcedureProgress(const std::string& Status, std::uint16_t PercentDone, bool& Abort) {
  if (FProcedureProgressCallback != nullptr)
    FProcedureProgressCallback(FProcedureProgressClientData, Status, PercentDone, Abort);
}

void TDataSession::CheckCallbacks(std::int32_t NewClientData) {
  if (FGetPathCallback != nullptr) FGetPathClientData = NewClientData;
  if (FGetRightsCallback != nullptr) FGetRightsClientData = NewClientData;
  if (FCheckRightsCallback != nullptr) FCheckRightsClientData = NewClientData;
  if (FProcedureProgressCallback != nullptr) FProcedureProgressClientData = NewClientData;
  if (FInsideEngine) {
    if (FSavedPasswordCallback != nullptr) FSavedPasswordClientData = NewClientData;
  } else if (FPasswordCallback != nullptr) {
    FPasswordClientData = NewClientData;
  }
  if (FDataDirectories) FDataDirectories->CheckCallbacks(NewClientData);
}

}  // namespace rovida
