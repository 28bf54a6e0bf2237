// The fields of the settings screen's tabs: each names its control, the
// caption beside it, the column it shows and stores and how (a text, a
// sealed secret, a whole number, a decimal, a flag, a list position), the
// characters its key filter lets through and the handlers family of its
// keys. The tabs list their fields; one piece of code loads, filters and
// stores all of them.
#pragma once

#include <string>
#include <vector>

#include "app/core/forms/control.h"
#include "app/reports/settings/settings_store.h"

namespace app {

enum class TTipoValor {
  Nenhum,         // shown only, or written by the tab's own code
  Texto,          // quoted text, as typed
  Segredo,        // a sealed text, shown masked
  Inteiro,        // "0" followed by the text, which must be a whole number
  InteiroOuNulo,  // null when empty, else as Inteiro
  Decimal,        // TextoParaValor
  Logico,         // a check box
  Posicao,        // the list position
  InteiroOuZero,  // a whole number, 0 for a text that is not one
  PosicaoTexto,   // the list position written as text
};

enum class TFiltro {
  Nenhum,
  TextoSQL,  // everything but ENTER, ESC and the two quotes
  Cidade,    // everything but ENTER, ESC and the double quote
  Inteiro,   // numerals and backspace
  Decimal,   // numerals, comma and backspace; a point becomes a comma
  ComSinal,  // as Decimal, and the minus
};

enum class TFamilia {
  Nenhuma,
  Identidade,     // ENTER/down next, up previous, ESC closes the screen
  Geral,          // the same; leaving rewrites the NFC-e percentages
  ValorDiversas,  // the same but ESC; leaving rewrites its own text as money
  CodigoProduto,  // ENTER looks the product up
};

struct TCampoConfig {
  std::string Controle;
  std::string Rotulo;
  TTipoControle Tipo = TTipoControle::Edit;
  TTabelaConfig Tabela = TTabelaConfig::Path;
  std::string Coluna{};
  TTipoValor Valor = TTipoValor::Nenhum;
  std::vector<std::string> Itens{};
  TFiltro Filtro = TFiltro::Nenhum;
  int Limite = 0;           // 0: no limit
  bool Maiusculas = false;  // typed letters in capitals
  TFamilia Familia = TFamilia::Geral;
};

// Shorthands for the tables of the tabs.
TCampoConfig Texto(std::string Controle, std::string Rotulo, TTabelaConfig Tabela,
                   std::string Coluna, int Limite, TFiltro Filtro = TFiltro::Nenhum,
                   bool Maiusculas = false);
TCampoConfig Numero(std::string Controle, std::string Rotulo, TTabelaConfig Tabela,
                    std::string Coluna, TTipoValor Valor, TFiltro Filtro = TFiltro::Nenhum,
                    int Limite = 0);
TCampoConfig Marca(std::string Controle, std::string Rotulo, TTabelaConfig Tabela,
                   std::string Coluna);
TCampoConfig Lista(std::string Controle, std::string Rotulo, TTabelaConfig Tabela,
                   std::string Coluna, std::vector<std::string> Itens,
                   TTipoControle Tipo = TTipoControle::ComboBox);
TCampoConfig Botao(std::string Controle, std::string Rotulo);
TCampoConfig Rotulo(std::string Controle, std::string Texto);

// "0" followed by the text as a whole number: 0 when empty. Raises
// EConvertError with "'TEXT' não é um número inteiro válido" otherwise.
long long InteiroDoTexto(const std::string& Texto);

// The character as the field's filter lets it through (0 when refused):
// the limit counts characters of the text already there.
TCaractere FiltrarCaractere(const TCampoConfig& Campo, const std::string& TextoAtual,
                            TCaractere Key);

// The three tables, short, for the tabs' field tables.
inline constexpr TTabelaConfig cfgS = TTabelaConfig::Sistema;
inline constexpr TTabelaConfig cfgN = TTabelaConfig::Confignf;
inline constexpr TTabelaConfig cfgP = TTabelaConfig::Path;

// What a masked secret shows while it is kept as stored.
inline constexpr const char* kSegredoGuardado = "********";

}  // namespace app
