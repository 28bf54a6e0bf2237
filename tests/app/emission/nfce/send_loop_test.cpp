// The send loop of an NFC-e against a scripted channel: the outcome of
// each status, the retries, the loss of communication and the offline
// contingency it leads to.
#include "tests/app/emission/nfce/nfce_shop.h"

namespace app::testing_support {
namespace {

// One row of the table. The members after contingencia have no default, so each case spells out
// all eight values by position. The last three are plain ints: swapping retorno, cStat and envios
// still compiles and only shows as a failed check.
struct TCasoEnvio {
  // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* nome;
  std::vector<TPassoEnvio> passos;
  int retentativas = 3;
  bool internet = true;
  bool contingencia = true;
  // What Emitir_NFCe returns; in these cases 0 is authorised, 1 contingency, 4 rejected, 5 denied
  // and 6 not sent.
  int retorno;
  // Expected in UltimoRetorno, which is not always the status the channel gave: 150 and 124 both
  // end as 100, and a send given up locally ends as kCStatLocal.
  int cStat;
  int envios;
};

class SendLoop : public NfceShopTest, public ::testing::WithParamInterface<TCasoEnvio> {};

// Everything the emission reads (sale, retry limit, internet flag, contingency switch, script) is
// set before the single call to Emitir_NFCe; the return code, the last answer, the count of sends
// and the alerts are then compared with the row.
TEST_P(SendLoop, OutcomeOfTheSends) {
  const TCasoEnvio& caso = GetParam();
  VendaSimples();
  Retentativas(caso.retentativas);
  internet = caso.internet;
  // Only the off case writes the switch; the others rely on the value the fixture starts with.
  if (!caso.contingencia) Shared({"update confignf set NFCE_Emitir_em_Contingencia=false", {}});
  // A script may be shorter than the sends it causes: other_error_four_sends lists one step and
  // expects four sends ending in 6, which holds only if the channel goes on failing after its last
  // step.
  canal->Passos.assign(caso.passos.begin(), caso.passos.end());

  const int retorno = emissor->Emitir_NFCe(1, 0);
  EXPECT_EQ(retorno, caso.retorno);
  EXPECT_EQ(emissor->UltimoRetorno.cStat, caso.cStat);
  EXPECT_EQ(canal->Envios, caso.envios);
  if (retorno == 1) {
    EXPECT_EQ(emissor->UltimoRetorno.xMotivo, "NFCe emitida em contingência (Transmitir depois)");
  }
  // Code 6 has two sources. With kCStatLocal the reason is the program's own text, checked here;
  // with cStat 0 an unclassified error used up the retries, and its text is left unchecked.
  if (retorno == 6 && caso.cStat == kCStatLocal) {
    EXPECT_EQ(emissor->UltimoRetorno.xMotivo, "Nota não enviada - Sem comunicação");
  }
  // Only an outcome other than success alerts the operator.
  const auto alertas = Alertas2();
  if (retorno == 0 || retorno == 1) {
    EXPECT_TRUE(alertas.empty());
  } else {
    EXPECT_EQ(alertas, std::vector<std::string>{"A NFCe não foi transmitida !"});
  }
  // The notice panel must be hidden again whatever the outcome, failures included.
  EXPECT_FALSE(emissor->pnaviso.Visivel);
}

// Differs from kOutroErro only in its text: both have status 0 and false as the last value. Yet
// this one leads to contingency and the other to 6, so the choice hangs on the wording of the
// message.
const TPassoEnvio kErroHTTP{0, "", "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: https://x", false};
const TPassoEnvio kOutroErro{0, "", "Falha de leitura da resposta", false};
// The component's time-out, whose text does not say "TimeOut".
const TPassoEnvio kTempo{0, "", "Connection Time Out", true};

// The retry limit counts sends after the first: with 3, an unclassified error is sent 1 + 3 = 4
// times, and with 0 once. Communication failures stop sooner: an HTTP error after two sends, or
// one if no retry is allowed, and a time-out after one. Without internet the count is 0 although a
// {100} step is waiting, so the channel is not even tried.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendLoop,
    ::testing::Values(
        TCasoEnvio{"authorised", {{100}}, 3, true, true, 0, 100, 1},
        TCasoEnvio{"authorised150", {{150, "Autorizado fora de prazo"}}, 3, true, true, 0, 100, 1},
        TCasoEnvio{"authorised124", {{124, "DPEC recebido"}}, 3, true, true, 0, 100, 1},
        TCasoEnvio{"denied", {{110, "Uso Denegado"}}, 3, true, true, 5, 110, 1},
        TCasoEnvio{
            "denied_raised", {{110, "Uso Denegado", "Uso Denegado"}}, 3, true, true, 5, 110, 1},
        TCasoEnvio{"rejected200", {{200, "Rejeição"}}, 3, true, true, 4, 200, 1},
        TCasoEnvio{"rejected999", {{999, "Rejeição", "Rejeição: erro"}}, 3, true, true, 4, 999, 1},
        TCasoEnvio{
            "other_status_retried", {{105, "Em processamento"}, {100}}, 3, true, true, 0, 100, 2},
        TCasoEnvio{"other_error_four_sends", {kOutroErro}, 3, true, true, 6, 0, 4},
        TCasoEnvio{
            "http_error_twice_then_contingency", {kErroHTTP}, 3, true, true, 1, kCStatLocal, 2},
        TCasoEnvio{"timeout_once_then_contingency", {kTempo}, 3, true, true, 1, kCStatLocal, 1},
        TCasoEnvio{
            "timeout_text_once", {{0, "", "TimeOut na conexão"}}, 3, true, true, 1, kCStatLocal, 1},
        TCasoEnvio{"no_retries_one_send", {kOutroErro}, 0, true, true, 6, 0, 1},
        TCasoEnvio{"no_retries_http_contingency", {kErroHTTP}, 0, true, true, 1, kCStatLocal, 1},
        TCasoEnvio{"no_internet_contingency", {{100}}, 3, false, true, 1, kCStatLocal, 0},
        TCasoEnvio{"no_internet_not_sent", {{100}}, 3, false, false, 6, kCStatLocal, 0},
        TCasoEnvio{"timeout_not_sent", {kTempo}, 3, true, false, 6, kCStatLocal, 1}),
    [](const ::testing::TestParamInfo<TCasoEnvio>& info) { return std::string(info.param.nome); });

// The contingency document: emission type 9, the justification, the time
// of entry into contingency and the consumer moved into infCpl.
TEST_F(NfceShopTest, ContingencyDocumentMovesTheConsumerIntoTheNote) {
  Produto({});
  Shared(
      {"insert into cliente (codigo,cnpj,nome,endereco,numero,bairro,cidade,uf,cep,fone,email_nfe) "
       "values"
       "(5,'529.982.247-25','MARIA DA SILVA','RUA A','10','CENTRO','Porto Alegre','RS','90020-000',"
       "'(51) 9999-0000','maria@example.com')",
       {}});
  // The last argument, 5, is the codigo of the customer inserted above; it ties the sale to the
  // consumer whose data must move.
  Venda(1, {TItemNFCe{}}, {TPagamentoNFCe{}}, 5);
  // In homologation the component writes its own consumer name.
  Shared({"update confignf set operacao=1", {}});
  internet = false;
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 1);
  const fiscal::TNFe& nota = emissor->Nota();
  EXPECT_EQ(nota.Ide.tpEmis, fiscal::TBalcTipoEmissao::teOffLine);
  EXPECT_EQ(nota.Ide.xJust, "FALHA NA COMUNICACAO COM A SEFAZ");
  // The time of entry is the fixture's own clock value, so it can be compared with no tolerance
  // for elapsed time.
  EXPECT_DOUBLE_EQ(nota.Ide.dhCont, agora);
  const std::string& cpl = nota.InfAdic.infCpl;
  // The document number is expected without its punctuation: 529.982.247-25 becomes 52998224725.
  const std::string fim = ";52998224725 MARIA DA SILVA;";
  ASSERT_GE(cpl.size(), fim.size());
  // Only the end of infCpl is compared, since other text may come before the consumer.
  EXPECT_EQ(cpl.substr(cpl.size() - fim.size()), fim);
  EXPECT_EQ(nota.Dest.CNPJCPF, "");
  EXPECT_EQ(nota.Dest.xNome, "");
  EXPECT_EQ(nota.Dest.EnderDest.cMun, 0);
  EXPECT_EQ(nota.Dest.EnderDest.CEP, 0);
  const std::string xml = emissor->nfce().NotasFiscais()[0].XMLOriginal();
  EXPECT_NE(xml.find("<tpEmis>9</tpEmis>"), std::string::npos);
  EXPECT_NE(xml.find("<xJust>FALHA NA COMUNICACAO COM A SEFAZ</xJust>"), std::string::npos);
  EXPECT_NE(xml.find("<Signature"), std::string::npos);
  // The key of the contingency note says emission type 9, and so does its
  // QR code, made again for it.
  const std::string chave = emissor->nfce().NotasFiscais()[0].NumID();
  // In the 44-digit key the state (2), year and month (4), CNPJ (14), model (2), series (3) and
  // number (9) take 34 digits, so index 34 is the emission type.
  EXPECT_EQ(chave.substr(34, 1), "9");
  const auto qr = xml.find("<qrCode>");
  ASSERT_NE(qr, std::string::npos);
  // The search is cut to the qrCode element because the key also stands in the Id of infNFe;
  // searching the whole XML would pass even with an old QR code.
  EXPECT_NE(xml.substr(qr, xml.find("</qrCode>") - qr).find(chave), std::string::npos);
}

// The number counter: a counter never set gives 1; asking without
// reserving never changes it.
TEST_F(NfceShopTest, NumberCounterStartsAtOneAndOnlyReservingAdvances) {
  Shared({"update sistema set numero_nfce=null", {}});
  EXPECT_EQ(emissor->Proximo_numero_NFCe(false), 1);
  EXPECT_EQ(Texto("select numero_nfce from sistema"), "");
  // The column holds the last number given out, not the next one: null gives 1, the second
  // reservation gives 2 and stores 2, and a plain query then answers 3 while the column stays at
  // 2.
  EXPECT_EQ(emissor->Proximo_numero_NFCe(true), 1);
  EXPECT_EQ(emissor->Proximo_numero_NFCe(true), 2);
  EXPECT_EQ(emissor->Proximo_numero_NFCe(false), 3);
  EXPECT_EQ(Texto("select numero_nfce from sistema"), "2");
}

// Generation or validation errors are reported with codes 2 and 3 and
// nothing is recorded or sent.
TEST_F(NfceShopTest, AnItemMissingFromTheRegisterStopsTheEmissionBeforeAnything) {
  Produto({});
  // Code 77 is never registered; the payment of 20 covers both items, so the missing product is
  // the only thing wrong with the sale.
  Venda(1, {TItemNFCe{}, TItemNFCe{.codigo = 77}}, {TPagamentoNFCe{.liquido = 20}});
  try {
    emissor->Emitir_NFCe(1, 0);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("O produto 77 do item 2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(canal->Envios, 0);
  EXPECT_EQ(Conta("select count(*) from nfce"), 0);
  // The panel must also be hidden when the emission leaves by an exception.
  EXPECT_FALSE(emissor->pnaviso.Visivel);
}

// Unlike the unknown code 77 above, a product with apagado set is still found, so a sale already
// made can be issued.
TEST_F(NfceShopTest, ADeletedProductStillGoesIntoTheNote) {
  Produto({.apagado = true});
  Venda(1, {TItemNFCe{}}, {TPagamentoNFCe{}});
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 0);
  EXPECT_EQ(emissor->Nota().Det.Count(), 1);
  EXPECT_EQ(Conta("select count(*) from nfce1"), 1);
}

TEST_F(NfceShopTest, NoticesFollowTheEmission) {
  VendaSimples();
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 0);
  // The whole history is compared in order and letter for letter, so a notice added, dropped or
  // reworded fails here. One send gives one "Tentativa" line, and saving is announced before it
  // because the pre-send row is written first.
  const std::vector<std::string> esperado = {"PREPARANDO TRANSMISSÂO",
                                             "Montando NFC-e...",
                                             "TRANSMITINDO NFCe 11...",
                                             "Salvando NFCe 11",
                                             "Transmitindo NFCe 11 - Tentativa 1",
                                             "IMPRIMINDO NFCe 11..."};
  EXPECT_EQ(emissor->pnaviso.Historico, esperado);
  EXPECT_EQ(emissor->pnaviso.TamanhoFonte, 52);
}

}  // namespace
}  // namespace app::testing_support
