// Settling NFC-e rows against a scripted authority: the status query as a
// transition table with its exception path, the settling of one row, the
// sweep's filter, cancellation, voiding by the authority's message and the
// gap filler with its bound.
#include <filesystem>

#include "app/core/base/system_routines.h"
#include "app/emission/nfce_after/after_nfce_link.h"
#include "app/emission/nfce_after/nfce_pending.h"
#include "fiscal/services/balc_nfe.h"
#include "tests/app/emission/nfce/nfce_shop.h"
#include "tests/app/emission/nfce_after/authority_script.h"

namespace app::testing_support {
namespace {

// Drives TPosEmissaoNFCe over rows of the test database while a script plays the authority. A test
// typically seeds rows through NotaPendente or Nfce, queues answers, calls a method of pos and
// then compares columns, recorded requests and alerts. Two scripts are in play: canal answers the
// issue of a note, autoridade answers queries, cancellation events and voidings. Alerts raised
// while seeding are hidden by the mark that NotaPendente sets at its end.
class NfcePendente : public NfceShopTest {
 protected:
  void SetUp() override {
    NfceShopTest::SetUp();
    // Set to 1 for the whole fixture; the two tests that expect recorded sales to be issued put it
    // back to 0 first.
    Local({"update path set NFCE_Fiscal_NaoFiscal=1", {}});
    autoridade = std::make_shared<TAutoridadeRoteiro>();
    // Agora captures the fixture and reads agora at each call, not a time copied here. The script
    // is shared, so a test can queue new answers while pos uses the same object.
    pos = std::make_unique<TPosEmissaoNFCe>(
        *Data, *Automacao, *principal, *emissor,
        TOpcoesPosEmissao{.Agora = [this] { return agora; }, .Canal = autoridade, .Imprimir = {}});
  }
  // A note of sale `venda` sent and denied: its row keeps the pre-send XML
  // and is not transmitted. Its internal key.
  int NotaPendente(int venda = 1) {
    // Lets one test seed several notes: the product is created once, the sale each time.
    if (Conta("select count(*) from produtos where codigo=1") == 0) Produto({});
    Venda(venda, {TItemNFCe{}}, {TPagamentoNFCe{}});
    // Replaces the channel's steps and does not restore them, so a test that later needs an
    // accepted issue must set them itself. The denial makes the issue return 5.
    canal->Passos = {{110, "Uso Denegado"}};
    EXPECT_EQ(emissor->Emitir_NFCe(venda, 0), 5);
    // Overwritten at each call: after two notes it holds the key of the second.
    chave = emissor->nfce().NotasFiscais()[0].NumID();
    Marcar();
    return std::stoi(
        Texto("select numero from nfce where NFCE_Numero_da_Venda=" + std::to_string(venda)));
  }
  // Returns the columns joined by "|", with True, False or null as text. When the key matches no
  // row or several, the count comes back instead, so the comparison fails with "rows: 0" and not
  // with a crash.
  std::string Linha(int numero, const std::string& colunas) {
    const auto l = LinhasNFCe(
        *Data, "select " + colunas + " from nfce where numero=" + std::to_string(numero));
    return l.size() == 1 ? l.front() : "rows: " + std::to_string(l.size());
  }
  // Inserts a transmitted row directly, without a sale or XML. The key is nnf + 1000 * serie, so
  // number 40 of series 2 gets 2040 and number 50 of series 3 gets 3050; numbers below 1000 cannot
  // collide between series. The date is spliced into the SQL and has to be a plain literal.
  static void Nfce(int nnf, int serie = 1, const std::string& data = "2026-03-10") {
    Shared(
        {"insert into nfce(numero,nfce_numero,serie,nfce_data_emissao,NFCe_Transmitida) "
         "values(:n,:nnf,:s,'" +
             data + "',true)",
         {{"n", std::int64_t{nnf + 1000 * serie}},
          {"nnf", std::int64_t{nnf}},
          {"s", std::int64_t{serie}}}});
  }
  // The texts of the alerts shown since the last mark, in order.
  std::vector<std::string> Avisos() const {
    std::vector<std::string> textos;
    const auto& todos = dialogs.Shown();
    // Starts at the mark and skips other forms, so dialogs that are not alerts do not disturb the
    // expected list.
    for (std::size_t i = marca; i < todos.size(); ++i)
      if (todos[i].Form == kFormAlerta || todos[i].Form == kFormAlerta2)
        textos.push_back(todos[i].Text(0));
    return textos;
  }
  // Remembers a position and clears nothing, so the dialog history stays whole.
  void Marcar() { marca = dialogs.Shown().size(); }
  std::filesystem::path PastaXml() const {
    return std::filesystem::path(Data->DatabaseFolderInUse()) / "xml" / "nfce";
  }

  std::shared_ptr<TAutoridadeRoteiro> autoridade;
  std::unique_ptr<TPosEmissaoNFCe> pos;
  // Access key of the latest note, needed to build expected names such as "canc-" + chave +
  // ".xml".
  std::string chave;
  std::size_t marca = 0;
};

TEST_F(NfcePendente, StatusQueryRepairsTheRowByAnswer) {
  const std::string resposta = "43260306157250000116650010000000111000000115";
  struct TCaso {
    int cStat;
    // Values in the order of the select below. With 101 the row becomes transmitted and cancelled
    // and gets the protocol, but no XML name; with 217 both flags are false and the protocol stays
    // null; with 539 the transmitted flag is false and the other five columns are null.
    std::string esperado;
  } casos[] = {
      {100, "True|False|False|143260000009999|" + resposta + ".xml|True"},
      {101, "True|True|null|143260000009999|null|null"},
      {217, "False|False|null|null|null|null"},
      {539, "False|null|null|null|null|null"},
  };
  for (const auto& caso : casos) {
    // Runs again for each case, on top of the run the framework already made, so that sale 1, its
    // row and the script start afresh. The fixture therefore has to bear repeated set-up without a
    // tear-down between.
    SetUp();
    const int numero = NotaPendente();
    autoridade->Consultas = {{{caso.cStat, "motivo", resposta, "143260000009999"}}};
    // The method hands back the authority's status itself, whatever it did to the row.
    EXPECT_EQ(pos->Consultar_Situacao_NFCe(numero, false, true), caso.cStat);
    EXPECT_EQ(Linha(numero,
                    "NFCe_Transmitida,nfce_cancelada,NFCE_Com_Erro,NFCE_protocolo,"
                    "arquivo_XML_Enviado,NFCe_Nota_Para_Estornar"),
              caso.esperado)
        << caso.cStat;
    if (caso.cStat == 100) {
      EXPECT_TRUE(std::filesystem::exists(PastaXml() / (resposta + ".xml")));
    }
    // 539 is left out because the row's key is not checked for that answer.
    if (caso.cStat != 539) {
      EXPECT_FALSE(
          Texto("select NFCE_Chave from nfce where numero=" + std::to_string(numero)).empty());
    }
    EXPECT_TRUE(Avisos().empty()) << "silent when not interactive";
  }
}

TEST_F(NfcePendente, StatusQueryExceptionPathUsesOnlyThisCallsStatus) {
  const int numero = NotaPendente();
  // An earlier call left 100 in the service; this one fails without an
  // answer: nothing is repaired from the old status.
  autoridade->Consultas = {{{100, "Autorizado", "", "1"}}};
  ASSERT_EQ(pos->Consultar_Situacao_NFCe(numero, false, false), 100);
  // Undoes what the first answer wrote; otherwise the later check could not tell an untouched row
  // from one repaired out of the old 100.
  Shared({"update nfce set NFCe_Transmitida=false,NFCE_protocolo=null where numero=:n",
          {{"n", std::int64_t{numero}}}});
  autoridade->Consultas = {{{0, "", "", ""}, "Falha de conexão"}};
  // 999 is the result when the failure leaves no status to act on; a row without XML gives the
  // same value.
  EXPECT_EQ(pos->Consultar_Situacao_NFCe(numero, true, false), 999);
  EXPECT_EQ(Linha(numero, "NFCe_Transmitida,NFCE_protocolo"), "False|null");
  // The operator sees the method's own text, not that of the exception.
  EXPECT_EQ(Avisos(), std::vector<std::string>{"Ocorreu dificuldade na consulta !"});
  // A failure whose answer held 101 marks the row cancelled.
  autoridade->Consultas = {{{101, "Cancelada", "", "777"}, "Falha ao ler a resposta"}};
  // The script retains the 101 before it throws, so the call fails and the status is still found.
  EXPECT_EQ(pos->Consultar_Situacao_NFCe(numero, false, false), 101);
  EXPECT_EQ(Linha(numero, "nfce_cancelada,NFCE_protocolo"), "True|777");
}

TEST_F(NfcePendente, StatusQueryWithoutXmlAndInteractiveMessages) {
  const int numero = NotaPendente();
  Shared({"insert into nfce(numero,nfce_numero,serie) values(77,5,1)", {}});
  EXPECT_EQ(pos->Consultar_Situacao_NFCe(77, true, false), 999);
  // The row without XML is turned away before the authority is asked.
  EXPECT_EQ(autoridade->TotalConsultas, 0);
  autoridade->Consultas = {{{217, "NF-e nao consta na base de dados da SEFAZ", "", ""}}};
  // The alert joins the authority's text and its code, giving "... SEFAZ Cod.217".
  pos->Consultar_Situacao_NFCe(numero, true, false);
  EXPECT_EQ(Avisos(),
            (std::vector<std::string>{"A NFCe não possui um xml válido !",
                                      "NF-e nao consta na base de dados da SEFAZ Cod.217"}));
  // A row's file name is never a path out of the folder.
  Shared({"update nfce set arquivo_XML_Antes_de_Enviar='../../segredo.xml' where numero=:n",
          {{"n", std::int64_t{numero}}}});
  EXPECT_THROW(pos->Consultar_Situacao_NFCe(numero, false, false), std::exception);
}

TEST_F(NfcePendente, SweepFilterCoversFiveDays) {
  // Both ends are included: 26, 27 and 28 February, then 1 and 2 March make five days. The hour is
  // dropped, and the comparison is of the exact SQL text, spacing included.
  EXPECT_EQ(TPosEmissaoNFCe::Filtro_Pendencias(platform::EncodeDateTime(2026, 3, 2, 9, 0, 0, 0)),
            "nfce_data_emissao>='2026-02-26'and nfce_data_emissao<='2026-03-02'");
}

TEST_F(NfcePendente, SettlingCancelsOnlyANoteWhoseSaleIsGone) {
  Shared({"update confignf set NFCE_Motivo_Cancelamento='VENDA NAO CONCLUIDA NO CAIXA'", {}});
  // The sale exists: the authorised note is recorded and kept.
  const int numero = NotaPendente(1);
  // One queued answer serves both queries, because the last step repeats.
  autoridade->Consultas = {{{100, "Autorizado", chave, "555"}}};
  pos->Processar_Pendencia_NFCe(numero, false);
  EXPECT_EQ(Linha(numero, "NFCe_Transmitida,nfce_cancelada"), "True|False");
  EXPECT_EQ(autoridade->TotalConsultas, 2) << "the query, then the final one";
  EXPECT_TRUE(autoridade->Justificativas.empty());
  // The sale is gone: the note is cancelled with the configured motive.
  Shared({"update nfce set NFCe_Transmitida=false where numero=:n", {{"n", std::int64_t{numero}}}});
  Shared({"delete from cupom where numero=1", {}});
  // The first answer finds the note authorised, the event in between gets the script's default
  // 135, and the second answer confirms the cancellation.
  autoridade->Consultas = {{{100, "Autorizado", chave, "555"}},
                           {{101, "Cancelamento homologado", chave, "556"}}};
  pos->Processar_Pendencia_NFCe(numero, false);
  EXPECT_EQ(autoridade->Justificativas, std::vector<std::string>{"VENDA NAO CONCLUIDA NO CAIXA"});
  EXPECT_EQ(Linha(numero, "nfce_cancelada,arquivo_XML_Cancelamento"),
            "True|canc-" + chave + ".xml");
  EXPECT_TRUE(std::filesystem::exists(PastaXml() / ("canc-" + chave + ".xml")));
  // A settled row is left alone.
  const int consultas = autoridade->TotalConsultas;
  pos->Processar_Pendencia_NFCe(numero, false);
  EXPECT_EQ(autoridade->TotalConsultas, consultas);
}

TEST_F(NfcePendente, SettlingVoidsANumberUnknownToTheAuthority) {
  const int numero = NotaPendente(1);
  autoridade->Consultas = {{{217, "Nao consta", "", ""}}};
  pos->Processar_Pendencia_NFCe(numero, false);
  // 11 is the note's own number, which differs from the internal key passed in.
  EXPECT_EQ(autoridade->NumerosInutilizados(), std::vector<int>{11});
  EXPECT_EQ(autoridade->Pedidos[0].Justificativa, "FALHA NO GERENCIAMENTO DA SEQUENCIA");
  // Digits alone, without the punctuation used on screen.
  EXPECT_EQ(autoridade->Pedidos[0].CNPJ, "06157250000116");
  // The pending row itself becomes the record of the voided number: its product total drops to 0,
  // its customer becomes 1 and the XML name is stored.
  EXPECT_EQ(Linha(numero,
                  "NFCE_Numero_Inutilizado,NFCe_Transmitida,total_vl_prod,"
                  "destinatario_codigo,arquivo_XML_Inutilizacao"),
            "True|False|0|1|inut-nfce-11.xml");
  // Still one row, so the voiding updated it and inserted none beside it.
  EXPECT_EQ(Conta("select count(*) from nfce"), 1);
  EXPECT_TRUE(std::filesystem::exists(PastaXml() / "inut-nfce-11.xml"));
  // A row in error is never processed again.
  const int outra = NotaPendente(2);
  // The row is otherwise like the one just voided; the error flag alone keeps it from being
  // queried.
  Shared({"update nfce set NFCE_Com_Erro=true where numero=:n", {{"n", std::int64_t{outra}}}});
  const int consultas = autoridade->TotalConsultas;
  pos->Processar_Pendencia_NFCe(outra, false);
  EXPECT_EQ(autoridade->TotalConsultas, consultas);
}

TEST_F(NfcePendente, CancellationByAnswer) {
  VendaSimples(1);
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 0);
  // This test issues an accepted note itself and so bypasses NotaPendente, which normally sets the
  // key.
  chave = emissor->nfce().NotasFiscais()[0].NumID();
  const int numero = std::stoi(Texto("select numero from nfce"));
  // Neither refusal changes the row: both columns stay null, not false, showing that nothing was
  // written.
  for (int cstat : {573, 501}) {
    autoridade->Eventos = {{cstat, "recusado", ""}};
    EXPECT_FALSE(pos->Cancelar_NFCe(numero, "CANCELAMENTO DE TESTE", false)) << cstat;
    EXPECT_EQ(Linha(numero, "nfce_cancelada,arquivo_XML_Cancelamento"), "null|null");
  }
  // 501 on a transmitted row queries nothing.
  EXPECT_EQ(autoridade->TotalConsultas, 0);
  autoridade->ErroEvento = "Falha de conexão";
  EXPECT_FALSE(pos->Cancelar_NFCe(numero, "CANCELAMENTO DE TESTE", true));
  // With the call failed there is no answer to show, so the alert carries status 0 and no text.
  EXPECT_EQ(Avisos().back(), "0 ");
  // ErroEvento wins over the queued events, so it has to be emptied before the next answer can be
  // reached.
  autoridade->ErroEvento.clear();
  // 155 counts as a cancellation just as the default 135 does.
  autoridade->Eventos = {{155, "Cancelamento fora de prazo", "<procEventoNFe>155</procEventoNFe>"}};
  EXPECT_TRUE(pos->Cancelar_NFCe(numero, "CANCELAMENTO DE TESTE", false));
  // 53 characters, whole.
  EXPECT_EQ(Linha(numero, "nfce_cancelada,arquivo_XML_Cancelamento"),
            "True|canc-" + chave + ".xml");
  // The file holds the XML of the answer as received.
  EXPECT_EQ(TEmissorNFCeArquivo(PastaXml() / ("canc-" + chave + ".xml")),
            "<procEventoNFe>155</procEventoNFe>");
  // The reference points into the emitter's own event list, so it is read here, before another
  // cancellation is attempted.
  const auto& evento = emissor->nfce().EventoNFe()->Evento.Items(0).InfEvento;
  EXPECT_EQ(evento.chNFe, chave);
  EXPECT_EQ(evento.nSeqEvento, 1);
  EXPECT_EQ(evento.tpEvento, fiscal::TBalcTipoEvento::teCancelamento);
  // The protocol of the authorisation must travel with the event.
  EXPECT_FALSE(evento.detEvento.nProt.empty());
  // Without an authorised XML nothing is sent.
  Shared({"insert into nfce(numero,nfce_numero,serie) values(78,6,1)", {}});
  // The alert appears because the last argument is true; the result is false either way.
  EXPECT_FALSE(pos->Cancelar_NFCe(78, "CANCELAMENTO DE TESTE", true));
  EXPECT_EQ(Avisos().back(), "Não existe um XML válido para efetuar a operação !!");
}

TEST_F(NfcePendente, AutomaticVoidingByTheAuthoritysMessage) {
  // Already voided: recorded all the same, on the row of that number and
  // series only.
  Nfce(40, 2);
  // Leaves the series 2 row untransmitted as well, so only its series tells it apart from the
  // number being voided.
  Shared({"update nfce set NFCe_Transmitida=false where nfce_numero=40", {}});
  // The text fills the step's erro, so the call raises with it while the script retains status
  // 241.
  autoridade->Inutilizacoes = {{241, "Rejeicao: Numero de NF-e inutilizada na Base de dados"}};
  EXPECT_TRUE(pos->Inutilizar_Numero_NFCe(40));
  // No row of series 1 existed before, so the voiding created it; series 2 is untouched.
  EXPECT_EQ(LinhasNFCe(*Data,
                       "select serie,NFCE_Numero_Inutilizado from nfce where nfce_numero=40 "
                       "order by serie"),
            (std::vector<std::string>{"1|True", "2|null"}));
  // A number already used: the row is marked in error.
  autoridade->Inutilizacoes = {{206, "Rejeicao: Um numero da faixa ja foi utilizado"}};
  // Acts on the series 1 row that the previous step created.
  EXPECT_FALSE(pos->Inutilizar_Numero_NFCe(40));
  EXPECT_EQ(LinhasNFCe(*Data,
                       "select serie,NFCE_Com_Erro from nfce where nfce_numero=40 "
                       "order by serie"),
            (std::vector<std::string>{"1|True", "2|null"}));
  // Anything else: false, silent, nothing recorded.
  autoridade->Inutilizacoes = {{999, "Rejeicao: Falha no schema"}};
  EXPECT_FALSE(pos->Inutilizar_Numero_NFCe(41));
  EXPECT_EQ(Conta("select count(*) from nfce where nfce_numero=41"), 0);
  // Covers the three calls above, the failed ones included.
  EXPECT_TRUE(Avisos().empty());
}

TEST_F(NfcePendente, GapsVoidOnlyTheMissingNumbersUpToTheBound) {
  for (int n : {101, 102, 105}) Nfce(n);
  pos->Processar_Vacancias_NFCe(101, 105);
  // Of 101 to 105, the rows 101, 102 and 105 exist, which leaves 103 and 104.
  EXPECT_EQ(autoridade->NumerosInutilizados(), (std::vector<int>{103, 104}));
  // A single row voids nothing; a gap of hundreds is left to the manager.
  autoridade->Pedidos.clear();
  pos->Processar_Vacancias_NFCe(105, 105);
  Nfce(106);
  Nfce(900);
  // Between 106 and 900 there are 793 missing numbers, 107 to 899, which is past the bound.
  pos->Processar_Vacancias_NFCe(101, 900);
  EXPECT_TRUE(autoridade->NumerosInutilizados().empty());
  EXPECT_EQ(principal->NFCe_Titulo, "PDV NFC-e - Vendas");
}

TEST_F(NfcePendente, SeriesVoidingUpdatesTheRowOfThatNumberAndSeries) {
  Nfce(50, 3);
  Shared({"update nfce set NFCe_Transmitida=false where nfce_numero=50", {}});
  // The series comes first and the number second, unlike the automatic voiding, which takes the
  // number alone.
  EXPECT_TRUE(pos->Inutilizar_NFCe(3, 50, "NUMERACAO PULADA PELO SISTEMA"));
  EXPECT_EQ(LinhasNFCe(*Data,
                       "select serie,NFCE_Numero_Inutilizado,arquivo_XML_Inutilizacao "
                       "from nfce where nfce_numero=50"),
            std::vector<std::string>{"3|True|inut-nfce-50.xml"});
  // Raised as an exception, yet a request that already exists counts as done, and the missing row
  // for number 51 is inserted.
  autoridade->Inutilizacoes = {{563, "Rejeicao: ja existe pedido de inutilizacao"}};
  EXPECT_TRUE(pos->Inutilizar_NFCe(3, 51, "NUMERACAO PULADA PELO SISTEMA"));
  EXPECT_EQ(Conta("select count(*) from nfce where nfce_numero=51 and serie=3"), 1);
  autoridade->Inutilizacoes = {{215, "Rejeicao: Falha no schema XML"}};
  EXPECT_FALSE(pos->Inutilizar_NFCe(3, 52, "NUMERACAO PULADA PELO SISTEMA"));
  // A failure that is not recognised shows a fixed text in place of the authority's.
  EXPECT_EQ(Avisos().back(), "Problemas na execução da inutilizacao !");
  autoridade->Inutilizacoes = {{241, ""}};
  EXPECT_FALSE(pos->Inutilizar_NFCe(3, 53, "NUMERACAO PULADA PELO SISTEMA"));
  // The words after the status are the script's fixed text, which does not change with cStat.
  EXPECT_EQ(Avisos().back(), "241 - Inutilizacao de numero homologado");
}

}  // namespace
}  // namespace app::testing_support

namespace app::testing_support {
namespace {

TEST_F(NfcePendente, SweepSettlesRowsAndGapsOfFiveDays) {
  Shared({"update confignf set NFCE_Motivo_Cancelamento='VENDA NAO CONCLUIDA NO CAIXA'", {}});
  const int mantida = NotaPendente(1);    // number 11, its sale exists
  const int cancelada = NotaPendente(2);  // number 12, its sale will be gone
  Shared({"delete from cupom where numero=2", {}});
  // Note 12 and this row leave 13 missing, a gap of one; from 14 to 500 the gap is 485 numbers.
  Nfce(14);
  Nfce(500);
  Nfce(13, 1, "2026-03-01");  // outside the five days: not a bound
  Shared({"delete from nfce where nfce_numero=13", {}});
  // Each row uses two answers, the query and the final one. Note 11 takes the first pair; note 12
  // takes the second, whose last answer shows the cancellation done. A change in the number of
  // queries would shift every later answer.
  autoridade->Consultas = {{{100, "Autorizado", "", "1"}},
                           {{100, "Autorizado", "", "1"}},
                           {{100, "Autorizado", "", "2"}},
                           {{101, "Cancelada", "", "2"}}};
  pos->Processar_Pendencias_NFCe();
  EXPECT_EQ(Linha(mantida, "NFCe_Transmitida,nfce_cancelada"), "True|False");
  // Settling also flags the sale, so it is not taken for one still without a note.
  EXPECT_EQ(Texto("select tem_nfce from cupom where numero=1"), "True");
  EXPECT_EQ(Linha(cancelada, "NFCe_Transmitida,nfce_cancelada"), "True|True");
  EXPECT_EQ(autoridade->Justificativas.size(), 1u);
  // The gap of one number is voided; the gap of hundreds is left alone.
  EXPECT_EQ(autoridade->NumerosInutilizados(), std::vector<int>{13});
  EXPECT_EQ(Conta("select count(*) from nfce where NFCE_Numero_Inutilizado=true"), 1);
}

TEST_F(NfcePendente, CheckBeforeIssueCancelsTheLastNoteOnlyWhenAsked) {
  const int numero = NotaPendente(1);
  Shared({"delete from cupom where numero=1", {}});
  // With this flag true the check records the authorisation and stops there, although the sale is
  // gone.
  Local({"update path set NFCE_Validar_NFCe_ao_Consultar=true", {}});
  autoridade->Consultas = {{{100, "Autorizado", "", "1"}}};
  EXPECT_EQ(pos->Verificar_Pendencias_NFCe(), 0);
  EXPECT_EQ(Linha(numero, "NFCe_Transmitida,nfce_cancelada"), "True|False");
  EXPECT_TRUE(autoridade->Justificativas.empty());
  // Puts the row back to pending; once transmitted it would be passed over.
  Shared({"update nfce set NFCe_Transmitida=false where numero=:n", {{"n", std::int64_t{numero}}}});
  Local({"update path set NFCE_Validar_NFCe_ao_Consultar=false", {}});
  pos->Verificar_Pendencias_NFCe();
  // The script still answers 100 to queries, so the cancellation rests on the accepted event.
  EXPECT_EQ(Linha(numero, "nfce_cancelada"), "True");
}

TEST_F(NfcePendente, SalesLeftWithTheirNotePendingAreIssuedOnce) {
  Local({"update path set NFCE_Fiscal_NaoFiscal=0", {}});
  Produto({});
  for (int venda : {1, 2, 3}) Venda(venda, {TItemNFCe{}}, {TPagamentoNFCe{}});
  // Gives the sales to this computer; repeated below for sales 4 and 5, which are created later.
  Shared({"update cupom set terminal=:t", {{"t", NomeDoComputador()}}});
  // Sale 2 already has its note and sale 3 is reversed, so sale 1 alone remains and the count
  // returned is 1.
  Shared({"update cupom set tem_nfce=true where numero=2", {}});
  Shared({"update cupom set venda_estornada=true where numero=3", {}});
  EXPECT_EQ(pos->Emitir_NFCe_Pendentes(), 1);
  EXPECT_EQ(Texto("select tem_nfce from cupom where numero=1"), "True");
  EXPECT_EQ(Conta("select count(*) from nfce where NFCE_Numero_da_Venda=1"), 1);
  EXPECT_EQ(Conta("select count(*) from nfce where NFCE_Numero_da_Venda<>1"), 0);
  // Once: the next run finds nothing.
  EXPECT_EQ(pos->Emitir_NFCe_Pendentes(), 0);
  EXPECT_EQ(Conta("select count(*) from nfce"), 1);
  // The check before the issue of sale 4 issues the others, never sale 4.
  Venda(4, {TItemNFCe{}}, {TPagamentoNFCe{}});
  Venda(5, {TItemNFCe{}}, {TPagamentoNFCe{}});
  Shared({"update cupom set terminal=:t", {{"t", NomeDoComputador()}}});
  // Connects the emitter's check to pos; this hook is how issuing sale 4 reaches the other pending
  // sales.
  emissor->Verificar_Pendencias_NFCe = [this] { pos->Verificar_Pendencias_NFCe(); };
  Local({"update path set NFCE_Processar_Pendencia_na_Emissao=true", {}});
  EXPECT_EQ(pos->Emitir_NFCe(4, 0), 0);
  // One row for sale 4 shows that the check skipped it and the issue itself made its note; two
  // would mean it was issued twice.
  EXPECT_EQ(Conta("select count(*) from nfce where NFCE_Numero_da_Venda=4"), 1);
  EXPECT_EQ(Conta("select count(*) from nfce where NFCE_Numero_da_Venda=5"), 1);
}

}  // namespace
}  // namespace app::testing_support

namespace app::testing_support {
namespace {

TEST_F(NfcePendente, ASaleRecordedWithTheAuthorityDownIsIssuedAtTheNextStart) {
  // Contingency is off, so the failed connection leaves the sale without a note.
  Shared({"update confignf set NFCE_Emitir_em_Contingencia=false", {}});
  Local({"update path set NFCE_Fiscal_NaoFiscal=0,NFCe_Resolver_pendencias_automatico=true", {}});
  Produto({});
  Venda(1, {TItemNFCe{.qtde = 2}}, {TPagamentoNFCe{.liquido = 20}});
  Shared({"update cupom set terminal=:t", {{"t", NomeDoComputador()}}});
  // The authority is down: nothing is issued, the sale stays recorded.
  canal->Passos = {{0, "", "Falha de conexão com o servidor"}};
  const int primeira = emissor->Emitir_NFCe(1, 0);
  EXPECT_NE(primeira, 0);
  EXPECT_NE(primeira, 1);
  EXPECT_NE(Texto("select tem_nfce from cupom where numero=1"), "True");
  // Next start, the authority up: the lost number is voided and the sale
  // gets its note, once.
  canal->Passos = {TPassoEnvio{}};
  autoridade->Consultas = {{{217, "Nao consta", "", ""}}};
  // Has to settle the old number before it issues the sale: 11 is unknown to the authority and
  // gets voided, then 12 is used for the new note.
  Processar_Pendencias_Inicio(*Data, *pos);
  EXPECT_EQ(Texto("select tem_nfce from cupom where numero=1"), "True");
  EXPECT_EQ(LinhasNFCe(*Data,
                       "select nfce_numero,NFCe_Transmitida,NFCE_Numero_Inutilizado from "
                       "nfce order by nfce_numero"),
            (std::vector<std::string>{"11|False|True", "12|True|null"}));
  // One item line with its quantity of 2 and no reversal: the retry did not record the sale again.
  EXPECT_EQ(LinhasNFCe(*Data,
                       "select qtde,venda_estornada from cupom1,cupom where "
                       "cupom1.numero=cupom.numero"),
            std::vector<std::string>{"2|null"});
  // A second start must change nothing, so the sale still has a single transmitted note.
  Processar_Pendencias_Inicio(*Data, *pos);
  EXPECT_EQ(Conta("select count(*) from nfce where NFCE_Numero_da_Venda=1 and "
                  "NFCe_Transmitida=true"),
            1);
  // Both runs have to close the transactions they open.
  EXPECT_FALSE(Data->dbdados.InTransaction());
}

}  // namespace
}  // namespace app::testing_support
