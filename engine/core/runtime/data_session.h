// TDataSession: one engine session. For now it carries the settings that
// the storage layer reads; connections, passwords and directories join it
// as they are built.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

class TDataEngine;

class TDataSession {
 public:
  explicit TDataSession(TDataEngine& Owner) : FOwner(Owner) {}
  TDataSession(const TDataSession&) = delete;
  TDataSession& operator=(const TDataSession&) = delete;

  TDataEngine& Engine() const noexcept { return FOwner; }

  // Further attempts after the first at a record, table or semaphore lock.
  std::uint8_t LockRetries() const noexcept { return FLockRetries; }
  void SetLockRetries(std::uint8_t Value) noexcept { FLockRetries = Value; }
  // Milliseconds between two lock attempts.
  std::uint16_t LockWait() const noexcept { return FLockWait; }
  void SetLockWait(std::uint16_t Value) noexcept { FLockWait = Value; }
  // 0 pessimistic, 1 optimistic.
  std::uint8_t LockProtocol() const noexcept { return FLockProtocol; }
  void SetLockProtocol(std::uint8_t Value) noexcept { FLockProtocol = Value; }
  // Reads hold the table read lock for the whole operation.
  bool StrictChangeDetection() const noexcept { return FStrictChangeDetection; }
  void SetStrictChangeDetection(bool Value) noexcept { FStrictChangeDetection = Value; }
  // After a write of definitions, a cut or a truncation, flush to the OS too.
  bool ForceBufferFlush() const noexcept { return FForceBufferFlush; }
  void SetForceBufferFlush(bool Value) noexcept { FForceBufferFlush = Value; }

  // Number of progress callbacks wanted over a bulk operation (0: default).
  std::uint8_t Progress() const noexcept { return FProgress; }
  void SetProgress(std::uint8_t Value) noexcept { FProgress = Value; }
  // Step in percent between two progress callbacks.
  std::int16_t ProgressPercent() const noexcept;

  // The session's private folder; when none is set, the current folder
  // with a trailing separator.
  std::string PrivateDirectory() const;
  void SetPrivateDirectory(const std::string& Value) { FPrivateDirectory = Value; }

  // Marks the session as running inside an engine callback.
  bool InsideEngine() const noexcept { return FInsideEngine; }
  void SetInsideEngine(bool Value) noexcept { FInsideEngine = Value; }

 private:
  TDataEngine& FOwner;
  std::uint8_t FLockRetries = 15;
  std::uint16_t FLockWait = 100;
  std::uint8_t FLockProtocol = 0;
  bool FStrictChangeDetection = false;
  bool FForceBufferFlush = false;
  std::uint8_t FProgress = 0;
  std::string FPrivateDirectory;
  bool FInsideEngine = false;
};

}  // namespace rovida
