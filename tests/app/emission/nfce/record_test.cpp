// The record of an NFC-e as a state table of its rows: the insert before
// the first send, the update of a retry, the authorisation and the
// contingency note, each call one transaction, and the XML files.
#include <filesystem>

#include "tests/app/emission/nfce/nfce_shop.h"

namespace app::testing_support {
namespace {

class NfceRecord : public NfceShopTest {
 protected:
  std::string Linha(const std::string& colunas) {
    const auto linhas = LinhasNFCe(*Data, "select " + colunas + " from nfce");
    return linhas.size() == 1 ? linhas.front() : "rows: " + std::to_string(linhas.size());
  }
  std::filesystem::path PastaXml() const {
    return std::filesystem::path(Data->DatabaseFolderInUse()) / "xml" / "nfce";
  }
  void VendaDeDoisItens() {
    Produto({});
    Produto({.codigo = 2, .ref = "P2", .descricao = "CAFÉ 'ESPECIAL'", .un = "UNID"});
    Venda(1, {TItemNFCe{}, TItemNFCe{.codigo = 2, .qtde = 2, .valor = 5}},
          {TPagamentoNFCe{.forma = "CARTAO", .liquido = 15, .tBand = 0},
           TPagamentoNFCe{.forma = "FALHA HW", .liquido = 5}});
  }
};

TEST_F(NfceRecord, DeniedNoteKeepsOnlyItsPreSendRow) {
  VendaDeDoisItens();
  canal->Passos = {{110, "Uso Denegado"}};
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 5);
  EXPECT_EQ(Conta("select count(*) from nfce"), 1);
  EXPECT_EQ(
      Linha("nfce_numero,serie,NFCe_Transmitida,NFCE_Emitida_em_Contingencia,NFCE_Numero_da_Venda,"
            "NFCE_protocolo,arquivo_XML_Antes_de_Enviar,arquivo_XML_Enviado,total_vl_prod,"
            "numero_romaneio_manifesto,nfce_data_emissao"),
      "11|1|False|False|1|null|nfce_11.xml|null|20|null|10/03/2026");
  EXPECT_EQ(Conta("select count(*) from nfce1"), 0);
  EXPECT_EQ(Conta("select count(*) from nfce2"), 0);
  EXPECT_EQ(Texto("select tem_nfce from cupom"), "");
  // Before the send there is no key of the authority's yet; the denial's
  // answer is not recorded.
  EXPECT_EQ(Texto("select NFCE_Chave from nfce"), "");
  EXPECT_TRUE(std::filesystem::exists(PastaXml() / "nfce_11.xml"));
  // The row's key is the shared movement counter.
  EXPECT_EQ(Texto("select numero from nfce"), "501");
}

TEST_F(NfceRecord, RetriedSendRewritesTheSameRow) {
  VendaDeDoisItens();
  canal->Passos = {{105, "Lote em processamento"}, {105, "Lote em processamento"}, {100}};
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 0);
  EXPECT_EQ(canal->Envios, 3);
  EXPECT_EQ(Conta("select count(*) from nfce"), 1);
  EXPECT_EQ(Texto("select arquivo_XML_Antes_de_Enviar from nfce"), "nfce_11.xml");
}

TEST_F(NfceRecord, AuthorisedNoteIsRecordedWhole) {
  VendaDeDoisItens();
  principal->Numero_de_Romaneio = "42";
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 0);
  const std::string chave = emissor->nfce().NotasFiscais()[0].NumID();
  ASSERT_EQ(chave.size(), 44u);
  EXPECT_EQ(Linha("NFCe_Transmitida,NFCE_Emitida_em_Contingencia,NFCE_protocolo,NFCE_Chave,arquivo_"
                  "XML_Enviado,"
                  "numero_romaneio_manifesto"),
            "True|False|143260000001001|" + chave + "|" + chave + ".xml|42");
  EXPECT_EQ(principal->Numero_de_Romaneio, "");
  // Cleaned texts, cut to their columns (un is two wide); in homologation
  // the component names the first item itself.
  EXPECT_EQ(
      LinhasNFCe(*Data,
                 "select cfop,codigo,ref,descricao,un,barra,cst_csosn,ncm,cst_pis,cst_cofins,qtde,"
                 "valor_bruto_unitario,valor_liquido_unitario from nfce1 order by codigo"),
      (std::vector<std::string>{"5102|1|P1|NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM "
                                "VALOR FISCAL|UN|SEM GTIN|102|22030000|49|"
                                "49|1|10|10",
                                "5102|2|P2|CAFE  ESPECIAL|UN|SEM GTIN|102|22030000|49|49|2|5|5"}));
  EXPECT_EQ(LinhasNFCe(*Data, "select forma,valor from nfce2"),
            (std::vector<std::string>{"CARTAO DE CREDITO|15", "FALHA DE HARDWARE DO|5"}));
  EXPECT_EQ(Texto("select tem_nfce from cupom"), "True");
  EXPECT_EQ(Texto("select nfce_numero from cupom"), "11");
  EXPECT_EQ(Texto("select Emitido_NFCe from pdv1"), "True");
  EXPECT_TRUE(std::filesystem::exists(PastaXml() / (chave + ".xml")));
  EXPECT_TRUE(std::filesystem::exists(PastaXml() / "nfce_11.xml"));
}

TEST_F(NfceRecord, ContingencyNoteIsRecordedWithItsItems) {
  VendaDeDoisItens();
  internet = false;
  ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 1);
  const std::string chave = emissor->nfce().NotasFiscais()[0].NumID();
  EXPECT_EQ(Linha("NFCe_Transmitida,NFCE_Emitida_em_Contingencia,NFCE_protocolo,NFCE_Chave,arquivo_"
                  "XML_Enviado"),
            "False|True|null|" + chave + "|null");
  EXPECT_EQ(Conta("select count(*) from nfce1"), 2);
  EXPECT_EQ(Conta("select count(*) from nfce2"), 2);
  EXPECT_EQ(Texto("select tem_nfce from cupom"), "True");
  const std::string xml = TEmissorNFCeArquivo(PastaXml() / "nfce_11.xml");
  EXPECT_NE(xml.find("<tpEmis>9</tpEmis>"), std::string::npos);
}

// A script that fails is rolled back whole, reported to the operator and
// logged; the XML stays.
TEST_F(NfceRecord, AFailingScriptIsReportedAndTheXmlStays) {
  VendaDeDoisItens();
  Shared({"drop table nfce2", {}});
  const int retorno = emissor->Emitir_NFCe(1, 0);
  Shared(
      {"create table nfce2 (numero integer, forma varchar(20), dup varchar(20), venc date, valor "
       "float, "
       "evento integer)",
       {}});
  EXPECT_EQ(retorno, 0);
  const std::string chave = emissor->nfce().NotasFiscais()[0].NumID();
  // The pre-send row stays; the authorisation's script left nothing.
  EXPECT_EQ(Linha("NFCe_Transmitida,NFCE_protocolo"), "False|null");
  EXPECT_EQ(Conta("select count(*) from nfce1"), 0);
  EXPECT_EQ(Texto("select tem_nfce from cupom"), "");
  EXPECT_TRUE(std::filesystem::exists(PastaXml() / (chave + ".xml")));
  const auto alertas = Alertas2();
  ASSERT_FALSE(alertas.empty());
  EXPECT_EQ(alertas.front(), "A NFCe 11 não foi gravada no banco de dados !");
}

}  // namespace
}  // namespace app::testing_support
