// The TXT rendition of the tag writer: layout lines hold placeholders
// "|TAG¨" that the fields fill; unfilled records and placeholders are
// cleared at the end.
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/xmlkit/tag_writer.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr std::string_view kMarca = "¨";

std::vector<std::string> Linhas(std::string_view texto) {
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    const std::size_t fim = texto.find_first_of("\r\n", inicio);
    if (fim == std::string_view::npos) {
      linhas.emplace_back(texto.substr(inicio));
      break;
    }
    linhas.emplace_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 1;
    if (texto[fim] == '\r' && inicio < texto.size() && texto[inicio] == '\n') ++inicio;
  }
  return linhas;
}

std::string Juntar(const std::vector<std::string>& linhas, std::string_view quebra) {
  std::string texto;
  for (const auto& linha : linhas) {
    texto += linha;
    texto += quebra;
  }
  return texto;
}

// Every placeholder of a layout line: from the last "|" before each "¨" up
// to and including it.
void Marcadores(std::string_view linha, std::vector<std::string>& saida) {
  for (std::size_t fim = linha.find(kMarca); fim != std::string_view::npos;
       fim = linha.find(kMarca, fim + kMarca.size())) {
    const std::size_t inicio = linha.rfind('|', fim);
    if (inicio != std::string_view::npos) {
      saida.emplace_back(linha.substr(inicio, fim + kMarca.size() - inicio));
    }
  }
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

}  // namespace

void TGerador::gtNivel(std::string_view ID) {
  if (LayoutArquivoTXT.empty()) return;
  IDNivel = platform::MaiusculasASCII(ID);
  const std::string grupo = "<" + IDNivel + ">";
  for (const auto& linha : LayoutArquivoTXT) {
    if (linha.find(grupo) != std::string::npos) ArquivoFormatoTXT += linha + "\r";
  }
}

void TGerador::gtCampo(std::string_view Tag, std::string_view Conteudo) {
  if (LayoutArquivoTXT.empty()) return;
  const std::string grupo = "<" + IDNivel + ">";
  const std::string marcador = "|" + platform::MaiusculasASCII(Tag) + std::string(kMarca);
  std::vector<std::string> linhas = Linhas(ArquivoFormatoTXT);
  for (auto& linha : linhas) {
    if (linha.find(grupo) == std::string::npos) continue;
    // ASCII upper-casing keeps every byte in place.
    const std::size_t pos = platform::MaiusculasASCII(linha).find(marcador);
    if (pos != std::string::npos) linha.replace(pos, marcador.size(), "|" + std::string(Conteudo));
  }
  ArquivoFormatoTXT = Juntar(linhas, "\r");
}

void TGerador::gtAjustarRegistros(std::string_view ID) {
  if (LayoutArquivoTXT.empty()) return;
  std::vector<std::string> marcadores;
  for (const auto& linha : LayoutArquivoTXT) Marcadores(linha, marcadores);

  std::vector<std::string> linhas;
  for (auto& linha : Linhas(ArquivoFormatoTXT)) {
    bool nao_preenchida = false;
    for (const auto& layout : LayoutArquivoTXT) {
      if (linha == layout && layout.find(kMarca) != std::string::npos) nao_preenchida = true;
    }
    if (nao_preenchida) continue;

    const std::size_t id = linha.find("^ID^");
    if (id != std::string::npos) linha.replace(id, 4, ID);
    for (const auto& marcador : marcadores) ReplaceAll(linha, marcador, "|");
    const std::size_t maior = linha.find('>');
    if (maior != std::string::npos) linha = platform::Aparar(linha.substr(maior + 1));
    const std::string primeiro = linha.substr(0, linha.find('|'));
    if (platform::MaiusculasASCII(primeiro) == "NOTA FISCAL") linha[10] = 'l';
    linhas.push_back(std::move(linha));
  }
  ArquivoFormatoTXT = Juntar(linhas, "\r\n");
}

}  // namespace fiscal
