#include <gtest/gtest.h>

#include <sstream>

#include "platform/devices/devices.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::EPalavrasDispositivo;
using platform::TDispositivos;

// Words split at blanks outside double quotes, the quotes kept.
std::vector<std::string> Palavras(const std::string& linha) {
  std::vector<std::string> palavras;
  std::string palavra;
  bool aspas = false;
  for (std::size_t i = 0; i < linha.size(); ++i) {
    const char c = linha[i];
    if (c == '"') aspas = !aspas;
    if (c == '\\' && aspas && i + 1 < linha.size()) {
      palavra += c;
      palavra += linha[++i];
    } else if (c == ' ' && !aspas) {
      if (!palavra.empty()) palavras.push_back(palavra);
      palavra.clear();
    } else {
      palavra += c;
    }
  }
  if (!palavra.empty()) palavras.push_back(palavra);
  return palavras;
}

TEST(DeviceWords, TakesEveryWordOfTheStep) {
  test_support::TempFolder pasta;
  TDispositivos dispositivos(pasta.Path());
  for (const char* linha : {
           "scale 1.250",
           "scale -1 -1 0 0.875 2",
           "tef approve",
           "tef approve nsu=000123 flag=MASTERCARD acquirer=CIELO auth=987654",
           "tef approve auth=\"A1\"",
           "tef deny",
           "tef deny reason=RECUSADA",
           "tef timeout",
           "pinpad graphic 320x240",
           "pinpad text",
           "pinpad absent",
           "agent approve",
           "agent approve idPayer=55 flag=ELO acquirerCNPJ=01234567000189 value=10.5",
           "agent deny",
           "agent deny reason=\"CARTAO BLOQUEADO\"",
           "agent pending 3",
           "agent down",
           "agent approve",
           "pix paid",
           "pix paid e2e=E12345678202603151020abcdefghijk",
           "pix expired",
           "pix refund ok",
           "pix refund fail",
       }) {
    SCOPED_TRACE(linha);
    EXPECT_NO_THROW(dispositivos.Executar(Palavras(linha)));
  }
}

TEST(DeviceWords, ReadsQuotedValuesWhetherSplitOrNot) {
  test_support::TempFolder pasta;
  TDispositivos dispositivos(pasta.Path());
  auto& tef = dispositivos.TEF();
  tef.Inicializar();
  dispositivos.Executar({"tef", "deny", "reason=\"SALDO \\\"BAIXO\\\"\""});
  dispositivos.Executar({"tef", "deny", "reason=", "CARTAO VENCIDO"});
  for (const char* motivo : {"SALDO \"BAIXO\"", "CARTAO VENCIDO"}) {
    EXPECT_FALSE(tef.EfetuarPagamento("1", 10000, platform::TBalcTEFModalidadePagamento::Cartao, {},
                                      platform::TBalcTEFModalidadeFinanciamento::AVista, 0,
                                      std::nullopt, ""));
    EXPECT_EQ(tef.UltimaRespostaTEF().TextoEspecialOperador, motivo);
  }
  // `flag=` followed by another name=value is an empty flag, refused.
  EXPECT_THROW(dispositivos.Executar({"tef", "approve", "flag=", "auth=1"}), EPalavrasDispositivo);
}

TEST(DeviceWords, RefusesWordsThatDoNotFitWithAClearReason) {
  test_support::TempFolder pasta;
  TDispositivos dispositivos(pasta.Path());
  struct TCaso {
    const char* linha;
    const char* motivo;
  };
  const TCaso casos[] = {
      {"", "name a device"},
      {"printer on", "unknown device \"printer\""},
      {"scale", "at least one weight"},
      {"scale 1,5", "\"1,5\" is not a weight"},
      {"scale abc", "\"abc\" is not a weight"},
      {"scale 1.", "is not a weight"},
      {"scale 1e3", "is not a weight"},
      {"scale 1000000", "out of range"},
      {"tef", "expected approve, deny or timeout"},
      {"tef pay", "got \"pay\""},
      {"tef approve nsu", "expected name=value"},
      {"tef approve brand=VISA", "unknown argument \"brand\""},
      {"tef approve nsu=1 nsu=2", "\"nsu\" given twice"},
      {"tef approve nsu=../1", "nsu must be"},
      {"tef approve flag=", "flag is empty"},
      {"tef approve flag= auth=1", "flag is empty"},
      {"tef deny why=x", "unknown argument \"why\""},
      {"tef timeout now", "takes no arguments"},
      {"pinpad", "expected graphic WxH, text or absent"},
      {"pinpad graphic", "give the display size"},
      {"pinpad graphic 320", "\"320\" is not WxH"},
      {"pinpad graphic 0x240", "outside 1..4096"},
      {"pinpad graphic 320xABC", "not a whole number"},
      {"pinpad text big", "takes no arguments"},
      {"agent", "expected approve, deny, pending N or down"},
      {"agent approve =x", "expected name=value"},
      {"agent approve 9lives=1", "expected name=value"},
      {"agent pending", "give the number of polls"},
      {"agent pending -1", "not a whole number"},
      {"agent down now", "takes no arguments"},
      {"agent deny code=1", "unknown argument \"code\""},
      {"pix", "expected paid, expired, refund ok or refund fail"},
      {"pix refund", "expected ok or fail"},
      {"pix refund maybe", "expected ok or fail"},
      {"pix paid e2e=a-b", "e2e must be"},
      {"pix paid txid=1", "unknown argument \"txid\""},
      {"pix expired soon", "takes no arguments"},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    try {
      dispositivos.Executar(Palavras(caso.linha));
      ADD_FAILURE() << "accepted";
    } catch (const EPalavrasDispositivo& e) {
      EXPECT_NE(std::string(e.what()).find(caso.motivo), std::string::npos) << e.what();
    }
  }
}

}  // namespace
