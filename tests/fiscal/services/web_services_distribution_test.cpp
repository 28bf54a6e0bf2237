// Document distribution against the mock authority: by last NSU and by
// key, every docZip unpacked to its summary or full document, named and
// saved in its download folder; nothing found (137) and the consumption
// limit (656).
#include <gtest/gtest.h>

#include <filesystem>

#include "fiscal/xml/processed_messages.h"
#include "tests/fiscal/services/web_service_fixture.h"

namespace balcora_test {
namespace {

namespace fs = std::filesystem;

// Runs the distribution query against the mock authority and checks the request sent, the parsed
// answer and the files left on disk. A test picks the answer with mock.Answer, fills the query
// through Pedido, runs Executar and then reads the step, the recorded requests and the download
// folders. The step object belongs to nfe, so settings and results stay on it between calls. File
// names and contents are compared with fixtures from the same folder the packed documents are read
// from.
const std::string kChave = "43180906929383000163550010000000261000010301";
const std::string kChaveEvento = "35150300822602000124550010009923461099234656";
const std::string kDist = std::string(BALCORA_FIXTURES_DIR) + "/sefaz/dist/";

class Distribution : public WebServiceTest {
 protected:
  // On for the whole fixture so that the two event documents are written too; the test of the
  // opposite case turns it off again before its call.
  Distribution() { nfe.Configuracoes().Arquivos().SalvarEvento = true; }

  // Hands out the one step object held by nfe and refills only these three fields. A test that
  // needs another query changes the object after this call, since a later call puts these values
  // back.
  fiscal::TDistribuicaoDFe& Pedido() {
    auto& dist = nfe.WebServices().DistribuicaoDFe();
    dist.cUFAutor = 43;
    dist.CNPJCPF = "06157250000116";
    // Blanks and a short number on purpose: the request must carry the value trimmed and filled
    // with zeros to 15 digits, so " 200 " becomes 000000000000200.
    dist.ultNSU = " 200 ";
    return dist;
  }

  // The document packed in the answer, without its declaration.
  static std::string Documento(const std::string& arquivo) {
    // Copied into a string of its own while the text read from disk still exists; that temporary
    // is gone once the statement ends.
    return std::string(fiscal::SemDeclaracao(TempFolder::Read(kDist + arquivo)));
  }
};

TEST_F(Distribution, ByLastNsuEveryDocumentIsUnpackedNamedAndSaved) {
  mock.Answer(TMockService::Distribution, {"distribuicao-138"});
  auto& dist = Pedido();
  EXPECT_TRUE(dist.Executar());
  EXPECT_EQ(dist.Msg(), "Documento(s) localizado(s)");
  // The answer moves the number on from the 200 asked for to 204.
  EXPECT_EQ(dist.retDistDFeInt().ultNSU, "000000000000204");

  const auto pedidos = mock.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].path, "/ws/AN/NFeDistribuicaoDFe");
  EXPECT_EQ(pedidos[0].soap_action,
            "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe/nfeDistDFeInteresse");
  // Comparing the whole message also fixes the order of its elements, and shows a 14-digit CNPJCPF
  // going out as a CNPJ element.
  EXPECT_EQ(pedidos[0].message,
            "<distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2"
            "</tpAmb><cUFAutor>43</cUFAutor><CNPJ>06157250000116</CNPJ><distNSU><ultNSU>"
            "000000000000200</ultNSU></distNSU></distDFeInt>");
  // No header; the body element holds nfeDadosMsg, which holds the query.
  EXPECT_EQ(pedidos[0].envelope.find("Header"), std::string::npos);
  EXPECT_NE(pedidos[0].envelope.find("<soap12:Body><nfeDistDFeInteresse xmlns=\"http://www."
                                     "portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\">"
                                     "<nfeDadosMsg><distDFeInt "),
            std::string::npos);

  // Each pair is a saved file's name and the fixture whose text it must hold, in the order of the
  // answer. An event's name starts with its type code, the key and a two-digit sequence: 110111,
  // the key, then 01.
  const std::vector<std::pair<std::string, std::string>> esperados = {
      {kChave + "-resNFe.xml", "resNFe.xml"},
      {kChave + "-nfe.xml", "nfeProc.xml"},
      {"110110" + kChave + "01-resEventoNFe.xml", "resEvento.xml"},
      {"110111" + kChaveEvento + "01-procEventoNFe.xml", "procEventoNFe.xml"},
  };
  const auto& lista = dist.ListaArqs();
  // Stops the test on a different count, as the loop indexes lista by the size of esperados.
  ASSERT_EQ(lista.size(), esperados.size());
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    SCOPED_TRACE(esperados[i].first);
    EXPECT_EQ(fs::path(lista[i]).filename(), esperados[i].first);
    // The list and the docZip items run in parallel: the same index gives the same full path in
    // both.
    EXPECT_EQ(dist.retDistDFeInt().docZip.Items(static_cast<int>(i)).NomeArq, lista[i]);
    ASSERT_TRUE(fs::exists(lista[i]));
    // Searched for, not compared for equality, because Documento drops the declaration that a
    // saved file may have in front.
    EXPECT_NE(TempFolder::Read(lista[i]).find(Documento(esperados[i].second)), std::string::npos);
  }
  // The summary and the full document of a key land in the issuer's folder.
  EXPECT_EQ(fs::path(lista[0]).parent_path(), fs::path(lista[1]).parent_path());
  // NomeArq holds the bare name of the last document, while ListaArqs holds full paths.
  EXPECT_EQ(dist.NomeArq(), esperados.back().first);
}

TEST_F(Distribution, EventsAreListedButNotWrittenWithoutTheEventSetting) {
  nfe.Configuracoes().Arquivos().SalvarEvento = false;
  mock.Answer(TMockService::Distribution, {"distribuicao-138"});
  auto& dist = Pedido();
  EXPECT_TRUE(dist.Executar());
  const auto& lista = dist.ListaArqs();
  // The list still has all four entries, so an entry in it is no proof that the file was written.
  ASSERT_EQ(lista.size(), 4u);
  EXPECT_TRUE(fs::exists(lista[0]));
  EXPECT_TRUE(fs::exists(lista[1]));
  EXPECT_FALSE(fs::exists(lista[2]));
  EXPECT_FALSE(fs::exists(lista[3]));
}

TEST_F(Distribution, FolderOfTheIssueMonthWhenAsked) {
  auto& arquivos = nfe.Configuracoes().Arquivos();
  arquivos.SetSepararPorMes(true);
  arquivos.EmissaoPathNFe = true;
  mock.Answer(TMockService::Distribution, {"distribuicao-138"});
  EXPECT_TRUE(Pedido().Executar());
  // Pedido only refills the query fields, so the list left by the call above is still there to
  // read.
  const auto& lista = Pedido().ListaArqs();
  ASSERT_EQ(lista.size(), 4u);
  EXPECT_NE(lista[0].find("/201809/"), std::string::npos) << lista[0];  // issued
  EXPECT_NE(lista[2].find("/201809/"), std::string::npos) << lista[2];  // the event's date
  // The event's own date decides here, not the month in its key: the key has 1503, the folder is
  // 202402.
  EXPECT_NE(lista[3].find("/202402/"), std::string::npos) << lista[3];
}

TEST_F(Distribution, ByKeyBringsTheFullDocument) {
  mock.Answer(TMockService::Distribution, {"distribuicao-chave"});
  auto& dist = Pedido();
  // Pedido has filled ultNSU, so it is emptied for a query by key; the expected message has
  // consChNFe right after CNPJ and no distNSU.
  dist.ultNSU.clear();
  dist.chNFe = kChave;
  EXPECT_TRUE(dist.Executar());
  EXPECT_NE(mock.Requests()[0].message.find("<CNPJ>06157250000116</CNPJ><consChNFe><chNFe>" +
                                            kChave + "</chNFe></consChNFe></distDFeInt>"),
            std::string::npos);
  ASSERT_EQ(dist.ListaArqs().size(), 1u);
  EXPECT_EQ(fs::path(dist.ListaArqs()[0]).filename(), kChave + "-nfe.xml");
  EXPECT_EQ(TempFolder::Read(dist.ListaArqs()[0]).find(Documento("nfeProc.xml")) != std::string::npos,
            true);
}

// Nothing found is a success without files; the consumption limit is a
// refusal with the authority's reason, and nothing is saved.
TEST_F(Distribution, NothingFoundAndConsumptionLimit) {
  struct Caso {
    std::string cenario;
    bool resultado;
    std::string motivo;
  };
  const Caso casos[] = {
      {"distribuicao-137", true, "Nenhum documento localizado"},
      {"distribuicao-656", false,
       "Rejeição: Consumo Indevido (Deve ser utilizado o ultNSU nas solicitações subsequentes. "
       "Tente após 1 hora)"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.cenario);
    mock.Answer(TMockService::Distribution, {caso.cenario});
    auto& dist = Pedido();
    EXPECT_EQ(dist.Executar(), caso.resultado);
    EXPECT_EQ(dist.Msg(), caso.motivo);
    // Filled in both cases, even though one is a refusal and neither brings a document.
    EXPECT_EQ(dist.retDistDFeInt().ultNSU, "000000000000204");
    EXPECT_TRUE(dist.ListaArqs().empty());
    EXPECT_EQ(dist.retDistDFeInt().docZip.Count(), 0);
  }
}

}  // namespace
}  // namespace balcora_test
