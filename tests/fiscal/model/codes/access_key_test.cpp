/*
 * Checks the 44-digit access key in both directions: GerarChaveAcesso composes it from its parts,
 * the Extrair functions take it apart, and CalcularDigitoChave and ValidarChave deal with its last
 * digit and its validity. Keys collected from the sample XML files are rebuilt from their
 * extracted parts, while literal keys pin down single positions. ComDigito gives altered keys a
 * matching check digit, so that the digit is not what gets them refused. The numeric code inside
 * the key is tested on its own, against lists of forbidden values and with repeated random draws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "platform/date_time.h"

namespace fiscal {
namespace {

// A hand-made fixture among the samples: its key ends in 0 while the
// module-11 digit of its first 43 digits is 9 (sum 640, remainder 2).
const std::string kChaveDigitoErrado = "43211105730928000145650010000002401717268120";

// Keys carried by the sample documents of the test fixtures.
std::vector<std::string> ChavesDasAmostras() {
  // A set, because the same key can stand both in an Id attribute and in a chNFe element, or in
  // several files.
  std::set<std::string> chaves;
  // The capture group holds just the 44 digits, without the NFe prefix or the tag.
  const std::regex id("(?:Id=\"NFe|<chNFe>)([0-9]{44})");
  // directory_iterator does not descend into subfolders, so golden is listed by itself. A missing
  // folder makes it throw.
  for (const auto* pasta : {"/nfe", "/nfe/golden"}) {
    const std::filesystem::path dir = std::string(BALCORA_FIXTURES_DIR) + pasta;
    for (const auto& entrada : std::filesystem::directory_iterator(dir)) {
      if (entrada.path().extension() != ".xml") continue;
      std::ifstream in(entrada.path(), std::ios::binary);
      std::stringstream texto;
      texto << in.rdbuf();
      // The text needs a name of its own: the regex iterators point into it, and a temporary from
      // str() would be gone before the loop ran.
      const std::string xml = texto.str();
      for (std::sregex_iterator it(xml.begin(), xml.end(), id), fim; it != fim; ++it)
        chaves.insert((*it)[1]);
    }
  }
  // The callers expect valid keys, so the fixture with the wrong digit is taken out; it has a test
  // of its own.
  chaves.erase(kChaveDigitoErrado);
  return {chaves.begin(), chaves.end()};
}

// The 43 digits followed by their right check digit.
std::string ComDigito(const std::string& d43) {
  // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. If the
  // calculation fails, dv stays -1 and the key ends in a character that is not a digit.
  int dv = -1;
  EXPECT_TRUE(CalcularDigitoChave(dv, d43));
  return d43 + static_cast<char>('0' + dv);
}

TEST(AccessKey, SampleKeysHaveTheirCheckDigitAndPassValidation) {
  const auto chaves = ChavesDasAmostras();
  // Without this check, an empty fixture folder would let the loop pass without testing anything.
  ASSERT_GE(chaves.size(), 2u);
  for (const auto& chave : chaves) {
    int dv = -1;
    ASSERT_TRUE(CalcularDigitoChave(dv, chave.substr(0, 43))) << chave;
    // The check digit is the 44th character, at index 43; subtracting '0' turns it into its
    // number.
    EXPECT_EQ(dv, chave[43] - '0') << chave;
    EXPECT_TRUE(ValidarChave(chave)) << chave;
    EXPECT_TRUE(ValidarChave("NFe" + chave)) << chave;
  }
}

TEST(AccessKey, SampleKeyWithAWrongCheckDigitIsRefused) {
  int dv = -1;
  ASSERT_TRUE(CalcularDigitoChave(dv, kChaveDigitoErrado.substr(0, 43)));
  EXPECT_EQ(dv, 9);
  EXPECT_FALSE(ValidarChave(kChaveDigitoErrado));
  // The same 43 digits pass with a 9 at the end, so the refusal above is due to the check digit
  // alone.
  EXPECT_TRUE(ValidarChave(kChaveDigitoErrado.substr(0, 43) + "9"));
}

TEST(AccessKey, SampleKeysAreRebuiltFromTheirParts) {
  for (const auto& chave : ChavesDasAmostras()) {
    // The key carries a two-digit year at index 2 and the month at index 4. It holds no day or
    // time, so the 15th at 10:30 is as good as any other moment of that month.
    const int ano = 2000 + std::stoi(chave.substr(2, 2));
    const int mes = std::stoi(chave.substr(4, 2));
    // Since a code of 0 asks for a random one, a sample whose code is 00000000 could not be
    // rebuilt this way. The document number is the nine digits at index 25, which fit in an int.
    const std::string gerada = GerarChaveAcesso(
        ExtrairUFChaveAcesso(chave), platform::EncodeDateTime(ano, mes, 15, 10, 30, 0),
        ExtrairCNPJCPFChaveAcesso(chave), ExtrairSerieChaveAcesso(chave),
        std::stoi(chave.substr(25, 9)), ExtrairTipoEmissaoChaveAcesso(chave),
        ExtrairCodigoChaveAcesso(chave), std::stoi(ExtrairModeloChaveAcesso(chave)));
    EXPECT_EQ(gerada, chave);
  }
}

// The expected key splits into 35, 1503, 00822602000124, 55, 001, 000992346, 1, 09923465 and the
// check digit 6. The punctuation of the CNPJ is dropped, and short numbers are filled with zeros
// on the left.
TEST(AccessKey, ComposesTheDocumentedLayout) {
  // A protocol key of the samples: SP, March 2015, model 55, series 1,
  // number 992346, normal emission, code 09923465.
  EXPECT_EQ(GerarChaveAcesso(35, platform::EncodeDate(2015, 3, 20), "00.822.602/0001-24", 1,
                             992346, 1, 9923465, 55),
            "35150300822602000124550010009923461099234656");
}

TEST(AccessKey, CheckDigitUsesTheWeightsFromTheLeftAndTheZeroOneRule) {
  // Against a background of zeros, one non-zero digit shows the weight of its position directly.
  // The weights run 4, 3, 2 and then 9 down to 2 five times, which makes 43.
  const std::string zeros(43, '0');
  struct Caso {
    std::string digitos;
    // This is 11 minus the remainder of the weighted sum divided by 11, or 0 when the remainder is
    // 0 or 1, where the subtraction would give two digits.
    int esperado;
  };
  const std::vector<Caso> casos = {
      {zeros, 0},                          // remainder 0
      {zeros.substr(0, 42) + "1", 9},      // last weight 2: 2 -> 11 - 2
      {zeros.substr(0, 42) + "5", 1},      // 10 -> 11 - 10
      {zeros.substr(0, 41) + "40", 0},     // weight 3: 12, remainder 1
      {"1" + zeros.substr(1), 7},          // first weight 4
      {"01" + zeros.substr(2), 8},         // second weight 3
      {zeros.substr(0, 3) + "1" + zeros.substr(4), 2},  // fourth weight 9
  };
  for (const auto& c : casos) {
    int dv = -1;
    ASSERT_TRUE(CalcularDigitoChave(dv, c.digitos)) << c.digitos;
    EXPECT_EQ(dv, c.esperado) << c.digitos;
  }
  int dv = -1;
  // Exactly 43 digits are required: 42 and 44 are both refused.
  EXPECT_FALSE(CalcularDigitoChave(dv, zeros.substr(0, 42)));
  EXPECT_FALSE(CalcularDigitoChave(dv, zeros + "0"));
  EXPECT_TRUE(CalcularDigitoChave(dv, "NFe " + zeros));  // non-digits ignored
}

TEST(AccessKey, CpfIssuerIsPaddedWithThreeZeros) {
  const std::string chave = GerarChaveAcesso(35, platform::EncodeDate(2024, 5, 31),
                                             "123.456.789-09", 920, 77, 1, 12345670, 55);
  ASSERT_EQ(chave.size(), 44u);
  // The issuer field has 14 places and a CPF has 11 digits. Series 920 is what lets the extractor
  // tell the padding from a CNPJ and return the 11 digits.
  EXPECT_EQ(chave.substr(6, 14), "00012345678909");
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave), "12345678909");
  EXPECT_TRUE(ValidarChave(chave));
}

TEST(AccessKey, SiteDigitTakesPositionThirtySixAndASevenDigitCode) {
  const std::string chave = GerarChaveAcesso(43, platform::EncodeDate(2021, 11, 1),
                                             "05730928000145", 1, 240, 1, 1234567, 65, 3);
  // From index 34: emission type 1, site digit 3, then the seven digits 1234567. The site digit
  // takes the place of the first of the eight code digits.
  EXPECT_EQ(chave.substr(34, 9), "131234567");
  EXPECT_TRUE(ValidarChave(chave));
}

TEST(AccessKey, MissingCodeIsDrawnAtRandomAndNeverForbidden) {
  const std::set<std::string> proibidos = {
      "00000000", "11111111", "22222222", "33333333", "44444444", "55555555", "66666666",
      "77777777", "88888888", "99999999", "12345678", "23456789", "34567890", "45678901",
      "56789012", "67890123", "78901234", "89012345", "90123456", "01234567"};
  std::set<std::string> vistos;
  for (int i = 0; i < 200; ++i) {
    // Both 0 and -1 ask for a drawn code.
    for (int codigo : {0, -1}) {
      const std::string chave = GerarChaveAcesso(43, platform::EncodeDate(2021, 11, 1),
                                                 "05730928000145", 1, 12345678, 1, codigo, 65);
      const std::string cnf = chave.substr(35, 8);
      EXPECT_EQ(proibidos.count(cnf), 0u) << cnf;
      EXPECT_NE(cnf, "12345678");  // the document number
      EXPECT_TRUE(ValidarChave(chave));
      vistos.insert(cnf);
    }
  }
  // 400 keys are made, with codes drawn from about a hundred million values. A repeat is already
  // unlikely, so allowing nine of them keeps chance from failing the test.
  EXPECT_GT(vistos.size(), 390u);  // random, not a fixed value
}

// Here the zeros are written as they are and nothing is drawn. The -2 that the JSON reader stores
// for a missing cNF falls in this range.
TEST(AccessKey, CodeBelowMinusOneCountsAsZero) {
  const std::string chave = GerarChaveAcesso(43, platform::EncodeDate(2021, 11, 1),
                                             "05730928000145", 1, 240, 1, -5, 65);
  EXPECT_EQ(chave.substr(35, 8), "00000000");
}

TEST(NumericCode, ForbiddenCodesAndTheNumberAreRefused) {
  const std::vector<std::string> proibidos8 = {
      "00000000", "11111111", "22222222", "33333333", "44444444", "55555555", "66666666",
      "77777777", "88888888", "99999999", "12345678", "23456789", "34567890", "45678901",
      "56789012", "67890123", "78901234", "89012345", "90123456", "01234567"};
  const std::vector<std::string> proibidos7 = {
      "0000000", "1111111", "2222222", "3333333", "4444444", "5555555", "6666666",
      "7777777", "8888888", "9999999", "1234567", "2345678", "3456789", "4567890",
      "5678901", "6789012", "7890123", "8901234", "9012345", "0123456"};
  // The code is compared as text filled with zeros to the given length, so stoi may drop a leading
  // zero: 1234567 at length 8 is again 01234567. The document number 1 matches none of the codes,
  // so each refusal comes from the list.
  for (const auto& c : proibidos8) EXPECT_FALSE(ValidarCodigoNumerico(std::stoi(c), 1, 8)) << c;
  for (const auto& c : proibidos7) EXPECT_FALSE(ValidarCodigoNumerico(std::stoi(c), 1, 7)) << c;
  // A forbidden code of one length is fine at the other.
  EXPECT_TRUE(ValidarCodigoNumerico(2345678, 1, 8));  // "02345678"
  EXPECT_FALSE(ValidarCodigoNumerico(1234567, 1, 8));  // "01234567"
  // A number longer than the given length is not cut: seven digits taken from either end of
  // 12345678 would be forbidden.
  EXPECT_TRUE(ValidarCodigoNumerico(12345678, 1, 7));
  // The code may not equal the document number; one more or less is enough.
  EXPECT_FALSE(ValidarCodigoNumerico(4711, 4711, 8));
  EXPECT_TRUE(ValidarCodigoNumerico(4711, 4712, 8));
  EXPECT_TRUE(ValidarCodigoNumerico(12345679, 1, 8));
}

TEST(NumericCode, EveryValueOfTheRangeCanComeOut) {
  // One digit: the range is 0..8 and the document number 4 never comes out.
  std::set<int> vistos;
  // With eight possible values, 2000 draws leave practically no chance that one of them is
  // missing.
  for (int i = 0; i < 2000; ++i) {
    const int codigo = GerarCodigoNumerico(4, 1);
    ASSERT_GE(codigo, 0);
    ASSERT_LE(codigo, 8);
    vistos.insert(codigo);
  }
  EXPECT_EQ(vistos, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 8}));
  // A length of zero leaves no range to draw from and is refused with an exception.
  EXPECT_THROW(GerarCodigoNumerico(1, 0), EBalcDFeException);
}

TEST(AccessKey, ValidationRefusesEachKindOfFault) {
  const std::string boa = "35150300822602000124550010009923461099234656";
  // The starting key must be valid, or the refusals below would prove nothing.
  ASSERT_TRUE(ValidarChave(boa));
  // The 41 digits between the state and the check digit; with a two-digit state in front they make
  // the 43 that ComDigito needs.
  const std::string resto = boa.substr(2, 41);
  struct Caso {
    const char* nome;
    std::string chave;
  };
  const std::vector<Caso> casos = {
      {"43 digits", boa.substr(0, 43)},
      {"45 digits", boa + "0"},
      {"wrong check digit", boa.substr(0, 43) + "7"},
      {"state 00", ComDigito("00" + resto)},
      {"month 13", ComDigito(boa.substr(0, 4) + "13" + boa.substr(6, 37))},
      {"month 00", ComDigito(boa.substr(0, 4) + "00" + boa.substr(6, 37))},
      {"invalid CNPJ", ComDigito(boa.substr(0, 6) + "00822602000125" + boa.substr(20, 23))},
      {"empty", ""},
  };
  // The rows with a bad state, month or CNPJ carry a matching check digit, so a validator that
  // looked at nothing but length and digit would accept them and fail here.
  for (const auto& c : casos) EXPECT_FALSE(ValidarChave(c.chave)) << c.nome;
}

// A key loses its prefix and is split in fours from the left, with a shorter last group if digits
// are left over. A document number is trimmed, filled to nine digits and dotted in threes.
TEST(AccessKey, FormatsKeysAndNumbers) {
  EXPECT_EQ(FormatarChaveAcesso("NFe35150300822602000124550010009923461099234656"),
            "3515 0300 8226 0200 0124 5500 1000 9923 4610 9923 4656");
  EXPECT_EQ(FormatarChaveAcesso("123456"), "1234 56");
  EXPECT_EQ(FormatarChaveAcesso(""), "");
  EXPECT_EQ(FormatarNumeroDocumentoFiscal("123"), "000.000.123");
  EXPECT_EQ(FormatarNumeroDocumentoFiscal(" 992346 "), "000.992.346");
  EXPECT_EQ(FormatarNumeroDocumentoFiscal("123456789"), "123.456.789");
}

TEST(AccessKey, ExtractorsTakeTheKeyApart) {
  const std::string chave = "NFe43211105730928000145650010000002401717268120";
  EXPECT_EQ(ExtrairUFChaveAcesso(chave), 43);
  EXPECT_EQ(ExtrairSerieChaveAcesso(chave), 1);
  EXPECT_EQ(ExtrairCodigoChaveAcesso(chave), 71726812);
  EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(chave), 1);
  // This key ends in the wrong digit 0 and should end in 9: the extractor returns what is written
  // and does not calculate.
  EXPECT_EQ(ExtrairDigitoChaveAcesso(chave), 0);
  const std::string d = chave.substr(3);
  EXPECT_EQ(ExtrairModeloChaveAcesso(d), "65");
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(d), "05730928000145");

  // Model 59 keeps a nine-digit series and a six-digit code, no emission type.
  const std::string sat = "35211105730928000145590001234561234567890123";
  // After model 59 come the series 000123456, the number 123456, the code 789012 and the check
  // digit 3.
  EXPECT_EQ(ExtrairSerieChaveAcesso(sat), 123456);
  EXPECT_EQ(ExtrairCodigoChaveAcesso(sat), 789012);
  EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(sat), 0);
  // Models 62, 66 and 99 have a site digit before a seven-digit code.
  const std::string m66 = "35211105730928000145660010000002401717268120";
  // The end of this key is emission type 1, site digit 7, code 1726812 and check digit 0. The same
  // digits under model 65 gave the eight-digit code 71726812.
  EXPECT_EQ(ExtrairCodigoChaveAcesso(m66), 1726812);

  // Short and non-numeric texts give zeros, never a read past the end.
  EXPECT_EQ(ExtrairUFChaveAcesso("x"), 0);
  EXPECT_EQ(ExtrairSerieChaveAcesso("35"), 0);
  EXPECT_EQ(ExtrairDigitoChaveAcesso(""), 0);
  EXPECT_EQ(ExtrairModeloChaveAcesso("3515"), "");
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso("351503008226"), "008226");  // as far as it goes
}

TEST(AccessKey, IssuerIsACpfOnlyWhereTheModelSaysSo) {
  // Model 55, normal emission: a CPF for series 910..969 only.
  auto chave = [&](const std::string& serie, char tp_emis, const std::string& modelo) {
    // State, year and month, and the padded issuer take 20 digits; model, series, number, emission
    // type and code add 2, 3, 9, 1 and 8, which makes 43.
    std::string k = "35240500012345678909" + modelo + serie + "000000077" + tp_emis + "12345670";
    return ComDigito(k.substr(0, 43));
  };
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("920", '1', "55")), "12345678909");
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("001", '1', "55")), "00012345678909");
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("970", '1', "65")), "00012345678909");
  // For model 57 the emission type decides: the series is 001 in both rows, and type 3 gives a CPF
  // while type 1 keeps all 14 digits.
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("001", '3', "57")), "12345678909");
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("001", '1', "57")), "00012345678909");
  EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave("930", '1', "58")), "12345678909");
}

}  // namespace
}  // namespace fiscal
