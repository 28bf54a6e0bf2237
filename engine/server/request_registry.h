// The data port's request handlers by request code. Each family of
// requests registers its handlers once, in RegisterRequestFamilies
// (request_families.cpp); the connection thread's dispatch finds them here
// after its gate (session, login) has passed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace rovida::server {

class TRequestContext;

using TRequestHandler = std::function<void(TRequestContext& Context)>;

class TRequestRegistry {
 public:
  // A second registration of a code replaces the first.
  void Register(std::uint16_t Code, TRequestHandler Handler);
  // nullptr for a code without a handler (answered with 11308).
  const TRequestHandler* Find(std::uint16_t Code) const;

 private:
  std::map<std::uint16_t, TRequestHandler> FHandlers;
};

// Every family's handlers.
void RegisterRequestFamilies(TRequestRegistry& Registry);

// The families of this library; the others add theirs beside these in
// RegisterRequestFamilies.
void RegisterSessionRequests(TRequestRegistry& Registry);
// Databases, transactions, backups, cursors, record blocks and statements.
void RegisterDataRequests(TRequestRegistry& Registry);
// The server's name, description and clocks, procedure names, own rights.
void RegisterServerInfoRequests(TRequestRegistry& Registry);
// Calls of the host application's server procedures.
void RegisterProcedureRequests(TRequestRegistry& Registry);

// The administration port's requests: its login, logout and session
// parameters, then users, databases, procedures, events, settings, the
// log and the sessions.
void RegisterAdminSessionRequests(TRequestRegistry& Registry);
void RegisterAdminRequests(TRequestRegistry& Registry);

}  // namespace rovida::server
