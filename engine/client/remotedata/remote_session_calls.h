// The calls of a remote engine session carried out over a connection to a
// database server: the implementation the client sets on a TDataSession
// that stands for a server session.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime/remote_calls.h"

namespace rovida {

class TRemoteChannel;
class TRemoteDatabase;

class TRemoteSessionCalls : public TRemoteCalls {
 public:
  explicit TRemoteSessionCalls(TRemoteChannel& Channel);
  ~TRemoteSessionCalls() override;

  TRemoteChannel& Channel() const noexcept { return FChannel; }

  std::int32_t OpenDatabase(const std::string& Name, bool KeepTablesOpen, bool& ReadOnly) override;
  void CloseDatabase(std::int32_t Database) override;
  std::vector<std::string> TableNames(std::int32_t Database) override;
  bool TableExists(std::int32_t Database, const std::string& Table) override;

  void StartTransaction(std::int32_t Database, const std::vector<std::string>& Tables) override;
  void CommitTransaction(std::int32_t Database, bool ForceFlush) override;
  void RollbackTransaction(std::int32_t Database) override;

 private:
  // An unknown handle raises 11308, as the server does for one.
  TRemoteDatabase& Database(std::int32_t Handle) const;

  TRemoteChannel& FChannel;
  std::map<std::int32_t, std::unique_ptr<TRemoteDatabase>> FDatabases;
};

}  // namespace rovida
