// The event batch from INI and JSON text: a table of events, each given as
// INI, as JSON and built in code, must generate the same request; then the
// readers' own rules (end markers, the correction-letter switch, decimal
// commas, shared list sections, EPEC values from dest, the batch version)
// and their error messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fiscal/formats/event_readers.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "platform/date_time.h"
#include "platform/time_zone.h"

namespace fiscal {
namespace {

using E = TBalcTipoEvento;

// One key for all events, so a difference between two requests cannot come from it.
const std::string kChave = "35150300822602000124550010009923461099234656";

// One event in three forms that have to mean the same. The texts hold only what is particular to
// the event; Ini, Json and the test body add the common fields.
struct TCaso {
  const char* nome;
  std::string ini;   // the event section's keys and any list sections
  std::string json;  // the detEvento object
  E tipo;
  // Fills the detail part alone; the test sets the fields around it.
  std::function<void(TDetEvento&)> modelo;
};

std::string Ini(const TCaso& c) {
  // The case's own text must come last: its first keys still belong to EVENTO001, and its list
  // sections can then open after them.
  return "[EVENTO]\r\nidLote=7\r\n[EVENTO001]\r\nchNFe=" + kChave +
         "\r\ncOrgao=35\r\nCNPJ=93623057000128\r\ndhEvento=31/05/2024 14:05:09\r\ntpEvento=" +
         TpEventoToStr(c.tipo) + "\r\nnSeqEvento=1\r\n" + c.ini;
}

std::string Json(const TCaso& c) {
  // The same common values as in Ini, but with the batch and sequence numbers as strings and the
  // event time with its offset. A value changed here must change in Ini and in the test body too.
  return "{\"envEvento\":{\"idLote\":\"7\",\"evento\":[{\"versao\":\"1.00\",\"infEvento\":{"
         "\"cOrgao\":35,\"CNPJ\":\"93623057000128\",\"chNFe\":\"" + kChave +
         "\",\"dhEvento\":\"2024-05-31T14:05:09-03:00\",\"tpEvento\":\"" +
         TpEventoToStr(c.tipo) + "\",\"nSeqEvento\":\"1\",\"detEvento\":" + c.json + "}}]}}";
}

std::string Gerar(TEventoNFe& lote) {
  // Set on all batches alike before generating, so a version that a reader took or left out does
  // not decide the comparison.
  lote.Versao = "1.00";
  lote.GerarXml();
  return lote.XmlEnvio;
}

// The time zone detection mode is shared by the whole process. The fixture sets one mode for each
// test and puts the former one back, so other tests are not affected.
class EventReaders : public ::testing::Test {
 protected:
  // The old mode is saved in the initialiser, before the body overwrites it.
  EventReaders() : antes_(platform::TimeZoneConfPadrao().ModoDeteccao) {
    platform::TimeZoneConfPadrao().ModoDeteccao = platform::TTimeZoneModoDeteccao::tzUF;
  }
  // Runs even when an ASSERT leaves the test early.
  ~EventReaders() override { platform::TimeZoneConfPadrao().ModoDeteccao = antes_; }

 private:
  platform::TTimeZoneModoDeteccao antes_;
};

TEST_F(EventReaders, IniJsonAndModelGiveTheSameRequest) {
  // The strings are written to differ in form where the readers must not care: decimal comma or
  // point, local or ISO dates, flat sections or nested objects.
  const TCaso casos[] = {
      {"cancellation", "nProt=135240000000001\r\nxJust=Erro na digitacao do valor\r\n",
       R"({"nProt":"135240000000001","xJust":"Erro na digitacao do valor"})", E::teCancelamento,
       [](TDetEvento& d) {
         d.nProt = "135240000000001";
         d.xJust = "Erro na digitacao do valor";
       }},
      {"correction letter", "xCorrecao=Endereco de entrega corrigido\r\n",
       R"({"xCorrecao":"Endereco de entrega corrigido"})", E::teCCe,
       [](TDetEvento& d) {
         d.xCorrecao = "Endereco de entrega corrigido";
         d.SetxCondUso("");
       }},
      {"extension request",
       "nProt=135240000000001\r\n[itemPedido001]\r\nnumItem=1\r\nqtdeItem=2,5\r\n"
       "[itemPedido002]\r\nnumItem=4\r\nqtdeItem=10\r\n",
       R"({"nProt":"135240000000001","itemPedido":[{"numItem":1,"qtdeItem":2.5},)"
       R"({"numItem":4,"qtdeItem":10}]})",
       E::tePedProrrog1,
       [](TDetEvento& d) {
         // The INI gives the list as numbered sections and the JSON as an array; their order must
         // be kept. The quantity 2,5 in one and 2.5 in the other have to become the same Currency.
         d.nProt = "135240000000001";
         auto& a = d.itemPedido.New();
         a.numItem = 1;
         a.qtdeItem = platform::Currency::parse("2.5");
         auto& b = d.itemPedido.New();
         b.numItem = 4;
         b.qtdeItem = platform::Currency::parse("10");
       }},
      {"delivery proof",
       "cOrgaoAutor=35\r\nverAplic=APP1\r\ndhEntrega=30/05/2024 10:00:00\r\nnDoc=12345678909\r\n"
       "xNome=Fulano de Tal\r\nlatGPS=-23.5505\r\nlongGPS=-46,6333\r\nhashComprovante="
       "0123456789012345678901234567\r\ndhHashComprovante=30/05/2024 10:01:00\r\n",
       R"({"cOrgaoAutor":35,"tpAutor":"1","verAplic":"APP1","dhEntrega":"2024-05-30T10:00:00",)"
       R"("nDoc":"12345678909","xNome":"Fulano de Tal","latGPS":-23.5505,"longGPS":-46.6333,)"
       R"("hashComprovante":"0123456789012345678901234567",)"
       R"("dhHashComprovante":"2024-05-30T10:01:00"})",
       E::teComprEntregaNFe,
       [](TDetEvento& d) {
         // Only the JSON names tpAutor for this event. The INI and the model leave it out, and the
         // requests must still agree.
         d.cOrgaoAutor = 35;
         d.verAplic = "APP1";
         d.dhEntrega = platform::EncodeDateTime(2024, 5, 30, 10, 0, 0, 0);
         d.nDoc = "12345678909";
         d.xNome = "Fulano de Tal";
         // In the INI the latitude is written with a point and the longitude with a comma, so both
         // separators have to be read.
         d.latGPS = -23.5505;
         d.longGPS = -46.6333;
         d.hashComprovante = "0123456789012345678901234567";
         d.dhHashComprovante = platform::EncodeDateTime(2024, 5, 30, 10, 1, 0, 0);
       }},
      {"financial reconciliation",
       "verAplic=APP1\r\n[detPag001]\r\nvPag=42,50\r\ntPag=17\r\ndPag=30/05/2024\r\n",
       R"({"verAplic":"APP1","detPag":[{"vPag":42.5,"tPag":"17","dPag":"2024-05-30"}]})",
       E::teConcFinanceira,
       [](TDetEvento& d) {
         d.verAplic = "APP1";
         auto& p = d.detPag.New();
         // Neither text gives a payment indicator, so the model has to say outright that there is
         // none.
         p.indPag = TdocIndicadorPagamento::ipNenhum;
         p.vPag = platform::Currency::parse("42.50");
         bool ok = false;
         p.tPag = StrToFormaPagamento(ok, "17");
         p.dPag = platform::EncodeDate(2024, 5, 30);
       }},
      {"personal consumption",
       "cOrgaoAutor=35\r\ntpAutor=2\r\nverAplic=APP1\r\n[gConsumo001]\r\nnItem=1\r\nvIBS=1,5\r\n"
       "vCBS=2\r\n[gControleEstoque001]\r\nqConsumo=3\r\nuConsumo=UN\r\n[DFeReferenciado001]\r\n"
       "nItem=7\r\nchaveAcesso=" + kChave + "\r\n",
       R"({"cOrgaoAutor":35,"tpAutor":"2","verAplic":"APP1","gConsumo":[{"nItem":1,"vIBS":1.5,)"
       R"("vCBS":2,"gControleEstoque":{"qConsumo":3,"uConsumo":"UN"},"DFeReferenciado":)"
       R"({"nItem":7,"chaveAcesso":")" + kChave + R"("}}]})",
       E::teDestItemConsPessoal,
       [](TDetEvento& d) {
         d.cOrgaoAutor = 35;
         d.tpAutor = TdocTipoAutor::taEmpresaDestinataria;
         d.verAplic = "APP1";
         auto& g = d.gConsumo.New();
         g.nItem = 1;
         g.vIBS = 1.5;
         g.vCBS = 2;
         // In the INI the stock control and the referenced document are sections of their own,
         // tied to gConsumo001 by the number 001; in the JSON they are nested inside the item.
         g.gControleEstoque.qConsumo = 3;
         g.gControleEstoque.uConsumo = "UN";
         g.DFeReferenciado.nItem = 7;
         g.DFeReferenciado.chaveAcesso = kChave;
       }},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    TEventoNFe por_ini;
    // A failed read ends the whole test, as there would be nothing to compare. The trace above
    // names the case.
    ASSERT_TRUE(LerEventoFromIni(por_ini, Ini(c)));
    TEventoNFe por_json;
    ASSERT_TRUE(LerEventoFromJSON(por_json, Json(c)));

    // Built by hand from the values that Ini and Json write, without either reader, so an error
    // common to both readers still shows.
    TEventoNFe modelo;
    modelo.idLote = 7;
    TInfEvento& e = modelo.Evento.New().InfEvento;
    e.SetcOrgao(35);
    e.CNPJ = "93623057000128";
    e.chNFe = kChave;
    e.dhEvento = platform::EncodeDateTime(2024, 5, 31, 14, 5, 9, 0);
    e.tpEvento = c.tipo;
    e.nSeqEvento = 1;
    c.modelo(e.detEvento);

    // Whole requests are compared, not fields, so a value that is read but put in the wrong place
    // is found as well.
    const std::string esperado = Gerar(modelo);
    EXPECT_EQ(Gerar(por_ini), esperado);
    EXPECT_EQ(Gerar(por_json), esperado);
    EXPECT_EQ(por_ini.Evento.Items(0).InfEvento.versaoEvento, "1.00");
  }
}

TEST_F(EventReaders, IniRules) {
  TEventoNFe lote;
  // An event left from before shows that reading replaces the list instead of adding to it.
  lote.Evento.New();
  // The end marker in the key stops the list at its first section. That is still a successful
  // read, and the batch number is kept.
  EXPECT_TRUE(LerEventoFromIni(lote, "[EVENTO]\r\nidLote=3\r\n[EVENTO001]\r\nchNFe=FIM\r\n"));
  EXPECT_EQ(lote.Evento.Count(), 0);
  EXPECT_EQ(lote.idLote, 3);

  // The last argument turns on the correction-letter reading: the batch number comes from the CCE
  // section, and the event becomes a correction letter although its tpEvento is 110111, the
  // cancellation code.
  ASSERT_TRUE(LerEventoFromIni(lote,
                               "[CCE]\r\nidLote=9\r\n[EVENTO001]\r\nchNFe=" + kChave +
                                   "\r\ntpEvento=110111\r\nxCorrecao=Texto da correcao\r\n",
                               true));
  EXPECT_EQ(lote.idLote, 9);
  EXPECT_EQ(lote.Evento.Items(0).InfEvento.tpEvento, E::teCCe);
  EXPECT_EQ(lote.Evento.Items(0).InfEvento.detEvento.xCorrecao, "Texto da correcao");
  // The text gives no sequence number, and 1 is assumed.
  EXPECT_EQ(lote.Evento.Items(0).InfEvento.nSeqEvento, 1);

  // Two extension requests read the same list sections.
  const std::string dois =
      "[EVENTO001]\r\nchNFe=" + kChave + "\r\ntpEvento=111500\r\n[EVENTO002]\r\nchNFe=" + kChave +
      "\r\ntpEvento=111500\r\n[itemPedido001]\r\nnumItem=2\r\nqtdeItem=1,5\r\n[itemPedido002]\r\n"
      "qtdeItem=FIM\r\n";
  ASSERT_TRUE(LerEventoFromIni(lote, dois));
  ASSERT_EQ(lote.Evento.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TitemPedidoCollection& itens = lote.Evento.Items(i).InfEvento.detEvento.itemPedido;
    // The marker in qtdeItem ends the list at the second section, so each event has one item,
    // although that section lacks numItem too.
    ASSERT_EQ(itens.Count(), 1);
    EXPECT_EQ(itens.Items(0).qtdeItem, platform::Currency::parse("1.5"));
  }

  // EPEC recipients come from the shared DEST section.
  ASSERT_TRUE(LerEventoFromIni(lote, "[EVENTO001]\r\nchNFe=" + kChave +
                                         "\r\ntpEvento=110140\r\nvNF=1.234,56\r\n[DEST]\r\n"
                                         "DestUF=RJ\r\nDestCNPJCPF=12345678909\r\n"));
  // This refers into the batch and holds only until the next read into it.
  const TDetEvento& epec = lote.Evento.Items(0).InfEvento.detEvento;
  EXPECT_EQ(epec.dest.UF, "RJ");
  // In 1.234,56 the point separates thousands and the comma the decimals.
  EXPECT_EQ(epec.vNF, platform::Currency::parse("1234.56"));
  // The text does not give the operation type, and outgoing is the default.
  EXPECT_EQ(epec.tpNF, TTipoNFe::tnSaida);
}

TEST_F(EventReaders, JsonRules) {
  TEventoNFe lote;
  // The first event carries its amounts inside dest, with a vNF of 0 outside it. The other two
  // have no detEvento at all.
  const std::string epec =
      R"({"envEvento":{"idLote":"x","evento":[{"versao":"1.00","infEvento":{"chNFe":")" +
      kChave + R"(","tpEvento":"110140","detEvento":{"vNF":0,"dest":{"UF":"RJ","vNF":100.5,)"
               R"("vICMS":12,"vST":1}}}},{"versao":"1.00","infEvento":{"chNFe":")" +
      kChave + R"(","tpEvento":"110111"}},{"versao":"","infEvento":{"chNFe":")" + kChave +
      R"(","tpEvento":"110111"}}]}})";
  ASSERT_TRUE(LerEventoFromJSON(lote, epec));
  // A batch number that is not numeric reads as 0 and does not stop the read.
  EXPECT_EQ(lote.idLote, 0);
  // Events without a detail object are still added.
  EXPECT_EQ(lote.Evento.Count(), 3);
  EXPECT_EQ(lote.Versao, "");
  const TDetEvento& d = lote.Evento.Items(0).InfEvento.detEvento;
  // The 100.5 in dest replaces the 0 given one level above.
  EXPECT_EQ(d.vNF, platform::Currency::parse("100.5"));
  EXPECT_EQ(d.vICMS, platform::Currency::parse("12"));
  EXPECT_EQ(d.vST, platform::Currency::parse("1"));
}

TEST_F(EventReaders, Errors) {
  // The messages are compared in full, so changing the wording of an error means changing it here.
  struct TErro {
    std::function<void()> ler;
    std::string mensagem;
  };
  TEventoNFe lote;
  // The first cases part the kinds of input: text with no section is not INI, a bare path is taken
  // as a file to open, text with no brace is not JSON, and an object cut off is JSON that fails to
  // parse. The next two drop one required key at a time.
  const TErro erros[] = {
      {[&] { LerEventoFromIni(lote, "idLote=1\r\nchNFe=2"); }, "String INI informada não é válida."},
      {[&] { LerEventoFromIni(lote, "/nao/existe/eventos.ini"); },
       "Arquivo: /nao/existe/eventos.ini não encontrado."},
      {[&] { LerEventoFromJSON(lote, "idLote"); }, "String JSON informada não é válida"},
      {[&] { LerEventoFromJSON(lote, "{\"envEvento\":"); }, "Objeto JSON incorreto ou inválido"},
      {[&] { LerEventoFromJSON(lote, "{\"outro\":{}}"); },
       "Objeto JSON incorreto. Chave \"envEvento\" não encontrada"},
      {[&] { LerEventoFromJSON(lote, "{\"envEvento\":{\"idLote\":1}}"); },
       "Objeto JSON incorreto. Chave \"evento\" não encontrada"},
      {[&] {
         // The INI is well formed here; the fault lies in a value outside the enumeration, and the
         // message must name both type and value.
         LerEventoFromIni(lote, "[EVENTO001]\r\nchNFe=" + kChave +
                                    "\r\ntpEvento=211128\r\ntpAutor=7\r\n");
       },
       "Valor string inválido para TdocTipoAutor: 7"},
  };
  for (const TErro& e : erros) {
    try {
      e.ler();
      // Reached only when nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "no error: " << e.mensagem;
    } catch (const EBalcDFeException& erro) {
      EXPECT_EQ(erro.what(), e.mensagem);
    }
  }
}

}  // namespace
}  // namespace fiscal
