// A connection to a database server, logged in as User.
#pragma once

#include <memory>
#include <string>

namespace rovida {
class TRemoteChannel;
}

namespace rovida_tool {

std::unique_ptr<rovida::TRemoteChannel> ConnectRemote(const std::string& Host, int Port, const std::string& User,
                                                      const std::string& Password);

}  // namespace rovida_tool
