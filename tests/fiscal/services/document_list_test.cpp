// The component's document list: entries added from the settings' model,
// from files and from texts; generation, signing, validation, signature
// check; file names and folders; and the component's checks before a batch
// or a consultation is sent.
#include <gtest/gtest.h>

#include <filesystem>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/nota_fiscal.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/fiscal/services/test_certificates.h"

namespace balcora_test {
namespace {

using namespace fiscal;

const std::string kGoldenNFe = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";

// The constructor body runs once the members exist, so it can point the saving folder into pasta.
// lista is a reference to the list owned by nfe and must stay declared after it; a setting changed
// through nfe is therefore the one its entries work with. Declaring pasta first also keeps the
// folder in place until nfe is destroyed.
class DocumentList : public ::testing::Test {
 protected:
  DocumentList() {
    auto& c = nfe.Configuracoes();
    c.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    c.Arquivos().SetPathSchemas(std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_010_V1.30");
    c.Arquivos().SetPathSalvar(pasta / "salvos");
    c.Certificados().SetArquivoPFX(kPfxTeste);
    c.Certificados().SetSenha(kSenhaTeste);
    c.WebServices().SetArquivoCA(balcora_test::kPemTeste);  // its own authority
    // The hook gets its first argument by mutable reference and could rewrite it; the empty body
    // leaves it as it came.
    nfe.SetOnAntesDeAssinar([](std::string&, const std::string&, const std::string&,
                               const std::string&, const std::string&, const std::string&) {});
  }
  std::string Golden(const std::string& nome) { return TempFolder::Read(kGoldenNFe + nome); }

  TempFolder pasta;
  TBalcNFe nfe;
  TNotasFiscais& lista = nfe.NotasFiscais();
};

// The settings are changed before Add, because the new entry is expected to hold their values
// already: moNFCe arrives as model 65. Version, verProc and the issuer's address are not set here,
// so those checks pin down defaults.
TEST_F(DocumentList, NewEntryTakesTheSettings) {
  nfe.Configuracoes().Geral().SetModeloDF(TdocModeloDF::moNFCe);
  nfe.Configuracoes().WebServices().Ambiente = TBalcTipoAmbiente::taHomologacao;
  const TNFe& doc = lista.Add().NFe();
  EXPECT_EQ(doc.Ide.modelo, 65);
  EXPECT_DOUBLE_EQ(doc.infNFe.Versao, 4.00);
  EXPECT_EQ(doc.Ide.tpAmb, TBalcTipoAmbiente::taHomologacao);
  EXPECT_EQ(doc.Ide.verProc, "BalcNFe");
  EXPECT_EQ(doc.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(doc.Emit.EnderEmit.nro, "SEM NUMERO");
}

TEST_F(DocumentList, LoadingCutsTheTextIntoDocuments) {
  const std::string nfe55 = Golden("nfe55.signed.xml");
  struct Caso {
    const char* nome;
    std::string texto;
    int entradas;
    bool resultado;
  };
  // Cut at "<NFe" to drop the XML declaration, which may not stand inside another element.
  const std::string corpo = nfe55.substr(nfe55.find("<NFe"));
  const std::string processado = "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                                 corpo + "<protNFe versao=\"4.00\"/></nfeProc>";
  // The two processed documents are the same text, so the expected count of 2 also shows that a
  // repeated key is not merged. A text without a document gives false and an empty list, not an
  // exception.
  const Caso casos[] = {
      {"one signed document", nfe55, 1, true},
      {"with a byte-order mark", "\xEF\xBB\xBF" + nfe55, 1, true},
      {"two processed documents", processado + "\n" + processado, 2, true},
      {"no document", "<outro/>", 0, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    lista.Clear();
    EXPECT_EQ(lista.LoadFromString(c.texto), c.resultado);
    ASSERT_EQ(lista.Count(), c.entradas);
    if (c.entradas > 0) {
      EXPECT_EQ(lista[0].NumID(), "43180906929383000163550010000000261000010301");
      // The processed texts carry no declaration of their own, so loading has to put one before
      // the document it cuts out.
      EXPECT_TRUE(lista[0].XMLOriginal().starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }
  }
  // A signed text loads as signed; its signature checks.
  lista.Clear();
  // Loading appends to the list; without the Clear above, index 0 would still be an entry of the
  // last case.
  lista.LoadFromString(nfe55);
  EXPECT_FALSE(lista[0].TextoAssinado().empty());
  EXPECT_TRUE(lista[0].VerificarAssinatura()) << lista[0].ErroValidacao();
}

TEST_F(DocumentList, LoadFromFileKeepsItsNameAndDropsTheByteOrderMark) {
  const std::string arquivo = pasta.Write("com_bom.xml", "\xEF\xBB\xBF" + Golden("nfe55.unsigned.xml"));
  EXPECT_TRUE(lista.LoadFromFile(arquivo));
  ASSERT_EQ(lista.Count(), 1);
  EXPECT_EQ(lista[0].NomeArq(), arquivo);
  EXPECT_EQ(lista[0].NFe().Ide.nNF, 26);
}

// Signing reproduces the reference signature; the schema and the signature
// check pass; a damaged document fails both with the list's messages.
TEST_F(DocumentList, SignValidateAndCheck) {
  lista.LoadFromString(Golden("nfe55.unsigned.xml"));
  NotaFiscal& nota = lista[0];
  nota.Assinar();
  // An empty digest would let the search below succeed on the opening tag alone, so it is ruled
  // out first.
  EXPECT_FALSE(nota.NFe().signature.DigestValue.empty());
  EXPECT_NE(nota.XMLOriginal().find("<DigestValue>" + nota.NFe().signature.DigestValue),
            std::string::npos);
  EXPECT_NO_THROW(nota.Validar());
  std::string erros;
  EXPECT_TRUE(lista.VerificarAssinatura(erros)) << erros;

  std::string alterado = nota.XMLOriginal();
  // Both numbers give 13 characters, so nothing else moves. The signed content changes while the
  // old digest stays, and the message names 27 because it takes the number from the altered
  // document.
  alterado.replace(alterado.find("<nNF>26</nNF>"), 13, "<nNF>27</nNF>");
  lista.Clear();
  lista.LoadFromString(alterado);
  EXPECT_FALSE(lista.VerificarAssinatura(erros));
  EXPECT_TRUE(erros.starts_with("Falha na validação da assinatura da nota: 27\r\n")) << erros;

  lista.Clear();
  lista.LoadFromString(Golden("nfe55.unsigned.xml"));
  lista[0].NFe().Ide.natOp.clear();  // required by the schema
  // The field was cleared in the model, and signing writes the text again from the model; that is
  // how the gap reaches the schema check. Validar throws a short message, while the details naming
  // the field are kept in ErroValidacaoCompleto.
  lista[0].Assinar();
  const std::string msg = MensagemDoErro([&] { lista[0].Validar(); });
  EXPECT_TRUE(msg.starts_with("Falha na validação dos dados da nota: 26\r\n")) << msg;
  EXPECT_NE(lista[0].ErroValidacaoCompleto().find("natOp"), std::string::npos)
      << lista[0].ErroValidacaoCompleto();
}

TEST_F(DocumentList, FileNamesAndFolders) {
  lista.LoadFromString(Golden("nfe55.unsigned.xml"));
  NotaFiscal& nota = lista[0];
  // The key's layout shows where its parts come from: 43, 1809, CNPJ 06929383000163, model 55,
  // series 001, number 000000026, then 1, 00001030 and the check digit 1.
  const std::string chave = "43180906929383000163550010000000261000010301";
  // A name that has its own path wins over the folder argument; a bare name is joined to the
  // folder; an empty name becomes the key plus "-nfe.xml", without doubling a slash the folder
  // already ends in.
  EXPECT_EQ(nota.CalcularNomeArquivoCompleto("/outra/pasta/nota.xml", "/ignorada"),
            "/outra/pasta/nota.xml");
  EXPECT_EQ(nota.CalcularNomeArquivoCompleto("nota.xml", "/pasta"), "/pasta/nota.xml");
  EXPECT_EQ(nota.CalcularNomeArquivoCompleto({}, "/pasta/"), "/pasta/" + chave + "-nfe.xml");

  // The default name and folder: the key, under the saving folder.
  EXPECT_TRUE(nota.GravarXML());
  EXPECT_TRUE(nota.NomeArq().starts_with(pasta / "salvos")) << nota.NomeArq();
  EXPECT_TRUE(nota.NomeArq().ends_with("/" + chave + "-nfe.xml")) << nota.NomeArq();
  EXPECT_TRUE(std::filesystem::exists(nota.NomeArq()));

  // A full name for the list: every entry to that file, the last one stays.
  lista.LoadFromString(Golden("nfce65.unsigned.xml"));
  // The list now holds the model 55 entry and then the model 65 one, so finding 65 in the shared
  // file shows which was written last.
  const std::string unico = pasta / "unico.xml";
  EXPECT_TRUE(lista.GravarXML(unico));
  EXPECT_NE(TempFolder::Read(unico).find("<mod>65</mod>"), std::string::npos);

  lista.Add();  // no key yet
  // Index 2 is the blank entry, after the two loaded ones. With no key there is nothing to build a
  // default name from, so it throws.
  EXPECT_EQ(MensagemDoErro([&] { lista[2].CalcularNomeArquivoCompleto(); }),
            "ID Inválido. Impossível Salvar XML");
}

TEST_F(DocumentList, ComponentRefusesEmptyOrOversizedBatches) {
  // These two calls need the list still empty, so they come before the loop that fills it.
  EXPECT_EQ(MensagemDoErro([&] { nfe.Enviar("1"); }), "ERRO: Nenhuma NF-e adicionada ao Lote");
  EXPECT_EQ(MensagemDoErro([&] { nfe.Consultar(); }),
            "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
  // One more than the limit of 50. The entries are blank, so the refusal rests on the count and
  // comes before their content matters.
  for (int i = 0; i < 51; ++i) lista.Add();
  EXPECT_EQ(MensagemDoErro([&] { nfe.Enviar("1"); }),
            "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
  // A refused call must not leave the component marked as busy.
  EXPECT_EQ(nfe.Status(), TStatusBalcNFe::stIdle);
}

}  // namespace
}  // namespace balcora_test
