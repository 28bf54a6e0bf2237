/*
 * Builds the field descriptions that the settings tabs list, and holds the rules for typed
 * characters and whole numbers. The shorthands fill in what differs from the defaults of
 * TCampoConfig, and a tab may still change the result before listing it. While the user types, the
 * screen passes each character through FiltrarCaractere; InteiroDoTexto is the stricter check when
 * a text is turned into a number.
 */
#include "app/reports/settings/settings_fields.h"

#include <cctype>

#include "app/core/base/app_errors.h"
#include "app/core/base/utf8_chars.h"

namespace app {

TCampoConfig Texto(std::string Controle, std::string Rotulo, TTabelaConfig Tabela,
                   std::string Coluna, int Limite, TFiltro Filtro, bool Maiusculas) {
  TCampoConfig c{std::move(Controle), std::move(Rotulo)};
  c.Tabela = Tabela;
  c.Coluna = std::move(Coluna);
  // Asks with c.Coluna because the parameter has already been moved from. A secret column is thus
  // masked without the tab having to say so.
  c.Valor = ColunaSecreta(Tabela, c.Coluna) ? TTipoValor::Segredo : TTipoValor::Texto;
  c.Limite = Limite;
  c.Filtro = Filtro;
  c.Maiusculas = Maiusculas;
  return c;
}

TCampoConfig Numero(std::string Controle, std::string Rotulo, TTabelaConfig Tabela,
                    std::string Coluna, TTipoValor Valor, TFiltro Filtro, int Limite) {
  TCampoConfig c{std::move(Controle), std::move(Rotulo)};
  c.Tabela = Tabela;
  c.Coluna = std::move(Coluna);
  c.Valor = Valor;
  c.Filtro = Filtro;
  c.Limite = Limite;
  return c;
}

TCampoConfig Marca(std::string Controle, std::string Rotulo, TTabelaConfig Tabela,
                   std::string Coluna) {
  TCampoConfig c{std::move(Controle), std::move(Rotulo), TTipoControle::CheckBox};
  c.Tabela = Tabela;
  c.Coluna = std::move(Coluna);
  c.Valor = TTipoValor::Logico;
  // Without a family the screen attaches no key or exit handler, though navigation from other
  // fields can still land on the box.
  c.Familia = TFamilia::Nenhuma;
  return c;
}

// Stores the position of the choice, so the order of Itens is part of the saved data. With no
// family, the up and down keys stay with the list instead of changing field.
TCampoConfig Lista(std::string Controle, std::string Rotulo, TTabelaConfig Tabela,
                   std::string Coluna, std::vector<std::string> Itens, TTipoControle Tipo) {
  TCampoConfig c{std::move(Controle), std::move(Rotulo), Tipo};
  c.Tabela = Tabela;
  c.Coluna = std::move(Coluna);
  c.Valor = TTipoValor::Posicao;
  c.Itens = std::move(Itens);
  c.Familia = TFamilia::Nenhuma;
  return c;
}

TCampoConfig Botao(std::string Controle, std::string Rotulo) {
  TCampoConfig c{std::move(Controle), std::move(Rotulo), TTipoControle::Button};
  c.Familia = TFamilia::Nenhuma;
  return c;
}

TCampoConfig Rotulo(std::string Controle, std::string Texto) {
  TCampoConfig c{std::move(Controle), std::move(Texto), TTipoControle::Label};
  c.Familia = TFamilia::Nenhuma;
  return c;
}

// The leading zero makes an empty text valid: "" becomes "0" and gives 0, "12" becomes "012" and
// gives 12. "-5" becomes "0-5" and raises, as do blanks and decimals.
long long InteiroDoTexto(const std::string& Texto) {
  const std::string texto = "0" + Texto;
  std::size_t i = 0;
  if (texto.size() > 1 && (texto[1] == '-' || texto[1] == '+')) {
    // "0-5" is no number.
    throw EConvertError("'" + Texto + "' não é um número inteiro válido");
  }
  for (; i < texto.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(texto[i])))
      throw EConvertError("'" + Texto + "' não é um número inteiro válido");
  // The added zero counts, so 11 typed digits pass and 12 raise. This also keeps std::stoll within
  // range.
  if (texto.size() > 12) throw EConvertError("'" + Texto + "' não é um número inteiro válido");
  return std::stoll(texto);
}

// Judges one character without regard to its place, so whether the whole text forms a number is
// left to the later conversion.
TCaractere FiltrarCaractere(const TCampoConfig& Campo, const std::string& TextoAtual,
                            TCaractere Key) {
  const bool apaga = Key == U'\b';
  switch (Campo.Filtro) {
    case TFiltro::Nenhum: break;
    case TFiltro::TextoSQL:
      if (Key == 13 || Key == 27 || Key == U'"' || Key == U'\'') return 0;
      break;
    case TFiltro::Cidade:
      if (Key == 13 || Key == 27 || Key == U'"') return 0;
      break;
    case TFiltro::Inteiro:
      if (!apaga && (Key < U'0' || Key > U'9')) return 0;
      break;
    case TFiltro::Decimal:
    case TFiltro::ComSinal:
      // Changed before the test, so the point of a numeric keypad is accepted as a comma.
      if (Key == U'.') Key = U',';
      if (!apaga && (Key < U'0' || Key > U'9') && Key != U',' &&
          !(Campo.Filtro == TFiltro::ComSinal && Key == U'-'))
        return 0;
      break;
  }
  // Backspace and control keys leave before the limit is checked; otherwise a full field could not
  // be corrected.
  if (apaga || Key < 32) return Key;
  if (Campo.Limite > 0 && static_cast<int>(Caracteres(TextoAtual).size()) >= Campo.Limite) return 0;
  if (Campo.Maiusculas) {
    // Only ASCII goes through std::toupper. In Latin-1 the capital lies 0x20 lower, so ç (0xE7)
    // becomes Ç (0xC7); 0xF7 is the division sign and has no capital.
    if (Key < 128)
      Key = static_cast<TCaractere>(std::toupper(static_cast<int>(Key)));
    else if (Key >= 0xE0 && Key <= 0xFE && Key != 0xF7)  // Latin-1 small letters
      Key -= 0x20;
  }
  return Key;
}

}  // namespace app
