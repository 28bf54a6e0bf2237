// The frame of the NF-e INI text on reading: where the text comes from,
// its encoding, the sections a document cannot do without, the layout
// version, then the groups.
#include "fiscal/formats/ini/nfe_ini_reader.h"

#include <cstdint>
#include <fstream>

#include "fiscal/formats/exchange_values.h"
#include "fiscal/formats/ini/nfe_ini_groups.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using ini_nfe::TIniTexto;

// Larger texts are refused before parsing.
constexpr std::size_t kTamanhoMaximo = 10'000'000;

// Turns a string that is either INI text or a file name into a filled document. LerIni picks the
// source, checks the size, converts to UTF-8, parses, and demands the identification, issuer and
// first item sections before it stores anything in the model. The version, header, items and
// closing sections then follow from the same parsed text.
bool Contem(std::string_view texto, char c) { return texto.find(c) != std::string_view::npos; }

// Content passed by mistake is refused before a file is opened: tagged text, or text wrapped in
// braces or brackets. At most 254 bytes are accepted.
bool NomeDeArquivoValido(std::string_view nome) {
  if (nome.empty() || nome.size() >= 255) return false;
  if (Contem(nome, '<') && Contem(nome, '>')) return false;
  const std::string t = platform::Aparar(nome);
  if (t.size() >= 2 &&
      ((t.front() == '{' && t.back() == '}') || (t.front() == '[' && t.back() == ']'))) {
    return false;
  }
  return true;
}

std::string LerArquivo(const std::string& nome) {
  std::ifstream in(nome, std::ios::binary);
  if (!in) throw EBalcDFeException("Arquivo: " + nome + " não encontrado.");
  std::string texto;
  char buf[65536];
  // The last block usually fills the buffer in part and makes read fail, so gcount keeps its bytes
  // from being lost.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    texto.append(buf, static_cast<std::size_t>(in.gcount()));
    // Stops soon after the limit is passed; LerIni then refuses the text by its size.
    if (texto.size() > kTamanhoMaximo) break;
  }
  return texto;
}

std::string Utf16ParaUtf8(std::string_view bytes, bool big_endian) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    std::uint32_t cp = big_endian ? (a << 8 | b) : (b << 8 | a);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
      const auto c = static_cast<unsigned char>(bytes[i + 2]);
      const auto d = static_cast<unsigned char>(bytes[i + 3]);
      const std::uint32_t low = big_endian ? (c << 8 | d) : (d << 8 | c);
      if (low >= 0xDC00 && low < 0xE000) {
        // Joins a surrogate pair: D83D and DE00 give 10000 + F400 + 200 = 1F600, all in
        // hexadecimal. An odd byte at the end of the text is ignored by the loop.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    platform::AppendUtf8(out, cp);
  }
  return out;
}

// A byte-order mark selects the encoding; without one, a text without any
// UTF-8 character is taken as Windows-1252.
std::string ComoUtf8(std::string texto) {
  // The mark has to go, or it would stand before the "[" of the first header and hide that
  // section.
  if (texto.rfind("\xEF\xBB\xBF", 0) == 0) return texto.substr(3);
  if (texto.rfind("\xFF\xFE", 0) == 0)
    return Utf16ParaUtf8(std::string_view(texto).substr(2), false);
  if (texto.rfind("\xFE\xFF", 0) == 0)
    return Utf16ParaUtf8(std::string_view(texto).substr(2), true);
  return exchange::TextoUtf8(std::move(texto));
}

// Either name will do, but the message gives the first. A header with no line under it counts as
// missing.
void Exigir(const TIniTexto& ini, std::string_view secao, std::string_view alternativa) {
  if (!ini.ExisteSecao(secao) && !ini.ExisteSecao(alternativa)) {
    throw EBalcDFeException("Seção [" + std::string(secao) + "] não encontrada no INI");
  }
}

}  // namespace

bool TNFeIniReader::LerIni(std::string_view AIniString) {
  std::string texto;
  // All three characters are needed to count as text; anything else is tried as a file name.
  if (Contem(AIniString, '[') && Contem(AIniString, ']') && Contem(AIniString, '=')) {
    texto = std::string(AIniString);
  } else {
    if (!NomeDeArquivoValido(AIniString)) {
      throw EBalcDFeException("String INI informada não é válida.");
    }
    texto = LerArquivo(std::string(AIniString));
  }
  if (texto.size() > kTamanhoMaximo) {
    throw EBalcDFeException("String INI informada excede o tamanho máximo de 10 MB");
  }
  const TIniTexto ini = TIniTexto::Carregar(ComoUtf8(std::move(texto)));
  // Without them the text is no document.
  Exigir(ini, "Identificacao", "ide");
  Exigir(ini, "Emitente", "emit");
  Exigir(ini, "Produto001", "det001");

  const ini_nfe::TLeitorIni inf(ini, "infNFe");
  NFe->infNFe.Versao = inf.Decimal({"versao"}, VersaoDFToDbl(VersaoDF));
  // Ambiente and tpEmis go along as defaults for texts that do not give them.
  ini_nfe::LerCabecalho(ini, Ambiente, tpEmis, *NFe);
  ini_nfe::LerItens(ini, *NFe);
  ini_nfe::LerFechamento(ini, *NFe);
  return true;
}

}  // namespace fiscal
