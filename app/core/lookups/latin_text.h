// Upper case of the texts the shop stores (UTF-8, Portuguese letters).
#pragma once

#include <string>
#include <string_view>

namespace app {

// The ASCII and Latin-1 letters in upper case, accents kept.
std::string MaiusculasLatinas(std::string_view texto);

}  // namespace app
