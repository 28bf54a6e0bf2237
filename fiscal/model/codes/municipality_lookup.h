// Municipality names and codes through the shared IBGE table, for writers
// asked to complete them.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

// UF and name of the municipality with that code; both empty when the code
// has no known state or is not found. A failing table (unreadable cache)
// raises EBalcDFeException with its message when `raise` is true.
void BuscarMunicipioPorCodigo(int codigo, std::string& uf, std::string_view folder, bool raise,
                              std::string& nome);

// IBGE code of the first municipality with that name in that state; 0 when
// none.
int BuscarCodigoMunicipio(std::string_view nome, std::string_view uf, std::string_view folder);

}  // namespace fiscal
