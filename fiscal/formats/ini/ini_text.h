// TIniTexto: the INI text of the exchange format, held in memory. Sections
// and keys keep the order of their first writing; names compare without
// regard to letter case; a section holding no line counts as missing.
// Values are single lines: the writer encodes what a line cannot hold, and
// the reader decodes it (see CodificarValor).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fiscal::ini_nfe {

class TIniTexto {
 public:
  // Parses the text: lines trimmed, empty lines and ";" comments skipped,
  // "[name]" opens a section, "key=value" lines (both trimmed, the value
  // decoded) belong to the open one; lines before the first section are
  // dropped; other lines stay in their section but are no key.
  static TIniTexto Carregar(std::string_view texto);

  bool ExisteSecao(std::string_view secao) const;
  // True when the key is in the section (even with an empty value).
  bool ExisteChave(std::string_view secao, std::string_view chave) const;
  // The key's value, or `padrao` when the section or the key is missing.
  std::string Ler(std::string_view secao, std::string_view chave,
                  std::string_view padrao = {}) const;

  // Replaces the key's line in place, or appends it to its section; a new
  // section goes after the existing ones.
  void Gravar(std::string_view secao, std::string_view chave, std::string_view valor);

  // Every section with its lines, each line ended by CR LF, no blank line.
  std::string Texto() const;

 private:
  struct Linha {
    std::string chave;  // empty for a line without "="
    std::string valor;
    std::string bruta;  // the line as read, for lines without "="
  };
  struct Secao {
    std::string nome;
    std::vector<Linha> linhas;
    std::unordered_map<std::string, std::size_t> indice;  // folded key -> line
  };

  const Secao* Buscar(std::string_view secao) const;
  Secao& Obter(std::string_view secao);

  std::vector<Secao> secoes_;
  std::unordered_map<std::string, std::size_t> indice_;  // folded name -> section
};

// A value as one line: backslashes that would read as an escape, control
// characters (line breaks included) and leading or trailing blanks become
// "\x" and two hexadecimal digits.
std::string CodificarValor(std::string_view valor);
// Every "\x" followed by two hexadecimal digits becomes the character of
// that code (codes from 80 on are Windows-1252 characters, given as UTF-8).
std::string DecodificarValor(std::string_view valor);

}  // namespace fiscal::ini_nfe
