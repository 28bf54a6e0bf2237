// The national municipality list shipped inside the program: the text of
// resources/ibge/municipios.tsv, compiled in by the build (see
// platform/CMakeLists.txt).
#pragma once

#include <string_view>

namespace platform {

// A header line, then one "code<TAB>UF<TAB>name" line per municipality
// (name in UTF-8), in code order.
std::string_view DadosMunicipiosIBGE();

}  // namespace platform
