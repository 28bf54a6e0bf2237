/*
 * Checks the validators of fiscal codes and document numbers with samples that pass and near
 * misses that fail, often one digit or one character apart. Where the check digit is recomputed in
 * the test or worked out in a comment, the expected result doesn't depend on the code under test.
 * Export and drawback numbers start with a year, which two small helpers take from the clock,
 * because a year three back is refused for export numbers and a fixed one would age.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/model/codes/dfe_validation.h"
#include "platform/date_time.h"

namespace fiscal {
namespace {

int AnoAtual() { return platform::DecodeDateTime(platform::Now()).year % 100; }

// The second modulo keeps the result in 0..99 for negative input, since % keeps the sign in C++:
// -2 stays -2, then 98 gives "98". Year arithmetic across a century works as well: 99 + 1 gives
// "00", and 7 is padded to "07".
std::string DoisDigitos(int n) {
  n = ((n % 100) + 100) % 100;
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

TEST(DfeValidation, StateCodesAndAbbreviations) {
  for (int c : {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 35,
                41, 42, 43, 50, 51, 52, 53, 90, 91})
    EXPECT_TRUE(ValidarCodigoUF(c)) << c;
  // -35 and 135 contain the valid code 35, so neither a sign nor a leading digit may be dropped
  // before the lookup.
  for (int c : {0, 1, 10, 18, 30, 34, 99, -35, 135}) EXPECT_FALSE(ValidarCodigoUF(c)) << c;
  EXPECT_TRUE(ValidarUF("SP"));
  EXPECT_TRUE(ValidarUF("EX"));
  EXPECT_FALSE(ValidarUF("sp"));
  EXPECT_FALSE(ValidarUF("S"));
  EXPECT_FALSE(ValidarUF("SP.RJ"));
  EXPECT_FALSE(ValidarUF(""));
}

TEST(DfeValidation, YearMonth) {
  EXPECT_TRUE(ValidarAAMM("2401"));
  EXPECT_TRUE(ValidarAAMM("9912"));
  for (const char* t : {"2400", "2413", "240", "24011", "24a1", ""}) EXPECT_FALSE(ValidarAAMM(t)) << t;
}

TEST(DfeValidation, Municipalities) {
  struct Caso {
    int codigo;
    bool valido;
  };
  // Check digit of 355030: weights 1 and 2 alternate and the digits of a product are added, so 3 +
  // 1 + 5 + 0 + 3 + 0 = 12 and 20 - 12 = 8. The same rule gives 1 for 220191 and 3 for 520396, yet
  // the accepted codes end in 9 and 2.
  const std::vector<Caso> casos = {
      {9999999, true},  {3550308, true},  {4322608, true},  {5300108, true},
      {3550309, false},                   // wrong check digit
      {3500005, false},                   // digits 3-6 "0000"
      {9950308, false},                   // unknown state
      {355030, false},  {35503080, false}, {0, false}, {-3550308, false},
      {2201919, true},  {5203962, true},  // exceptions to the digit rule
      {2201910, false},                   // same six digits, not the listed code
  };
  for (const auto& c : casos) EXPECT_EQ(ValidarMunicipio(c.codigo), c.valido) << c.codigo;
}

// The result is 1 for a known code, 0 for a well-formed but unknown one and -1 for a malformed
// one. With weights 4, 3, 2, 105 gives 4 + 0 + 10 = 14, remainder 3, digit 8; 132 counts as 0132,
// so 3 + 6 = 9 gives digit 2.
TEST(DfeValidation, CountryCodes) {
  EXPECT_EQ(ValidarCodigoPais(1058), 1);  // Brazil
  EXPECT_EQ(ValidarCodigoPais(132), 1);   // written with fewer digits
  EXPECT_EQ(ValidarCodigoPais(8958), 1);
  // 0100: r = (0 + 3 + 0) mod 11 = 3, check digit 8 -> 0108 is well formed.
  EXPECT_EQ(ValidarCodigoPais(108), 0);
  EXPECT_EQ(ValidarCodigoPais(107), -1);
  // 0000: r = 0, a final 0 is accepted.
  EXPECT_EQ(ValidarCodigoPais(0), 0);
  EXPECT_EQ(ValidarCodigoPais(-1), -1);
  EXPECT_EQ(ValidarCodigoPais(11058), -1);
}

TEST(DfeValidation, ServiceListHasTheDocumentedItems) {
  int quantos = 0;
  // Counting over the whole range catches a code added or lost between the samples below.
  for (int c = 0; c <= 4100; ++c) quantos += ValidarListaServicos(c) ? 1 : 0;
  EXPECT_EQ(quantos, 193);
  for (int c : {101, 108, 201, 302, 1001, 1010, 716, 722, 1708, 1724, 2504, 4001})
    EXPECT_TRUE(ValidarListaServicos(c)) << c;
  for (int c : {100, 109, 202, 301, 714, 715, 1707, 1725, 4002, 4101, -101})
    EXPECT_FALSE(ValidarListaServicos(c)) << c;
}

TEST(DfeValidation, ExportRegistration) {
  const std::string ano = DoisDigitos(AnoAtual());
  EXPECT_TRUE(ValidarNumeroRE(""));
  EXPECT_TRUE(ValidarNumeroRE("000000000000"));
  EXPECT_TRUE(ValidarNumeroRE(ano + "1234567001"));
  EXPECT_TRUE(ValidarNumeroRE(DoisDigitos(AnoAtual() + 1) + "1234567999"));
  EXPECT_FALSE(ValidarNumeroRE(ano + "1234567000"));      // sequence 000
  EXPECT_FALSE(ValidarNumeroRE(DoisDigitos(AnoAtual() - 3) + "1234567001"));
  EXPECT_FALSE(ValidarNumeroRE(ano + "123456700"));       // 11 digits
  EXPECT_FALSE(ValidarNumeroRE(ano + "12345670a1"));
}

TEST(DfeValidation, DrawbackAct) {
  // Year + 6 digits; check digit by weights 2..9 from the right.
  const std::string base = DoisDigitos(AnoAtual()) + "123456";
  int soma = 0, peso = 2;
  for (auto it = base.rbegin(); it != base.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  // With the year 24 the sum is 12 + 15 + 16 + 15 + 12 + 7 + 32 + 18 = 127, remainder 6, digit 5.
  // Remainders 0 and 1 would give 11 and 10, which don't fit in one digit, so they become 0.
  const int r = soma % 11;
  const char dv = static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
  EXPECT_TRUE(ValidarDrawback(base + dv));
  EXPECT_TRUE(ValidarDrawback("20" + base + dv));  // 11 digits lose the first two
  EXPECT_FALSE(ValidarDrawback(base + static_cast<char>('0' + (dv - '0' + 1) % 10)));
  EXPECT_FALSE(ValidarDrawback(base));
}

TEST(DfeValidation, Recopi) {
  // Two module-11 digits with weights 1, 2, 3... from the right.
  auto digito = [](const std::string& d) {
    int soma = 0, peso = 1;
    for (auto it = d.rbegin(); it != d.rend(); ++it) soma += (*it - '0') * peso++;
    const int r = soma % 11;
    return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
  };
  std::string numero = "201805310812345678";
  // The second digit also covers the first, so these two calls can't be merged: the first sum is
  // 476, remainder 3, digit 8; with that 8 appended the sum is 548, remainder 9, digit 2.
  numero += digito(numero);
  numero += digito(numero);
  EXPECT_TRUE(ValidarRECOPI(numero));
  EXPECT_TRUE(ValidarRECOPI(numero.substr(0, 8) + "." + numero.substr(8)));
  std::string errado = numero;
  errado[19] = static_cast<char>('0' + (errado[19] - '0' + 1) % 10);
  EXPECT_FALSE(ValidarRECOPI(errado));
  EXPECT_FALSE(ValidarRECOPI(numero.substr(0, 19)));
}

TEST(DfeValidation, NveAndReferencedModel) {
  for (const char* t : {"AA0001", "zz9999", "Ab1234"}) EXPECT_TRUE(ValidarNVE(t)) << t;
  for (const char* t : {"A00001", "AA001", "AA00001", "1A0001", "AA000a", ""})
    EXPECT_FALSE(ValidarNVE(t)) << t;
  EXPECT_TRUE(ValidarModeloNFRef(2, TdocVersaoDF::ve400));
  EXPECT_TRUE(ValidarModeloNFRef(1, TdocVersaoDF::ve310));
  EXPECT_FALSE(ValidarModeloNFRef(2, TdocVersaoDF::ve310));
  EXPECT_FALSE(ValidarModeloNFRef(3, TdocVersaoDF::ve400));
}

TEST(DfeValidation, SufframaRegistration) {
  // Weights 9..1 over the nine digits: 9 + 1 = 10, 11 - 10 = 1.
  EXPECT_TRUE(ValidarISUF("100000001"));
  // 9 + 2 = 11, remainder 0, 11 exceeds 9 -> 0.
  EXPECT_TRUE(ValidarISUF("100000010"));
  EXPECT_TRUE(ValidarISUF("10.0000.001-x"));  // digits only; extra digits ignored
  EXPECT_FALSE(ValidarISUF("100000002"));
  EXPECT_FALSE(ValidarISUF("10000001"));
}

TEST(DfeValidation, TaxNumbersThroughThePlatformValidator) {
  EXPECT_TRUE(ValidarCPF("123.456.789-09"));
  EXPECT_FALSE(ValidarCPF("123.456.789-00"));
  EXPECT_TRUE(ValidarCNPJ("06.929.383/0001-63"));
  EXPECT_FALSE(ValidarCNPJ("06.929.383/0001-64"));
  EXPECT_TRUE(ValidarCNPJouCPF("12345678909"));
  EXPECT_TRUE(ValidarCNPJouCPF("06929383000163"));
  EXPECT_FALSE(ValidarCNPJouCPF("1234567890"));
  EXPECT_TRUE(ValidarIE("110.042.490.114", "SP"));
  EXPECT_FALSE(ValidarIE("110.042.490.115", "SP"));
  EXPECT_TRUE(ValidarGTIN("7891000315507"));
  EXPECT_FALSE(ValidarGTIN("7891000315508"));
  EXPECT_TRUE(ValidarPrefixoGTIN("7891000315507"));
  // The check digit is right here (10 - 2 = 8), so it is the prefix that gets refused.
  EXPECT_FALSE(ValidarPrefixoGTIN("2000000000008"));
}

}  // namespace
}  // namespace fiscal
