#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/document_validator.h"
#include "platform/gtin_validator.h"
#include "platform/state_registration_validator.h"
#include "platform/tax_number_validator.h"

namespace platform {
namespace {

struct Caso {
  const char* documento;
  bool valido;
};

bool Valida(TBalcValTipoDocto tipo, const std::string& doc, const std::string& uf = {}) {
  return ErroDocumento(tipo, doc, uf).empty();
}

TEST(DocumentValidator, Cpf) {
  const std::vector<Caso> casos = {
      {"123.456.789-09", true}, {"12345678909", true},  {"111.444.777-35", true},
      {"123.456.789-00", false}, {"123.456.789-19", false},  // second digit, first digit
      {"111.111.111-11", false},                        // digits right, one digit repeated
      {"00000000000", false},   {"1234567890", false},  {"123456789090", false},
      {"123 456 789 09", false}, {"1234567890a", false}, {"", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Valida(TBalcValTipoDocto::docCPF, c.documento), c.valido) << c.documento;
}

TEST(DocumentValidator, Cnpj) {
  const std::vector<Caso> casos = {
      {"06.929.383/0001-63", true}, {"05730928000145", true}, {"00.822.602/0001-24", true},
      {"11.222.333/0001-81", true}, {"06157250000116", true},
      {"06.929.383/0001-64", false}, {"06.929.383/0001-73", false},
      {"00000000000000", false},    {"11111111111111", false},
      {"0692938300016", false},     {"069293830001630", false}, {"06929383000l63", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Valida(TBalcValTipoDocto::docCNPJ, c.documento), c.valido) << c.documento;
}

TEST(DocumentValidator, Gtin) {
  const std::vector<Caso> casos = {
      {"96385074", true},        // GTIN-8
      {"036000291452", true},    // GTIN-12
      {"4006381333931", true},   // GTIN-13
      {"7891000315507", true},   // GTIN-13, Brazil
      {"10012345678902", true},  // GTIN-14
      {"96385075", false},       {"036000291453", false}, {"4006381333932", false},
      {"10012345678903", false}, {"400638133393", false}, {"40063813339310", false},
      {"4006381333", false},     {"400638133393A", false}, {"SEM GTIN", false},
      {"", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Valida(TBalcValTipoDocto::docGTIN, c.documento), c.valido) << c.documento;
  EXPECT_EQ(ErroGTIN("4006381333932"), "Dígito verificador do GTIN inválido");
}

TEST(DocumentValidator, GtinPrefix) {
  const std::vector<Caso> casos = {
      {"7891000315507", true},   {"4006381333931", true}, {"036000291452", true},
      {"96385074", true},        {"10012345678902", true},
      {"2000000000008", false},  // in-store
      {"0200000000009", false},  // restricted circulation
      {"9800000000001", false},  // refund receipt
      {"9900000000003", false},  // coupon
      {"20000004", false},       // GTIN-8 restricted
  };
  for (const auto& c : casos)
    EXPECT_EQ(Valida(TBalcValTipoDocto::docPrefixoGTIN, c.documento), c.valido) << c.documento;
}

TEST(DocumentValidator, StateRegistrations) {
  struct CasoIE {
    const char* ie;
    const char* uf;
    bool valido;
  };
  const std::vector<CasoIE> casos = {
      {"110.042.490.114", "SP", true},   {"110.042.490.104", "SP", false},
      {"110.042.490.115", "SP", false},  {"P-01100424.3/002", "SP", true},
      {"P-01100424.4/002", "SP", false}, {"062.307.904/0081", "MG", true},
      {"062.307.904/0082", "MG", false}, {"062.307.904/0091", "MG", false},
      {"99.999.99-3", "RJ", true},       {"99.999.99-4", "RJ", false},
      {"123.45678-50", "PR", true},      {"123.45678-51", "PR", false},
      {"224/3658792", "RS", true},       {"224/3658793", "RS", false},
      {"251.040.852", "SC", true},       {"251.040.853", "SC", false},
      {"123456-63", "BA", true},         {"123456-64", "BA", false},
      {"1000003-06", "BA", true},        {"1000003-07", "BA", false},
      {"0730000100109", "DF", true},     {"0730000100108", "DF", false},
      {"ISENTO", "SP", true},            {"isento", "RS", true},
      {"110.042.490.114", "XX", false},  {"", "SP", false},
      {"11004249011", "SP", false},      {"ABC", "GO", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Valida(TBalcValTipoDocto::docInscEstadual, c.ie, c.uf), c.valido)
        << c.ie << " " << c.uf;
}

TEST(DocumentValidator, IgnoredCharactersEmptyDocumentAndFormats) {
  TBalcValidador v;
  v.TipoDocto = TBalcValTipoDocto::docCPF;
  v.Documento = "";
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "CPF não informado");
  v.PermiteVazio = true;
  EXPECT_TRUE(v.Validar());
  v.Documento = "12345678909";
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.Formatar(), "123.456.789-09");
  v.IgnorarChar = "";
  v.Documento = "123.456.789-09";
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "CPF deve ter 11 dígitos. (Apenas números)");
  EXPECT_EQ(FormatarCNPJ("06929383000163"), "06.929.383/0001-63");
  EXPECT_EQ(FormatarCNPJ("123"), "123");
}

}  // namespace
}  // namespace platform
