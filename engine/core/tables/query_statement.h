// What a database directory asks of the cursors and query statements it
// owns. The cursor and the SQL layer's statement derive from these; the
// directory frees the ones still registered when it goes.
#pragma once

#include <cstdint>

namespace rovida {

class TDirectoryClient {
 public:
  virtual ~TDirectoryClient() = default;
  // Server side: points the client data of every callback that is set at
  // another serving thread.
  virtual void CheckCallbacks(std::int32_t NewClientData) = 0;
};

class TDataCursorClient : public TDirectoryClient {};

class TQueryStatementClient : public TDirectoryClient {};

}  // namespace rovida
