#include "engine/core/runtime/data_engine.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>

#include "engine/core/base/engine_version.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/runtime/request_names.h"

namespace rovida {

TDataEngine::TDataEngine() { SetSignature(kObjectSignature); }

TDataEngine::~TDataEngine() {
  // The file registry is a process-wide object destroyed before the engine
  // at exit, so only the engine's own state is released here.
  FreeFunctionDefinitions();
  if (FServer) FServer.reset();
  std::lock_guard lock(FDataSessionSection);
  while (!FDataSessionList.empty()) FDataSessionList.pop_back();
}

void TDataEngine::SetSignature(const std::string& Value) {
  FSignature = Value;
  FSignatureDigest = MD5DigestOfString(Value);
}

void TDataEngine::Initialize(const std::string& LockFile, const TServerSettings& Server) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // Only the Windows 9x family needed the copy-through locale case mapping.
  FIsWindows95 = false;
  FLockFileName = LockFile;
  FLayout = ComputeLockLayout(FLargeFileSupport);
  // Tables need their locale's character map for key ranges; an engine
  // started without the locale list would fall back to byte order.
  if (LocaleList().empty()) PopulateLocales();
  LoadFunctionDefinitions();
  if (FIsServer && !FServer) {
    TDataServerFactory factory = GetDataServerFactory();
    if (!factory) {
      ErrorContext context;
      context.remote = Server.ServerName;
      RaiseError(ROVIDA_REMOTEINVREQUEST, context);
    }
    FServer = factory(*this, Server);
  }
  FInitialized = true;
}

void TDataEngine::Reset() {
  FreeFunctionDefinitions();
  // Open disk and in-memory files are released with the engine.
  GetFileRegistry().Reset();
  if (FServer) FServer.reset();
  FInitialized = false;
}

TDataSession& TDataEngine::StartDataSession() {
  std::lock_guard lock(FDataSessionSection);
  FDataSessionList.push_back(std::make_unique<TDataSession>(*this));
  return *FDataSessionList.back();
}

void TDataEngine::CloseDataSession(TDataSession* Value) {
  std::lock_guard lock(FDataSessionSection);
  auto it = std::find_if(FDataSessionList.begin(), FDataSessionList.end(),
                         [Value](const auto& s) { return s.get() == Value; });
  if (it != FDataSessionList.end()) FDataSessionList.erase(it);
}

std::size_t TDataEngine::DataSessionCount() const {
  std::lock_guard lock(FDataSessionSection);
  return FDataSessionList.size();
}

std::string TDataEngine::TranslateRequestConstant(std::uint16_t Value) const {
  return rovida::TranslateRequestConstant(Value);
}

namespace {

[[gnu::noinline]] TDataEngine& BuildDataEngine() {
  static TDataEngine engine;
  return engine;
}

// The engine once built: a load and a test, where the built-once check of
// the static costs a call frame (each record written asks twice).
std::atomic<TDataEngine*> gDataEngine{nullptr};

}  // namespace

TDataEngine& GetDataEngine() {
  if (TDataEngine* engine = gDataEngine.load(std::memory_order_acquire)) return *engine;
  TDataEngine& engine = BuildDataEngine();
  gDataEngine.store(&engine, std::memory_order_release);
  return engine;
}

namespace {

// Errors raised anywhere in the engine, in the layers below this one too,
// go through the engine object so that they land in its last-error record.
[[noreturn]] void RaiseThroughEngine(std::uint16_t Code, const ErrorContext& Context) {
  GetDataEngine().RaiseError(Code, Context);
}

const bool kErrorsGoThroughTheEngine = (SetRaiseErrorHandler(&RaiseThroughEngine), true);

}  // namespace

}  // namespace rovida
