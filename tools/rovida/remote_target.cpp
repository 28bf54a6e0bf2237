/*
 * Picks the server options out of a command line and turns them into a logged-in channel with an
 * open database. TakeRemoteOptions fills a TRemoteOptions, from which TRemoteTarget connects first
 * and then builds the database on that channel; work on it can run through InRemoteTransaction.
 * InitializeLocalEngine separately readies the in-process engine.
 */
#include "tools/rovida/remote_target.h"

#include <charconv>
#include <string_view>

#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/core/runtime/data_engine.h"
#include "tools/rovida/remote_connection.h"

namespace rovida_tool {

bool TakeRemoteOptions(TCommandArgs Args, std::optional<TRemoteOptions>& Remote, std::vector<char*>& Rest) {
  TRemoteOptions options;
  bool remote = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string_view arg = Args[i];
    std::string* value = nullptr;
    std::string address;
    if (arg == "--remote") value = &address;
    else if (arg == "--database") value = &options.Database;
    else if (arg == "--user") value = &options.User;
    else if (arg == "--password") value = &options.Password;
    if (value == nullptr) {
      Rest.push_back(Args[i]);
      continue;
    }
    // The next argument is taken as the value whatever it looks like, so an option at the very end
    // fails.
    if (i + 1 >= Args.size()) return false;
    *value = Args[++i];
    if (arg != "--remote") continue;
    remote = true;
    // The last colon splits the address, so a host may contain colons itself: "::1:5000" gives
    // "::1" and 5000.
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    options.Host = address.substr(0, colon);
    const std::string_view port = std::string_view(address).substr(colon + 1);
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), options.Port);
    // from_chars stops at the first non-digit; comparing end refuses "80x", which would otherwise
    // pass as 80.
    if (error != std::errc() || end != port.data() + port.size() || options.Port <= 0 || options.Port > 65535)
      return false;
  }
  if (!remote) return options.Database.empty() && options.User.empty() && options.Password.empty();
  if (options.Database.empty()) return false;
  // Static, because Rest keeps bare pointers that outlive this call.
  static char no_folder[] = "";
  Rest.insert(Rest.begin(), no_folder);
  Remote = std::move(options);
  return true;
}

TRemoteTarget::TRemoteTarget(const TRemoteOptions& Options)
    : FChannel(ConnectRemote(Options.Host, Options.Port, Options.User, Options.Password)),
      FDatabase(std::make_unique<rovida::TRemoteDatabase>(*FChannel, Options.Database)) {}

TRemoteTarget::~TRemoteTarget() {
  // The database holds a reference to the channel, so it goes first.
  FDatabase.reset();
  FChannel.reset();
}

void InRemoteTransaction(rovida::TRemoteDatabase& Database, const std::vector<std::string>& Tables,
                         const std::function<void()>& Work) {
  Database.StartTransaction(Tables);
  try {
    Work();
  } catch (...) {
    try {
      Database.RollbackTransaction();
    } catch (...) {
      // The failure that brought us here is the one to report.
    }
    throw;
  }
  // Outside the try: a failing commit reaches the caller without a rollback here.
  Database.CommitTransaction(true);
}

void InitializeLocalEngine() {
  rovida::TDataEngine& engine = rovida::GetDataEngine();
  if (!engine.Initialized()) {
    if (engine.LocaleList().empty()) engine.PopulateLocales();
    engine.Initialize("rovida.lck");
  }
}

}  // namespace rovida_tool
