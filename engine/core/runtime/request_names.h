// Names of the request codes of the wire protocol, for trace and log texts.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

// The "REQUEST_" name of the code, or an empty text for an unknown code.
std::string TranslateRequestConstant(std::uint16_t Value);

}  // namespace rovida
