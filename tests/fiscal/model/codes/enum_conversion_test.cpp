#include <gtest/gtest.h>

#include <span>

#include "fiscal/model/codes/enum_conversion.h"

namespace fiscal {
namespace {

enum class Cor : std::uint8_t { vermelho, verde, azul };

// Duplicates on both sides: verde stands twice, "x" stands twice.
constexpr CodePair<Cor> kCores[] = {
    {"", Cor::verde}, {"r", Cor::vermelho}, {"g", Cor::verde},
    {"x", Cor::vermelho}, {"x", Cor::azul}, {"ação", Cor::azul},
};

TEST(EnumConversion, WritingTakesTheLastPairOfTheValue) {
  EXPECT_EQ(EnumToCodeStr(Cor::verde, kCores), "g");
  EXPECT_EQ(EnumToCodeStr(Cor::vermelho, kCores), "x");
  EXPECT_EQ(EnumToCodeStr(static_cast<Cor>(255), kCores), "");
}

TEST(EnumConversion, LenientReading) {
  struct Row {
    const char* text;
    Cor value;
    bool ok;
  };
  const Row rows[] = {
      {"R", Cor::vermelho, true},  // case is ignored
      {"x", Cor::azul, true},      // last matching pair wins
      {"", Cor::verde, true},      // empty text matches only the empty pair
      {"AÇÃO", Cor::azul, true},   // accented capitals fold too
      {" r", Cor::verde, false},   // nothing is trimmed: first pair's value
      {"r ", Cor::verde, false},
      {"rr", Cor::verde, false},
      {"a", Cor::verde, false},    // a prefix is no match
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    bool ok = !row.ok;
    EXPECT_EQ(CodeStrToEnum(ok, row.text, kCores), row.value);
    EXPECT_EQ(ok, row.ok);
  }
}

TEST(EnumConversion, StrictReadingTakesTheFirstExactPair) {
  Cor value = Cor::verde;
  EXPECT_TRUE(TryCodeStrToEnumStrict("x", value, kCores));
  EXPECT_EQ(value, Cor::vermelho);

  value = Cor::verde;
  EXPECT_FALSE(TryCodeStrToEnumStrict("R", value, kCores));
  EXPECT_EQ(value, Cor::verde);  // left unset

  try {
    CodeStrToEnumStrict("X", kCores, "Valor string inválido para Cor: %s");
    ADD_FAILURE() << "no exception";
  } catch (const platform::EBalcException& e) {
    EXPECT_STREQ(e.what(), "Valor string inválido para Cor: X");
  }
}

TEST(EnumConversion, EmptyTableNeverReadsOutOfBounds) {
  const std::span<const CodePair<Cor>> empty;
  bool ok = true;
  EXPECT_EQ(CodeStrToEnum(ok, "r", empty), Cor::vermelho);
  EXPECT_FALSE(ok);
  EXPECT_EQ(EnumToCodeStr(Cor::azul, empty), "");
}

TEST(EnumConversion, MessageKeepsTheInputTextVerbatim) {
  // A "%s" in the input is not a placeholder.
  EXPECT_EQ(FormatValorInvalido("Valor string inválido para T: %s", "%s%d"),
            "Valor string inválido para T: %s%d");
}

TEST(EnumConversion, CaseFoldingComparesWholeTexts) {
  EXPECT_TRUE(SameTextIgnoringCase("NfeAutorizacao", "NFEAUTORIZACAO"));
  EXPECT_TRUE(SameTextIgnoringCase("Éé", "éÉ"));
  EXPECT_FALSE(SameTextIgnoringCase("\xC3", "\xC3\x89"));  // truncated UTF-8
  EXPECT_FALSE(SameTextIgnoringCase("×", "÷"));  // not a letter pair
  EXPECT_FALSE(SameTextIgnoringCase("ab", "abc"));
}

}  // namespace
}  // namespace fiscal
