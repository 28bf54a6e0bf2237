// The tax authorities' services table built into the program (the INI
// text "BALCNFESERVICOS"), read by resource name.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

// The text of the built-in resource of that name (compared without regard
// to case); raises platform::EBalcException "Recurso \"NAME\" não
// encontrado" for any other name.
std::string LerRecursoServicos(std::string_view nome);

}  // namespace fiscal
