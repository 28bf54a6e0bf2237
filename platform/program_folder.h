// The folder of the running program, where its replaceable resources and
// default working folders live.
#pragma once

#include <string>

namespace platform {

// The executable's folder without a trailing separator; the current folder
// when the executable's path cannot be read.
std::string PastaDoPrograma();

// The text with one trailing '/' (an empty text stays empty).
std::string IncluirBarraFinal(std::string pasta);

}  // namespace platform
