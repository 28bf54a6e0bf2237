// TRemoteCalls: what a session on a database server asks of the server.
// The core knows no connection: the client library that holds one sets an
// implementation on the session, and the session's databases, cursors and
// statements carry their work out through it instead of on files. Handles
// are the server's own numbers for what it opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rovida {

// The calls of cursors and statements on the server take the types of the
// layers that hold cursors and statements: they are declared there.
class TRemoteCursorCalls;
class TRemoteStatementCalls;

class TRemoteCalls {
 public:
  virtual ~TRemoteCalls() = default;

  // --- databases ---------------------------------------------------------------
  // Opens the published database Name ("Memory": the session's in-memory
  // one); answers its handle. ReadOnly tells whether the user may change it.
  virtual std::int32_t OpenDatabase(const std::string& Name, bool KeepTablesOpen, bool& ReadOnly) = 0;
  virtual void CloseDatabase(std::int32_t Database) = 0;
  virtual std::vector<std::string> TableNames(std::int32_t Database) = 0;
  virtual bool TableExists(std::int32_t Database, const std::string& Table) = 0;

  // --- transactions ------------------------------------------------------------
  // Tables empty: every table of the database.
  virtual void StartTransaction(std::int32_t Database, const std::vector<std::string>& Tables) = 0;
  virtual void CommitTransaction(std::int32_t Database, bool ForceFlush) = 0;
  virtual void RollbackTransaction(std::int32_t Database) = 0;

  // --- cursors and statements --------------------------------------------------
  // nullptr: the calls do not serve them (a cursor or statement of the
  // session then refuses to open).
  virtual TRemoteCursorCalls* CursorCalls() { return nullptr; }
  virtual TRemoteStatementCalls* StatementCalls() { return nullptr; }
};

}  // namespace rovida
