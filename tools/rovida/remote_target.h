// The --remote HOST:PORT --database NAME --user U --password P options the
// table subcommands and sql take instead of DIR, and the connection and
// open database they lead to.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/rovida/commands.h"

namespace rovida {
class TRemoteChannel;
class TRemoteDatabase;
}  // namespace rovida

namespace rovida_tool {

struct TRemoteOptions {
  std::string Host;
  int Port = 0;
  std::string Database;
  std::string User;
  std::string Password;
};

// Takes the remote options out of Args into Remote; the other arguments
// stay in Rest in their order, after an empty DIR when the options are
// there (so commands read their arguments alike). False when an option
// lacks its value, the address has no valid port, or --remote comes
// without --database.
bool TakeRemoteOptions(TCommandArgs Args, std::optional<TRemoteOptions>& Remote, std::vector<char*>& Rest);

// A logged-in connection to the server with the database open.
class TRemoteTarget {
 public:
  explicit TRemoteTarget(const TRemoteOptions& Options);
  ~TRemoteTarget();
  TRemoteTarget(const TRemoteTarget&) = delete;
  TRemoteTarget& operator=(const TRemoteTarget&) = delete;

  rovida::TRemoteDatabase& Database() { return *FDatabase; }

 private:
  std::unique_ptr<rovida::TRemoteChannel> FChannel;
  std::unique_ptr<rovida::TRemoteDatabase> FDatabase;
};

// Runs Work in a transaction of Database on Tables (every table when
// empty): committed, with its buffers flushed, when Work returns; rolled
// back when it throws, the error going on.
void InRemoteTransaction(rovida::TRemoteDatabase& Database, const std::vector<std::string>& Tables,
                         const std::function<void()>& Work);

// The engine of this process, for the local tables that hold copies of
// remote rows.
void InitializeLocalEngine();

}  // namespace rovida_tool
