// What a data request handler needs of the connection it serves: the
// session's engine session, its per-connection handle tables (a handle
// that names nothing of this connection raises 11308), the user's rights
// and the published database folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/runtime/database_right.h"

namespace rovida {

class TDataSession;
class TDataDirectory;
class TDataCursor;
class TQueryStatement;
namespace wire {
class TWireFrame;
}

class TDataRequestScope {
 public:
  virtual ~TDataRequestScope() = default;

  virtual TDataSession& Session() = 0;
  virtual std::int64_t ClientVersion() const = 0;
  virtual const std::string& UserName() const = 0;

  // Handles of the session's objects. Removing a handle releases its
  // object: the session's use of a directory ends, a cursor or statement
  // is freed; a cursor added with Owned false (a statement's result) is
  // only forgotten.
  virtual std::int32_t AddDirectory(TDataDirectory& Directory) = 0;
  virtual TDataDirectory& Directory(std::int32_t Handle) = 0;
  virtual void RemoveDirectory(std::int32_t Handle) = 0;

  virtual std::int32_t AddCursor(TDataCursor& Cursor, bool Owned) = 0;
  virtual TDataCursor& Cursor(std::int32_t Handle) = 0;
  virtual void RemoveCursor(std::int32_t Handle) = 0;

  virtual std::int32_t AddStatement(TQueryStatement& Statement) = 0;
  virtual TQueryStatement& Statement(std::int32_t Handle) = 0;
  virtual void RemoveStatement(std::int32_t Handle) = 0;

  // The folder of a published database the user may open, and the user's
  // rights there; 11294 when the configuration does not know it.
  virtual std::string DatabaseFolder(const std::string& Name) = 0;
  virtual std::int32_t DatabaseRights(const std::string& Name) = 0;
  // The databases the user sees.
  virtual std::vector<std::string> DatabaseNames() = 0;
  // Raises 11288 when the directory's rights lack Right.
  virtual void CheckRight(TDataDirectory& Directory, TDatabaseRight Right) = 0;

  // A callback to the client in the middle of the request (progress, log,
  // data lost, filter): its type and items; Answer, when given, receives
  // the items of the client's answer. False when no answer came (or no
  // client can be asked): the caller takes its "stop" answer.
  virtual bool Callback(std::uint16_t Type, const wire::TWireFrame& Items, wire::TWireFrame* Answer) {
    (void)Type, (void)Items, (void)Answer;
    return false;
  }
  // While On, the engine's log lines of Directory go to the client as log
  // callbacks of the request being served.
  virtual void SetClientLog(TDataDirectory& /*Directory*/, bool /*On*/) {}
};

}  // namespace rovida
