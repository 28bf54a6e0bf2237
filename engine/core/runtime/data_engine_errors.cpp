// The last-error record of the engine and the raising of engine errors.
#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/error_message.h"
#include "engine/core/os/os_errors.h"

namespace rovida {

void TDataEngine::RaiseError(std::uint16_t ErrorCode, const ErrorContext& Context) {
  std::lock_guard lock(FErrorSection);
  FLastErrorNumber = ErrorCode;
  // The pending numbers are the raising thread's own and are consumed here.
  FLastOSErrorNumber = TakePendingOSError();
  FLastSocketErrorNumber = TakePendingSocketError();
  FLastError = Context;
  throw EROVIDAEngineError(ErrorCode, GetErrorString(ErrorCode), FLastError, FLastOSErrorNumber,
                           FLastSocketErrorNumber);
}

std::string TDataEngine::GetErrorString(std::uint16_t ErrorCode) const {
  return FormatErrorMessage(ErrorCode, FLastError, FLastOSErrorNumber);
}

std::string TDataEngine::TranslateErrorConstant(std::uint16_t Value) const {
  return rovida::TranslateErrorConstant(Value);
}

std::int32_t TDataEngine::OSError() {
  const std::int32_t code = MapOSError();
  SetPendingOSError(code);
  return code;
}

std::uint16_t TDataEngine::ConvertExceptionToCode(const std::exception& E) const {
  if (const auto* engine_error = dynamic_cast<const EROVIDAEngineError*>(&E))
    return engine_error->ErrorCode();
  return ROVIDA_OSUNKNOWN;
}

std::uint16_t TDataEngine::ConvertExceptionToCode(const std::exception_ptr& E) const {
  try {
    if (E) std::rethrow_exception(E);
  } catch (const EROVIDAEngineError& e) {
    return e.ErrorCode();
  } catch (...) {
  }
  return ROVIDA_OSUNKNOWN;
}

void TDataEngine::SetErrorCallback(std::int32_t ClientData, pErrorCallback ErrorCallback) {
  FError.Set(ClientData, ErrorCallback);
}

void TDataEngine::Error(std::uint8_t ErrorType, TDataSession* DataSession,
                        TDataDirectory* DataDirectory, TDataCursor* DataCursor,
                        std::int32_t RecordNumber, const std::uint8_t* RecordBuffer,
                        const std::exception& E, std::uint8_t& Response) {
  const auto hook = FError.Get();
  if (hook.Routine == nullptr) return;
  const bool was_inside = DataSession != nullptr && DataSession->InsideEngine();
  if (DataSession != nullptr) DataSession->SetInsideEngine(true);
  // The mark is undone on every exit, also when the hook throws.
  struct TRestore {
    TDataSession* session;
    bool was_inside;
    ~TRestore() {
      if (session != nullptr && !was_inside) session->SetInsideEngine(false);
    }
  } restore{DataSession, was_inside};
  hook.Routine(hook.ClientData, ErrorType, DataSession, DataDirectory, DataCursor, RecordNumber,
               RecordBuffer, E, Response);
}

TDataEngine::TLastError TDataEngine::LastError() const {
  std::lock_guard lock(FErrorSection);
  return TLastError{FLastErrorNumber, FLastOSErrorNumber, FLastSocketErrorNumber, FLastError};
}

}  // namespace rovida
