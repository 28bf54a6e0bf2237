// The utility routines against the texts the screens and receipts rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/core/base/app_errors.h"
#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/base/text_shaping.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

TEST(NumberFormats, MoneyQuantityAndDecimalTexts) {
  struct Caso {
    std::string obtido, esperado;
  };
  // The padded formats keep the last 14 characters, so 123456789012 loses its leading digits and
  // shows as 456.789.012,00. The four-decimal format cuts at the same width but does not pad.
  // Exact halves go to the even digit, 0.125 to 0,12 and 0.375 to 0,38, and a value that rounds to
  // zero drops its minus. An absent quantity shows a point where a stored zero shows a comma.
  const Caso casos[] = {
      {FormataValor(0), "          0,00"},
      {FormataValor(-5), "         -5,00"},
      {FormataValor(123456789012.0), "456.789.012,00"},
      {FormataValor(1234.5), "      1.234,50"},
      {FormataValor(0.125), "          0,12"},
      {FormataValor(0.375), "          0,38"},
      {FormataValor(-0.001), "          0,00"},
      {FormataValor4Decimais(1234.56789), "1.234,5679"},
      {FormataValor4Decimais(123456789.5), "3.456.789,5000"},
      {FormataValor5Decimais(2.5), "2,50000"},
      {FormataQtdeVariant(std::nullopt), "         0.000"},
      {FormataQtdeVariant(0.0), "         0,000"},
      {FormataQtdeVariant(1234.5678), "     1.234,568"},
      {FormataTextoValor("R$ 1.234,56"), "      1.234,56"},
      {FormataTextoQtde("2,5"), "         2,500"},
      {FormataTextoValor5Decimais(""), "0,00000"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

TEST(NumberFormats, TextToValueKeepsDigitsMinusAndComma) {
  EXPECT_EQ(TextoParaValor(""), 0);
  EXPECT_EQ(TextoParaValor("12,5"), 12.5);
  // The point is dropped as a thousands separator, so it never marks decimals here.
  EXPECT_EQ(TextoParaValor("1.234"), 1234);
  EXPECT_EQ(TextoParaValor("R$ 1.234,56"), 1234.56);
  EXPECT_EQ(TextoParaValor("-3,25"), -3.25);
  // What remains after filtering must still be a number; a second comma or an inner minus gives 0
  // without raising.
  EXPECT_EQ(TextoParaValor("1,2,3"), 0);
  EXPECT_EQ(TextoParaValor("1-2"), 0);
  EXPECT_EQ(TextoParaValor("abc"), 0);
  EXPECT_EQ(ValorParaSQL(-1234.5), "-1234.5");
  // Small values must be written out in full, without an exponent.
  EXPECT_EQ(ValorParaSQL(0.000001), "0.000001");
  EXPECT_EQ(ValorParaSQL(30), "30");
}

TEST(NumberFormats, BooleansDigitsAndEan13) {
  EXPECT_TRUE(TextoParaBool("true"));
  EXPECT_TRUE(TextoParaBool("TRUE"));
  EXPECT_FALSE(TextoParaBool(""));
  EXPECT_FALSE(TextoParaBool("1"));
  // An empty text passes, so a caller that needs at least one digit has to test for that itself.
  EXPECT_TRUE(ContemSoDigitos(""));
  EXPECT_FALSE(ContemSoDigitos("12a"));
  EXPECT_TRUE(ContemSoNumeros("1.234, 5"));
  EXPECT_FALSE(ContemSoNumeros("1-2"));
  EXPECT_TRUE(NumeroPar(-4));
  EXPECT_EQ(SeEntaoSenao<std::string>(false, "a", "b"), "b");
  // Weighted sums 73 and 92: the distance to the next multiple of ten.
  EXPECT_EQ(DigitoEAN13("789100031550"), "7");
  // The digits at even positions weigh three: 26 + 3 x 22 = 92, and 100 - 92 = 8.
  EXPECT_EQ(DigitoEAN13("123456789012"), "8");
  // A sum already on a multiple of ten gives 0, not 10.
  EXPECT_EQ(DigitoEAN13("000000000000"), "0");
  EXPECT_THROW(DigitoEAN13("12345678901X"), EConvertError);
  EXPECT_THROW(DigitoEAN13("123"), EConvertError);
}

TEST(TextShaping, PaddingCentringAndAccents) {
  EXPECT_EQ(AlinhaEsquerda("ABC", 5), "ABC  ");
  EXPECT_EQ(AlinhaEsquerda("ABCDEF", 3), "ABC");
  // The text is trimmed before it is padded. One that is too long keeps its end here, whereas
  // AlinhaEsquerda keeps its start.
  EXPECT_EQ(AlinhaDireita("  ABC  ", 5), "  ABC");
  EXPECT_EQ(AlinhaDireita("ABCDEF", 3), "DEF");
  // The seven spare columns are split unevenly, five before and two after.
  EXPECT_EQ(Centraliza("ABC", 10), "     ABC  ");
  // Of the four surplus characters, one is cut at the start and three at the end.
  EXPECT_EQ(Centraliza("abcdefgh", 4), "bcde");
  // A text as wide as the column, or one short of it, keeps every character.
  EXPECT_EQ(Centraliza("ABCDEFGHIJ", 10), "ABCDEFGHIJ");
  EXPECT_EQ(Centraliza("ABCDEFGHI", 10), " ABCDEFGHI");
  EXPECT_EQ(Centraliza("ABCDEFGHIJK", 11), "ABCDEFGHIJK");
  EXPECT_EQ(Centraliza("ABCDEFGHIJ", 11), " ABCDEFGHIJ");
  EXPECT_EQ(Centraliza("Pão", 3), "Pão");
  EXPECT_EQ(Centraliza("Pã", 3), " Pã");
  EXPECT_EQ(Centraliza("AB", 1), "A");
  EXPECT_EQ(Centraliza("", 1), " ");
  EXPECT_EQ(Centraliza("", 0), "");
  EXPECT_EQ(ZerosEsquerda(7, 5), "00007");
  // A number wider than the field loses its leading digits without an error.
  EXPECT_EQ(ZerosEsquerda(1234567, 5), "34567");
  EXPECT_EQ(CopiaDireita("abcdef", 2), "ef");
  EXPECT_EQ(CopiaDireita("ab", 5), "ab");
  EXPECT_EQ(RepeteCaractere(U'-', 3), "---");
  EXPECT_EQ(Espacos(2), "  ");
  // Characters, not bytes.
  EXPECT_EQ(AlinhaEsquerda("Pão", 4), "Pão ");
  EXPECT_EQ(RemoveAcentos("Pão de Açúcar 100%"), "PAO DE ACUCAR 100 ");
  // Some accented letters, such as È and Ñ, are only raised to upper case, and the quotes become
  // spaces.
  EXPECT_EQ(RemoveAcentos("crème 'ñ'"), "CRÈME  Ñ ");
  EXPECT_EQ(HexParaTexto("414243"), "ABC");
  // A last digit without a partner is ignored, while a character that is not hexadecimal raises.
  EXPECT_EQ(HexParaTexto("41424"), "AB");
  EXPECT_THROW(HexParaTexto("4G"), EConvertError);
}

TEST(DateRoutines, MonthsWeekdaysAndParsing) {
  EXPECT_TRUE(AnoBissexto(2024));
  // A century year is a leap year only when 400 divides it, as with 2000.
  EXPECT_FALSE(AnoBissexto(1900));
  EXPECT_TRUE(AnoBissexto(2000));
  EXPECT_EQ(DiasNoMes(2024, 2), 29);
  EXPECT_EQ(DiasNoMes(2023, 2), 28);
  const auto dia = platform::EncodeDate(2024, 2, 10);
  EXPECT_EQ(PrimeiroDiaDoMes(dia), "01/02/2024");
  EXPECT_EQ(UltimoDiaDoMes(dia), "29/02/2024");
  EXPECT_EQ(UltimoDiaDoMes(platform::EncodeDate(2023, 11, 5)), "30/11/2023");
  EXPECT_TRUE(DataValida("29/02/2024"));
  EXPECT_FALSE(DataValida("29/02/2023"));
  EXPECT_FALSE(DataValida("abc"));
  EXPECT_TRUE(HoraValida("23:59"));
  EXPECT_FALSE(HoraValida("24:00"));
  EXPECT_EQ(DiaDaSemana("14/12/2026"), "Segunda-feira");
  EXPECT_EQ(DiaDaSemana("13/12/2026"), "Domingo");
  // DataValida answers false for a bad date, but this routine raises, so callers must check first
  // or catch.
  EXPECT_THROW(DiaDaSemana("32/12/2026"), EConvertError);
  const auto p = platform::DecodeDateTime(MontaDataHora("05/03/2025", "14:30"));
  EXPECT_EQ(std::tie(p.day, p.month, p.year, p.hour, p.minute, p.second), std::make_tuple(5, 3, 2025, 14, 30, 0));
  EXPECT_THROW(MontaDataHora("aa/03/2025", "14:30"), EConvertError);
}

TEST(SystemRoutines, FilesAreWrittenWholeAndListedByMask) {
  test_support::TempFolder pasta;
  const std::string arquivo = (pasta / "a.txt").string();
  EXPECT_TRUE(GravaArquivoTexto("um\ndois", arquivo));
  // Every line ends in CR LF on reading back, including the last one, which was written without a
  // break.
  EXPECT_EQ(LeArquivoTexto(arquivo), "um\r\ndois\r\n");
  EXPECT_TRUE(GravaArquivoTexto("x", arquivo));
  EXPECT_EQ(LeArquivoTexto(arquivo), "x\r\n");
  std::ofstream(pasta / "b.TXT") << "y";
  // The hidden file and the folder d.txt below both fit the mask and must still be left out; b.TXT
  // must be found despite its case.
  std::ofstream(pasta / ".oculto.txt") << "z";
  std::ofstream(pasta / "c.xml") << "z";
  std::filesystem::create_directory(pasta / "d.txt");
  auto nomes = ListaArquivos((pasta / "*.txt").string());
  // The order of a folder listing is not fixed, so the names are sorted before the comparison.
  std::sort(nomes.begin(), nomes.end());
  EXPECT_EQ(nomes, (std::vector<std::string>{"a.txt", "b.TXT"}));
  EXPECT_THROW(GravaArquivoTexto("x", (pasta / "nao" / "existe.txt").string()), EInOutError);
  EXPECT_THROW(LeArquivoTexto((pasta / "nenhum.txt").string()), EInOutError);
}

TEST(SystemRoutines, HostsAndProbes) {
  EXPECT_EQ(IPDoHost("127.0.0.1"), "127.0.0.1");
  // The name ending .invalid is reserved and never resolves, so the lookup fails on any network.
  EXPECT_EQ(IPDoHost("host.invalid"), "");
  EXPECT_LE(NomeDoComputador().size(), 15u);
  EXPECT_EQ(NomeDoHost("not an address"), "");
  EXPECT_EQ(VersaoDoPrograma().find_first_not_of("0123456789."), std::string::npos);

  // A listening socket on a free port of 127.0.0.1 answers the probe;
  // once closed it does not.
  const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, which makes bind pick a free one; getsockname then fills in the number
  // chosen.
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(servidor, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
  // The system completes connections for a listening socket by itself, so the probe succeeds
  // without any accept.
  ASSERT_EQ(::listen(servidor, 4), 0);
  socklen_t tamanho = sizeof endereco;
  ::getsockname(servidor, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  const int porta = ntohs(endereco.sin_port);
  EXPECT_TRUE(TestaConexaoTCP("127.0.0.1", porta, 500));
  ::close(servidor);
  EXPECT_FALSE(TestaConexaoTCP("127.0.0.1", porta, 500));
  EXPECT_FALSE(TestaConexaoTCP("host.invalid", 80, 200));
}

}  // namespace
}  // namespace app
