// The NF-e INI text: the golden text of a document with every group, the
// container and value rules, the reader's aliases and defaults, and the
// pairs of writer and reader that had to be made to agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fiscal/formats/ini/nfe_ini_reader.h"
#include "fiscal/formats/ini/nfe_ini_writer.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "tests/fiscal/formats/format_documents.h"
#include "tests/fiscal/formats/full_document.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace fiscal {
namespace {

using fixtures::Val;
using platform::Currency;

// The sections a text needs to be read at all, before the test's own.
const std::string kMinimo = "[Identificacao]\nnNF=1\n[Emitente]\nUF=SP\n[Produto001]\ncProd=P1\n";

void Ler(const std::string& texto, TNFe& nfe) { TNFeIniReader(nfe).LerIni(kMinimo + texto); }

std::string SemCR(std::string texto) {
  std::string out;
  for (char c : texto) {
    if (c != '\r') out += c;
  }
  return out;
}

// A document the writer accepts: a valid key and one item.
void Valido(TNFe& nfe) {
  nfe.infNFe.ID = "NFe35250311222333000181550010000030011123456780";
  nfe.infNFe.Versao = 4;
  nfe.Ide.modelo = 55;
  nfe.Emit.EnderEmit.UF = "SP";
  nfe.Det.New().Prod.cProd = "P1";
}

std::string Escrito(const TNFe& nfe) { return SemCR(TNFeIniWriter(nfe).GravarIni()); }

bool Contem(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

TEST(NFeIniText, FullDocumentMatchesTheGoldenText) {
  TNFe nfe;
  testing::NFeTodosOsGrupos(nfe);
  const std::string texto = TNFeIniWriter(nfe).GravarIni();
  // Every line ends with CR LF and none is blank.
  EXPECT_EQ(texto.substr(texto.size() - 2), "\r\n");
  EXPECT_FALSE(Contem(texto, "\r\n\r\n"));
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '\n') {
      ASSERT_EQ(texto[i - 1], '\r') << i;
    }
  }
  const std::string golden =
      testing::LerArquivo(std::string(BALCORA_FIXTURES_DIR) + "/formats/nfe_todos_os_grupos.ini");
  ASSERT_FALSE(golden.empty());
  EXPECT_TRUE(SemCR(texto) == golden) << "golden text differs; the text written:\n" << texto;
}

TEST(NFeIniText, FullDocumentReadBackWritesTheSameText) {
  TNFe nfe;
  testing::NFeTodosOsGrupos(nfe);
  const std::string texto = TNFeIniWriter(nfe).GravarIni();
  TNFe lido;
  ASSERT_TRUE(TNFeIniReader(lido).LerIni(texto));
  // Neither the key nor the protocol is read: the document rebuilds its key
  // and the text cannot authorise anything.
  EXPECT_EQ(lido.infNFe.ID, "");
  EXPECT_EQ(lido.procNFe.nProt, "");
  lido.infNFe.ID = nfe.infNFe.ID;
  lido.procNFe.Assign(nfe.procNFe);
  EXPECT_TRUE(TNFeIniWriter(lido).GravarIni() == texto);
  EXPECT_EQ(lido.InfAdic.infCpl, nfe.InfAdic.infCpl);
}

TEST(NFeIniText, AnInvalidKeyWritesNothing) {
  TNFe nfe;
  try {
    TNFeIniWriter(nfe).GravarIni();
    FAIL() << "no error";
  } catch (const EBalcDFeException& e) {
    EXPECT_STREQ(e.what(), "NFe Inconsistente para gerar INI. Chave Inválida.");
  }
}

TEST(NFeIniText, ContainerRules) {
  TNFe nfe;
  // Names without regard to case, comments, blanks around keys and values,
  // lines before the first section; an empty section counts as missing.
  TNFeIniReader(nfe).LerIni(
      "lixo=1\n; comentario\n[ide]\n  nNF =  7  \n[Identificacao]\n[EMITENTE]\nuf=SP\n"
      "[produto001]\nCPROD=P1\n[pag001]\nTPAG=03\nvPag=1.234,56\n");
  EXPECT_EQ(nfe.Ide.nNF, 7);
  EXPECT_EQ(nfe.Ide.cUF, 35);
  ASSERT_EQ(nfe.pag.Count(), 1);
  EXPECT_EQ(nfe.pag.Items(0).tPag, TdocFormaPagamento::fpCartaoCredito);
  EXPECT_EQ(nfe.pag.Items(0).vPag, Val(1234.56));
}

TEST(NFeIniText, DecimalsDatesAndEscapes) {
  struct Decimal {
    const char* texto;
    Currency valor;
  };
  for (const Decimal& d : {Decimal{"1.234,56", Val(1234.56)}, Decimal{"1234,56", Val(1234.56)},
                           Decimal{"1234.56", Val(1234.56)}, Decimal{"1,234.56", Val(1234.56)},
                           Decimal{"12.5", Val(12.5)}, Decimal{"abc", Currency()},
                           Decimal{"0,00005", Currency::from_raw(0)}}) {
    TNFe nfe;
    Ler(std::string("vFrete=") + d.texto + "\n", nfe);
    EXPECT_EQ(nfe.Det.Items(0).Prod.vFrete, d.valor) << d.texto;
  }
  TNFe nfe;
  Ler("[Duplicata001]\nnDup=1\ndVenc=31/12/2025 10:00:00-03:00\n"
      "[Duplicata002]\nnDup=2\ndVenc=0\n[Duplicata003]\nnDup=3\ndVenc=2025-12-31\n"
      "[DadosAdicionais]\ninfCpl=\\x41\\x42C\\x0Ad\\xE9\n",
      nfe);
  ASSERT_EQ(nfe.Cobr.Dup.Count(), 3);
  EXPECT_EQ(nfe.Cobr.Dup.Items(0).dVenc, platform::EncodeDateTime(2025, 12, 31, 10, 0, 0));
  EXPECT_EQ(nfe.Cobr.Dup.Items(1).dVenc, 0);
  EXPECT_EQ(nfe.Cobr.Dup.Items(2).dVenc, platform::EncodeDate(2025, 12, 31));
  EXPECT_EQ(nfe.InfAdic.infCpl, "ABC\nd\xC3\xA9");

  // Fixed settings: decimal comma and day/month/year, whatever the machine.
  TNFe escrito;
  Valido(escrito);
  escrito.Ide.dEmi = platform::EncodeDateTime(2025, 12, 31, 14, 5, 9);
  escrito.Det.Items(0).Prod.vFrete = Val(12.5);
  const std::string texto = Escrito(escrito);
  EXPECT_TRUE(Contem(texto, "\ndhEmi=31/12/2025 14:05:09\n"));
  EXPECT_TRUE(Contem(texto, "\ndhSaiEnt=30/12/1899\n"));
  EXPECT_TRUE(Contem(texto, "\ndhCont=30/12/1899 00:00:00\n"));
  EXPECT_TRUE(Contem(texto, "\nvFrete=12,5\n"));
}

TEST(NFeIniText, ListsEndAtTheFirstMissingNumber) {
  TNFe nfe;
  Ler("[Produto002]\ncProd=P2\n[Produto004]\ncProd=P4\n[det003]\nxProd=SEM CODIGO\n", nfe);
  EXPECT_EQ(nfe.Det.Count(), 2);
  TNFe outro;
  TNFeIniReader(outro).LerIni(
      "[ide]\nnatOp=X\n[Emitente]\nUF=SP\n[det001]\nCodigo=A\nUnidade=CX\n"
      "Quantidade=2\nValorUnitario=3,5\nEAN=789\n[Produto002]\ncProd=B\n");
  ASSERT_EQ(outro.Det.Count(), 2);
  const TProd& p = outro.Det.Items(0).Prod;
  EXPECT_EQ(p.cProd, "A");
  EXPECT_EQ(p.cEAN, "789");
  // The taxed unit, quantity and price default to the commercial ones.
  EXPECT_EQ(p.uTrib, "CX");
  EXPECT_EQ(p.qTrib, Val(2));
  EXPECT_DOUBLE_EQ(p.vUnTrib, 3.5);
  // Defaults of a text that says little.
  EXPECT_EQ(outro.Ide.modelo, 65);
  EXPECT_EQ(outro.Ide.serie, 1);
  EXPECT_EQ(outro.Ide.verProc, "BalcNFe");
  EXPECT_EQ(outro.Ide.tpAmb, TBalcTipoAmbiente::taHomologacao);
}

TEST(NFeIniText, HeaderAliases) {
  TNFe nfe;
  TNFeIniReader(nfe).LerIni(
      "[Identificacao]\ncUF=41\nNaturezaOperacao=VENDA\nEmissao=01/02/2025 08:00:00\n"
      "[Emitente]\nRazao=LOJA\nUF=SP\nCidadeCod=3550308\n[Produto001]\ncProd=P1\n"
      "[NFRef001]\nTipo=nfe\nrefNFe=CHAVE\n[NFRef002]\nCNPJ=11222333000181\nModelo=1\n"
      "[NFRef003]\nTipo=ECF\nmodelo=2C\nnECF=1\nnCOO=2\n"
      "[autXML001]\nCPF=123.456.789-09\n[autXML02]\nCNPJCPF=12.345.678/0001-95\n");
  EXPECT_EQ(nfe.Ide.natOp, "VENDA");
  EXPECT_EQ(nfe.Ide.dEmi, platform::EncodeDateTime(2025, 2, 1, 8, 0, 0));
  // The document's state is the issuer's, whatever the identification says.
  EXPECT_EQ(nfe.Ide.cUF, 35);
  EXPECT_EQ(nfe.Ide.cMunFG, 3550308);
  EXPECT_EQ(nfe.Emit.xNome, "LOJA");
  ASSERT_EQ(nfe.Ide.NFref.Count(), 3);
  EXPECT_EQ(nfe.Ide.NFref.Items(0).refNFe, "CHAVE");
  EXPECT_EQ(nfe.Ide.NFref.Items(1).RefNF.CNPJ, "11222333000181");
  EXPECT_EQ(nfe.Ide.NFref.Items(1).RefNF.modelo, 1);
  // "modelo" is what earlier texts hold for the fiscal coupon's model.
  EXPECT_EQ(nfe.Ide.NFref.Items(2).RefECF.modelo, TdocECFModRef::ECFModRef2C);
  ASSERT_EQ(nfe.autXML.Count(), 2);
  EXPECT_EQ(nfe.autXML.Items(0).CNPJCPF, "12345678909");
  EXPECT_EQ(nfe.autXML.Items(1).CNPJCPF, "12345678000195");
}

TEST(NFeIniText, ItemTaxSections) {
  TNFe nfe;
  Ler("[ICMS001]\nvBC=5\n"
      "[PIS001]\nCST=49\n"
      "[PISST001]\nQuantidade=3\n"
      "[COFINSST001]\npCOFINS=1\n"
      "[ISSQN001]\nValorBase=100\nvBC=50\ncMunFG=3550308\n"
      "[Produto002]\ncProd=P2\n[ISSQN002]\nvBC=0\nvAliq=5\n[ICMS002]\nCST=10part\n",
      nfe);
  const TImposto& a = nfe.Det.Items(0).Imposto;
  // Without CST and CSOSN the ICMS section is not read.
  EXPECT_EQ(a.ICMS.vBC, Currency());
  EXPECT_EQ(a.PIS.CST, TCSTPis::pis49);
  EXPECT_EQ(a.PISST.qBCProd, Val(3));
  EXPECT_EQ(a.COFINSST.pCOFINS, Currency());
  // ValorBase wins over vBC here.
  EXPECT_EQ(a.ISSQN.vBC, Val(100));
  const TImposto& b = nfe.Det.Items(1).Imposto;
  EXPECT_EQ(b.ISSQN.vAliq, Currency());
  EXPECT_EQ(b.ICMS.CST, TCSTIcms::cstPart10);
}

TEST(NFeIniText, ReformSections) {
  TNFe nfe;
  Valido(nfe);
  TIBSCBS& t = nfe.Det.Items(0).Imposto.IBSCBS;
  t.CST = TCSTIBSCBS::cst550;
  t.cClassTrib = "550001";
  t.gIBSCBS.vBC = 10;
  nfe.Total.IBSCBSTot.gIBS.vIBS = 1;  // without a base: no totals
  const std::string nfe55 = Escrito(nfe);
  EXPECT_TRUE(Contem(nfe55, "[gIBSCBS001]"));
  EXPECT_TRUE(Contem(nfe55, "[gCredPresIBSZFM001]\ncompetApur=30/12/1899\ntpCredPresIBSZFM=\n"));
  EXPECT_FALSE(Contem(nfe55, "[IBSCBSTot]"));
  nfe.Ide.modelo = 65;
  EXPECT_FALSE(Contem(Escrito(nfe), "[gIBSCBS001]"));

  t.CST = TCSTIBSCBS::cst000;
  t.gCredPresOper.cCredPres = TcCredPres::cp01;
  t.gCredPresOper.gIBSCredPres.pCredPres = 1;
  EXPECT_TRUE(Contem(Escrito(nfe), "[gIBSCredPres001]\npCredPres=1\nvCredPresCondSus=0\n"));

  // A sub-group without its parent section is not read.
  TNFe lido;
  Ler("[IBSCBS001]\nCST=000\n[gIBSUF001]\npIBSUF=1\n", lido);
  EXPECT_EQ(lido.Det.Items(0).Imposto.IBSCBS.gIBSCBS.gIBSUF.pIBSUF, 0);
}

TEST(NFeIniText, ClosingSections) {
  TNFe nfe;
  Valido(nfe);
  for (int i = 0; i < 2; ++i) nfe.pag.New().tPag = TdocFormaPagamento::fpDinheiro;
  nfe.pag.vTroco = Val(5);
  const std::string texto = Escrito(nfe);
  EXPECT_FALSE(Contem(texto.substr(0, texto.find("[pag002]")), "vTroco"));
  EXPECT_TRUE(Contem(texto, "\nvTroco=5\n"));
  EXPECT_TRUE(Contem(texto, "[Fatura]\nnFat=\nvOrig=0\n"));

  TNFe lido;
  Ler("[pag001]\ntPag=01\nvTroco=5\n[pag002]\ntPag=01\nvTroco=0\n"
      "[Volume001]\nMarca=BOA\n[lacres001001]\nnLacre=A\n[Lacre001002]\nnLacre=B\n"
      "[Volume002]\n[Exporta]\nxLocEmbarq=SANTOS\n",
      lido);
  EXPECT_EQ(lido.pag.vTroco, Val(5));
  ASSERT_EQ(lido.Transp.Vol.Count(), 1);
  EXPECT_EQ(lido.Transp.Vol.Items(0).marca, "BOA");
  // Seals come from a "lacres" section when there is one, else "Lacre".
  ASSERT_EQ(lido.Transp.Vol.Items(0).Lacres.Count(), 2);
  EXPECT_EQ(lido.Transp.Vol.Items(0).Lacres.Items(1).nLacre, "B");
  EXPECT_EQ(lido.exporta.xLocEmbarq, "");
}

// The pairs of writer and reader that disagreed: what one writes the other
// now reads back as it was.
TEST(NFeIniText, WriterAndReaderAgree) {
  TNFe nfe;
  Valido(nfe);
  nfe.Ide.NFref.New().refNFe = "CHAVE1";
  nfe.Ide.NFref.New();  // refers to nothing: no section, no gap
  nfe.Ide.NFref.New().refNFe = "CHAVE2";
  TNFrefCollectionItem& ecf = nfe.Ide.NFref.New();
  ecf.RefECF.modelo = TdocECFModRef::ECFModRef2D;
  ecf.RefECF.nCOO = "000123";
  nfe.Entrega.CNPJCPF = "12345678909";  // a place without a street
  nfe.Entrega.xNome = "JOSE";
  nfe.Entrega.Email = "jose@exemplo.com.br";
  TDetCollectionItem& det = nfe.Det.Items(0);
  TdetExportCollectionItem& exp = det.Prod.detExport.New();
  exp.nRE = "250000000001";  // no draw-back number
  det.Prod.detExport.New().nDraw = "D2";
  det.Imposto.PISST.qBCProd = Val(10);
  det.Imposto.PISST.vAliqProd = Val(0.5);
  det.Imposto.COFINSST.qBCProd = Val(10);
  det.Imposto.ICMS.CST = TCSTIcms::cst01;
  TDICollectionItem& di = det.Prod.DI.New();
  di.nDi = "2501234567";
  di.tpViaTransp = TdocTipoViaTransp::tvAerea;  // a fee outside sea transport
  di.vAFRMM = Val(12);
  di.tpIntermedio = TdocTipoIntermedio::tiContaPropria;
  di.CNPJ = "22333444000195";
  TIBSCBS& t = det.Imposto.IBSCBS;
  t.CST = TCSTIBSCBS::cst000;
  t.cClassTrib = "000001";
  t.gIBSCBS.gTribRegular.CSTReg = TCSTIBSCBS::cst200;  // a code without rates
  nfe.Total.IBSCBSTot.vBCIBSCBS = 10;
  nfe.Total.IBSCBSTot.gCBS.vDevTrib = 0.5;  // a returned tax alone
  nfe.Det.New().Imposto.ICMS.CST = TCSTIcms::cstICMSOutraUF;
  nfe.Det.Items(1).Prod.cProd = "P2";
  nfe.Cobr.Dup.New().vDup = Val(50);  // an instalment without a number
  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = TdocFormaPagamento::fpCartaoCredito;
  pag.tpIntegra = TtpIntegra::tiPagNaoIntegrado;  // a card without its brand
  nfe.compra.xPed = "PED-1";                      // an order number without a commitment
  nfe.InfAdic.infCpl = "C:\\x41\\temp\r\nlinha 2 ";

  TNFe lido;
  TNFeIniReader(lido).LerIni(TNFeIniWriter(nfe).GravarIni());
  ASSERT_EQ(lido.Ide.NFref.Count(), 3);
  EXPECT_EQ(lido.Ide.NFref.Items(1).refNFe, "CHAVE2");
  EXPECT_EQ(lido.Ide.NFref.Items(2).RefECF.modelo, TdocECFModRef::ECFModRef2D);
  EXPECT_EQ(lido.Entrega.CNPJCPF, "12345678909");
  EXPECT_EQ(lido.Entrega.xNome, "JOSE");
  EXPECT_EQ(lido.Entrega.Email, "jose@exemplo.com.br");
  const TDetCollectionItem& d = lido.Det.Items(0);
  ASSERT_EQ(d.Prod.detExport.Count(), 2);
  EXPECT_EQ(d.Prod.detExport.Items(0).nRE, "250000000001");
  EXPECT_EQ(d.Prod.detExport.Items(1).nDraw, "D2");
  EXPECT_EQ(d.Imposto.PISST.qBCProd, Val(10));
  EXPECT_EQ(d.Imposto.PISST.vAliqProd, Val(0.5));
  EXPECT_EQ(d.Imposto.COFINSST.qBCProd, Val(10));
  EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cst01);
  EXPECT_EQ(lido.Det.Items(1).Imposto.ICMS.CST, TCSTIcms::cstICMSOutraUF);
  ASSERT_EQ(d.Prod.DI.Count(), 1);
  EXPECT_EQ(d.Prod.DI.Items(0).vAFRMM, Val(12));
  EXPECT_EQ(d.Prod.DI.Items(0).CNPJ, "22333444000195");
  EXPECT_EQ(d.Imposto.IBSCBS.gIBSCBS.gTribRegular.CSTReg, TCSTIBSCBS::cst200);
  EXPECT_DOUBLE_EQ(lido.Total.IBSCBSTot.gCBS.vDevTrib, 0.5);
  ASSERT_EQ(lido.Cobr.Dup.Count(), 1);
  EXPECT_EQ(lido.Cobr.Dup.Items(0).vDup, Val(50));
  EXPECT_EQ(lido.pag.Items(0).tBand, kSemBandeira);
  EXPECT_EQ(lido.compra.xPed, "PED-1");
  EXPECT_EQ(lido.InfAdic.infCpl, "C:\\x41\\temp\r\nlinha 2 ");
}

TEST(NFeIniText, AFileIsReadWithItsEncoding) {
  const test_support::TempFolder temp;
  const auto path = temp / "nfe.ini";
  // Windows-1252, as older programs write it: "AÇÃO" is 41 C7 C3 4F.
  test_support::WriteFileText(path, "[Identificacao]\r\nnatOp=A\xC7\xC3O\r\n[Emitente]"
                                    "\r\nUF=SP\r\n[Produto001]\r\ncProd=1\r\n");
  TNFe nfe;
  EXPECT_TRUE(TNFeIniReader(nfe).LerIni(path.string()));
  EXPECT_EQ(nfe.Ide.natOp, "A\xC3\x87\xC3\x83O");
}

}  // namespace
}  // namespace fiscal
