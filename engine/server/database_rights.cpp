/*
 * Tests the rights a directory carries and returns quietly when the asked one is among them;
 * otherwise raises an error naming server, user and database.
 */
#include "engine/server/database_rights.h"

#include "engine/core/base/engine_error.h"
#include "engine/core/tables/data_directory.h"

namespace rovida::server {

void CheckRight(const std::string& UserName, const TDataDirectory& Directory, TDatabaseRight Right,
                const std::string& Remote) {
  if (HasRight(Directory.ServerRights(), Right)) return;
  ErrorContext context;
  context.remote = Remote;
  context.user = UserName;
  context.database = Directory.Name();
  RaiseError(ROVIDA_REMOTENOTAUTH, context);
}

}  // namespace rovida::server
