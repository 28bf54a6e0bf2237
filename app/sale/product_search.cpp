#include "app/sale/product_search.h"

#include "app/core/lookups/filter_text.h"

namespace app {

namespace {

std::string BrancosComoCuringa(const std::string& texto) {
  std::string palavras;
  for (char c : texto) palavras += c == ' ' ? std::string("* ") : std::string(1, c);
  return palavras;
}

}  // namespace

std::string Filtro_Pesquisa_Produto(const std::string& Texto) {
  const std::string literal = LiteralFiltro(BrancosComoCuringa(Texto) + "*");
  return "apagado<>true and ((TEXTSEARCH (" + literal + " in descricao)) or (TEXTSEARCH (" +
         literal + " in ref)) or (TEXTSEARCH (" + literal + " in barra)))";
}

std::string Filtro_Pesquisa_Cliente(const std::string& Texto) {
  return "cliente=true and TEXTSEARCH (" + LiteralFiltro(PadraoBusca(Texto)) + " in dados)";
}

}  // namespace app
