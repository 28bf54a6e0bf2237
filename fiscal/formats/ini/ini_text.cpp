// The INI text container: parsing, look-up, writing and rendering.
#include "fiscal/formats/ini/ini_text.h"

#include "fiscal/formats/exchange_values.h"
#include "platform/text_utils.h"

namespace fiscal::ini_nfe {

namespace {

// Parses INI text into sections kept in a vector, each with its own vector of lines, and answers
// look-ups, writes and rendering from them. A map from folded name to position stands beside each
// vector, so order is kept and growth of a vector does not spoil the map. Values are held decoded:
// Carregar decodes them on the way in and Texto encodes them on the way out. Readers go through
// Buscar, which treats a section without lines as missing, while Carregar and Gravar go through
// Obter, which creates what it does not find.
std::string Dobrar(std::string_view nome) { return platform::MinusculasASCII(nome); }

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The sequence takes four characters, so one cut short by the end of the text, such as "\x4", is
// no escape and stays literal.
bool Escape(std::string_view s, std::size_t i) {
  return i + 3 < s.size() && s[i] == '\\' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
         Hex(s[i + 2]) >= 0 && Hex(s[i + 3]) >= 0;
}

void AcrescentarHex(std::string& out, unsigned char c) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigitos[c >> 4];
  out += kDigitos[c & 0x0F];
}

}  // namespace

TIniTexto TIniTexto::Carregar(std::string_view texto) {
  TIniTexto ini;
  Secao* atual = nullptr;
  std::size_t inicio = 0;
  // The last line sets fim to the size and inicio to one past it, which ends the loop.
  while (inicio <= texto.size()) {
    std::size_t fim = texto.find_first_of("\r\n", inicio);
    if (fim == std::string_view::npos) fim = texto.size();
    const std::string linha = platform::Aparar(texto.substr(inicio, fim - inicio));
    // CR LF counts as one break.
    inicio = fim + 1;
    if (fim < texto.size() && texto[fim] == '\r' && inicio < texto.size() &&
        texto[inicio] == '\n') {
      ++inicio;
    }
    if (linha.empty() || linha.front() == ';') continue;
    if (linha.front() == '[' && linha.back() == ']') {
      // A header seen again reopens the earlier section. Obter may grow the vector and move its
      // sections, so the pointer is renewed here and no other call to Obter comes between.
      atual = &ini.Obter(platform::Aparar(std::string_view(linha).substr(1, linha.size() - 2)));
      continue;
    }
    if (atual == nullptr) continue;
    // Splitting at the first "=" lets the value hold further ones: "a=b=c" gives the key "a" and
    // the value "b=c".
    const std::size_t igual = linha.find('=');
    if (igual == std::string::npos) {
      atual->linhas.push_back({"", "", linha});
      continue;
    }
    const std::string chave = platform::Aparar(std::string_view(linha).substr(0, igual));
    // Trimming must come before decoding, or blanks kept as "\x20" at either end would be lost.
    const std::string valor =
        DecodificarValor(platform::Aparar(std::string_view(linha).substr(igual + 1)));
    // A repeated key keeps its first value, as a look-up finds it first.
    if (atual->indice.count(Dobrar(chave)) != 0) {
      // Stored raw and without a key, the repeated line is written again by Texto but not found by
      // Ler.
      atual->linhas.push_back({"", "", linha});
      continue;
    }
    atual->indice.emplace(Dobrar(chave), atual->linhas.size());
    atual->linhas.push_back({chave, valor, ""});
  }
  return ini;
}

const TIniTexto::Secao* TIniTexto::Buscar(std::string_view secao) const {
  const auto it = indice_.find(Dobrar(secao));
  if (it == indice_.end()) return nullptr;
  const Secao& s = secoes_[it->second];
  return s.linhas.empty() ? nullptr : &s;
}

// The reference holds until another section is added, since the vector may then move its elements.
TIniTexto::Secao& TIniTexto::Obter(std::string_view secao) {
  const std::string dobrado = Dobrar(secao);
  const auto it = indice_.find(dobrado);
  if (it != indice_.end()) return secoes_[it->second];
  indice_.emplace(dobrado, secoes_.size());
  secoes_.push_back({std::string(secao), {}, {}});
  return secoes_.back();
}

bool TIniTexto::ExisteSecao(std::string_view secao) const { return Buscar(secao) != nullptr; }

bool TIniTexto::ExisteChave(std::string_view secao, std::string_view chave) const {
  const Secao* s = Buscar(secao);
  return s != nullptr && s->indice.count(Dobrar(chave)) != 0;
}

std::string TIniTexto::Ler(std::string_view secao, std::string_view chave,
                           std::string_view padrao) const {
  const Secao* s = Buscar(secao);
  if (s == nullptr) return std::string(padrao);
  const auto it = s->indice.find(Dobrar(chave));
  return it == s->indice.end() ? std::string(padrao) : s->linhas[it->second].valor;
}

void TIniTexto::Gravar(std::string_view secao, std::string_view chave, std::string_view valor) {
  Secao& s = Obter(secao);
  const std::string dobrada = Dobrar(chave);
  const auto it = s.indice.find(dobrada);
  if (it != s.indice.end()) {
    s.linhas[it->second].valor = std::string(valor);
    return;
  }
  s.indice.emplace(dobrada, s.linhas.size());
  s.linhas.push_back({std::string(chave), std::string(valor), ""});
}

std::string TIniTexto::Texto() const {
  std::string out;
  for (const Secao& s : secoes_) {
    out += "[" + s.nome + "]\r\n";
    for (const Linha& l : s.linhas) {
      // An empty key marks a line to be written back exactly as read.
      out += l.chave.empty() ? l.bruta : l.chave + "=" + CodificarValor(l.valor);
      out += "\r\n";
    }
  }
  return out;
}

std::string CodificarValor(std::string_view valor) {
  std::string out;
  out.reserve(valor.size());
  for (std::size_t i = 0; i < valor.size(); ++i) {
    const auto c = static_cast<unsigned char>(valor[i]);
    const bool borda = i == 0 || i + 1 == valor.size();
    // A backslash is encoded just where it would start an escape: the text "\x41" becomes
    // "\x5Cx41", which decodes to "\x41" again and not to "A". Of several leading blanks the first
    // alone is encoded, which is enough to stop the trimming there.
    if (c < 0x20 || c == 0x7F || (borda && c == ' ') || Escape(valor, i)) {
      AcrescentarHex(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string DecodificarValor(std::string_view valor) {
  if (valor.find('\\') == std::string_view::npos) return std::string(valor);
  std::string out;
  out.reserve(valor.size());
  for (std::size_t i = 0; i < valor.size(); ++i) {
    if (Escape(valor, i)) {
      const auto c = static_cast<unsigned char>(Hex(valor[i + 2]) * 16 + Hex(valor[i + 3]));
      out += c < 0x80
                 ? std::string(1, static_cast<char>(c))
                 : exchange::Cp1252ParaUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
      // With the loop's own step this passes all four characters, so a decoded backslash is not
      // read again as the start of an escape.
      i += 3;
    } else {
      out += valor[i];
    }
  }
  return out;
}

}  // namespace fiscal::ini_nfe
