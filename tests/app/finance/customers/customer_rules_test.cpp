// The rules of the register that need no screen: the card number, the
// full-text pattern, the list's and the consultation's filters, the filter
// dialog's conditions and the map link.
#include "app/finance/customers/customer_rules.h"

#include <gtest/gtest.h>

#include "app/core/lookups/filter_text.h"

namespace app {
namespace {

// Pins the exact text that pure functions return, so a changed blank, bracket or clause order
// fails here. PadraoBusca turns typed words into a pattern, and the list and consultation filters
// embed that pattern in their TEXTSEARCH clauses. A change to it therefore shows up in three
// tests.
TEST(CustomerRules, CardNumberIsPrefixMomentCodeAndCheckDigit) {
  const auto momento = platform::EncodeDateTime(2026, 3, 10, 10, 0, 0, 0);
  // Read it as 54, 26100, 00058 and 3: prefix, moment, code padded to five digits, check digit.
  // The 3 agrees with EAN-13 weighting: 13 + 3 * 18 = 67, and 3 more reaches 70.
  EXPECT_EQ(NumeroCartaoCliente(58, momento), "5426100000583");
  // Milliseconds make the moment longer than five digits: its last five.
  const auto mais_tarde = platform::EncodeDateTime(2026, 3, 10, 10, 0, 0, 457);
  EXPECT_EQ(NumeroCartaoCliente(58, mais_tarde).substr(0, 12), "541045700058");
  // A code past five digits keeps its last five.
  EXPECT_EQ(NumeroCartaoCliente(123456, momento).substr(7, 5), "23456");
}

TEST(CustomerRules, FullTextPatternOfTypedWords) {
  // Typed asterisks are dropped before each word gets its own, and a trailing blank adds no word.
  // Two blanks in a row do leave an empty word, which becomes a lone asterisk.
  const std::pair<const char*, const char*> casos[] = {{"JOAO SILVA", "JOAO* SILVA*"},
                                                       {"JOAO", "JOAO*"},
                                                       {"JOAO*", "JOAO*"},
                                                       {"JO*AO ", "JOAO*"},
                                                       {"12", "12*"},
                                                       {"A  B", "A* * B*"}};
  for (const auto& [busca, padrao] : casos) EXPECT_EQ(PadraoBusca(busca), padrao) << busca;
}

TEST(CustomerRules, ListFilterCharacterForCharacter) {
  EXPECT_EQ(Montar_Filtro_Clientes("", false, false, ""), "codigo>0");
  EXPECT_EQ(Montar_Filtro_Clientes("", true, false, ""), "codigo>0 and (cliente=true)");
  // A filter passed in replaces the codigo>0 base instead of being added to it.
  EXPECT_EQ(Montar_Filtro_Clientes("uf='PR'", true, true, ""),
            "uf='PR' and (cliente=true) and (fornecedor=true)");
  // The three TEXTSEARCH clauses take the pattern, while the closing like takes the words as
  // typed.
  EXPECT_EQ(
      Montar_Filtro_Clientes("", false, false, "JOAO SILVA"),
      "codigo>0 and ((TEXTSEARCH('%JOAO* SILVA*%' IN nome)) or (TEXTSEARCH('%JOAO* SILVA*%' IN "
      "fantasia)) or (TEXTSEARCH('%JOAO* SILVA*%' IN dados)) or (dados like '%JOAO SILVA%'))");
  // A typed apostrophe stays inside the literal.
  EXPECT_EQ(
      Montar_Filtro_Clientes("", false, false, "D'A"),
      "codigo>0 and ((TEXTSEARCH('%D''A*%' IN nome)) or (TEXTSEARCH('%D''A*%' IN fantasia)) or "
      "(TEXTSEARCH('%D''A*%' IN dados)) or (dados like '%D''A%'))");
}

TEST(CustomerRules, ConsultationFilterUsesThePatternAndTheExactCode) {
  EXPECT_EQ(FiltroBuscaConsulta("", false), "cliente=true");
  EXPECT_EQ(FiltroBuscaConsulta("12", true), "cliente=true and codigo=12");
  // Text that is not a number becomes code 0, so the clause stays valid SQL.
  EXPECT_EQ(FiltroBuscaConsulta("X1", true), "cliente=true and codigo=0");
  // Unlike the list's filter, the closing like here also carries the pattern with its asterisks.
  EXPECT_EQ(
      FiltroBuscaConsulta("JOAO SILVA", false),
      "cliente=true and ((TEXTSEARCH('%JOAO* SILVA*%' IN nome)) or (TEXTSEARCH('%JOAO* SILVA*%' IN "
      "fantasia)) or (TEXTSEARCH('%JOAO* SILVA*%' IN dados)) or (dados like '%JOAO* SILVA*%'))");
}

TEST(CustomerRules, FilterDialogConditionsInTheirOrder) {
  TCriteriosFiltro c;
  // The base ends in a blank, hence the two blanks before the first "and" below.
  EXPECT_EQ(FiltroDoDialogo(c), "codigo>0 ");
  c.nome = "JOAO";
  c.fantasia = "LOJA";
  c.email = "gmail";
  c.fone = "9999";
  c.clientes = true;
  // The order is fixed by the function, not by the assignments above: fantasia precedes nome.
  // Those two match from the start, email and fone anywhere.
  EXPECT_EQ(
      FiltroDoDialogo(c),
      "codigo>0  and fantasia like 'LOJA%' and nome like 'JOAO%' and email like '%gmail%' and fone "
      "like '%9999%' and cliente=true");
  TCriteriosFiltro livre;
  livre.busca = "O'NEIL";
  livre.fornecedores = true;
  EXPECT_EQ(FiltroDoDialogo(livre),
            "codigo>0  and fornecedor=true and "
            "upper(nome+fantasia+endereco+bairro+cidade+fone+email+cnpj+ie+"
            "referencia+dados) like '%O''NEIL%'");
}

TEST(CustomerRules, MapLinkOfTheAddressParts) {
  // Parts that are empty or only blanks are left out with their comma, and no parts at all give no
  // link.
  EXPECT_EQ(LinkMapa({"", " ", "", "", "", "", ""}), "");
  EXPECT_EQ(LinkMapa({"RUA A", "12", "", "CENTRO", "80000-000", "CURITIBA", "PR"}),
            "https://www.google.com/maps?q=RUA+A,12,CENTRO,80000-000,CURITIBA,PR");
  // Characters of the query are encoded, never taken as its syntax.
  EXPECT_EQ(LinkMapa({"R&D #1", "", "", "", "", "", "SP"}),
            "https://www.google.com/maps?q=R%26D+%231,SP");
}

}  // namespace
}  // namespace app
