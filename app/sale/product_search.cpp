#include "app/sale/product_search.h"

#include "app/core/lookups/filter_text.h"

namespace app {

namespace {

std::string BrancosComoCuringa(const std::string& texto) {
  std::string palavras;
  for (char c : texto) palavras += c == ' ' ? std::string("* ") : std::string(1, c);
  return palavras;
}

std::string Aparar(const std::string& texto) {
  const auto inicio = texto.find_first_not_of(' ');
  if (inicio == std::string::npos) return {};
  return texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
}

}  // namespace

std::string Filtro_Pesquisa_Produto(const std::string& Texto) {
  const std::string literal = LiteralFiltro(BrancosComoCuringa(Texto) + "*");
  return "apagado<>true and ((TEXTSEARCH (" + literal + " in descricao)) or (TEXTSEARCH (" +
         literal + " in ref)) or (TEXTSEARCH (" + literal + " in barra)))";
}

std::string Filtro_Pesquisa_Cliente(const std::string& Texto) {
  std::string palavras;
  for (char c : Texto) {
    if (c == ' ')
      palavras += "* ";
    else if (c != '*')
      palavras += c;
  }
  palavras = Aparar(palavras);
  if (palavras.empty() || palavras.back() != '*') palavras += '*';
  return "cliente=true and TEXTSEARCH (" + LiteralFiltro(palavras) + " in dados)";
}

}  // namespace app
