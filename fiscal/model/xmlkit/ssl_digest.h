// TSSLDgst: the digest kinds of the crypto layer.
#pragma once

#include <cstdint>

namespace fiscal {

enum class TSSLDgst : std::uint8_t {
  dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512
};

}  // namespace fiscal
