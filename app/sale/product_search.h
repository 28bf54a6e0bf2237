// The filters the code field searches with when its text is no code: the
// products whose description, reference or barcode hold the words typed,
// and the customers whose data hold them. The typed text goes into the
// filter only as a quoted literal (filters take no parameters).
#pragma once

#include <string>

namespace app {

// "apagado<>true and ((TEXTSEARCH ('words*' in descricao)) or ... in ref
// ... in barra)", each blank of the text made "* ".
std::string Filtro_Pesquisa_Produto(const std::string& Texto);

// "cliente=true and TEXTSEARCH ('words*' in dados)": each blank made "* ",
// the asterisks typed dropped, the text trimmed and ended by one "*".
std::string Filtro_Pesquisa_Cliente(const std::string& Texto);

}  // namespace app
