// The NF-e JSON text: the golden text of a document with every group, the
// value encodings, the writer's guards and group choices, and the reader's
// defaults.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fiscal/formats/json/nfe_json_reader.h"
#include "fiscal/formats/json/nfe_json_writer.h"
#include "tests/fiscal/formats/format_documents.h"
#include "tests/fiscal/formats/full_document.h"

namespace fiscal {
namespace {

using Json = nlohmann::ordered_json;
using fixtures::Val;
using platform::Currency;

// Parsing into ordered_json keeps the keys in the order the writer gave them, so a later dump() or
// key list checks order as well as content. Text that is not valid JSON makes parse throw, which
// fails the test.
Json Escrito(const TNFe& nfe) { return Json::parse(TNFeJSONWriter(nfe).GerarJSON()); }

// Returns a copy, since the parsed tree dies with this statement. When the copy is stored as
// const, a key that may be missing has to be tested with contains(): operator[] adds a null entry
// on a non-const object, but has no defined result on a const one.
Json InfNFe(const TNFe& nfe) { return Escrito(nfe)["NFe"]["infNFe"]; }

// The keys come in writing order, so comparing them with a literal list fails on an extra, a
// missing or a moved key.
std::vector<std::string> Chaves(const Json& objeto) {
  std::vector<std::string> chaves;
  for (const auto& [chave, valor] : objeto.items()) chaves.push_back(chave);
  return chaves;
}

// Reads `infNFe` (the text inside "infNFe") into a new document.
void Ler(const std::string& infNFe, TNFe& nfe) {
  // The flag LerJSON returns is dropped, so a failed read shows up in the expectations that
  // follow. The document is not cleared here, and the test that reads the same text twice relies
  // on that.
  TNFeJSONReader(nfe).LerJSON(R"({"NFe":{"infNFe":)" + infNFe + "}}");
}

// Parsing and dumping the golden file removes its indentation but keeps its key order, so the
// comparison covers the order of keys and the form of each value.
TEST(NFeJsonText, FullDocumentMatchesTheGoldenText) {
  TNFe nfe;
  testing::NFeTodosOsGrupos(nfe);
  const std::string golden =
      testing::LerArquivo(std::string(BALCORA_FIXTURES_DIR) + "/formats/nfe_todos_os_grupos.json");
  ASSERT_FALSE(golden.empty());
  // The golden file is indented for reading; the text itself is compact.
  EXPECT_EQ(TNFeJSONWriter(nfe).GerarJSON(), Json::parse(golden).dump());
}

TEST(NFeJsonText, FullDocumentReadBackWritesTheSameText) {
  TNFe nfe;
  testing::NFeTodosOsGrupos(nfe);
  const std::string texto = TNFeJSONWriter(nfe).GerarJSON();
  TNFe lido;
  ASSERT_TRUE(TNFeJSONReader(lido).LerJSON(texto));
  // The key is read without its prefix: the document rebuilds its Id.
  EXPECT_EQ(lido.infNFe.ID, "35250311222333000181550010000030011123456780");
  // The Id is the one field carried over by hand; the rest of the second text has to come from
  // what was read.
  lido.infNFe.ID = nfe.infNFe.ID;
  // With == inside EXPECT_TRUE a difference fails the test without printing the two long texts.
  EXPECT_TRUE(TNFeJSONWriter(lido).GerarJSON() == texto);
}

TEST(NFeJsonText, NewDocumentHoldsOnlyTheGroupsAlwaysWritten) {
  TNFe nfe;
  const Json doc = Escrito(nfe);
  // A document that nothing has filled yields no det, dest, cobr or pag. The two lists also fix
  // the order of the groups.
  EXPECT_EQ(Chaves(doc["NFe"]), std::vector<std::string>{"infNFe"});
  EXPECT_EQ(Chaves(doc["NFe"]["infNFe"]),
            (std::vector<std::string>{"Id", "versao", "ide", "emit", "total", "transp"}));
  // Every key of a written group is there, empty or not.
  EXPECT_EQ(doc["NFe"]["infNFe"]["emit"]["xFant"], "");
  // Nothing here sets the country: 1058 comes with the new document.
  EXPECT_EQ(doc["NFe"]["infNFe"]["emit"]["enderEmit"]["cPais"], 1058);
}

TEST(NFeJsonText, DatesAreTheLocalValueWithALiteralZ) {
  TNFe nfe;
  nfe.Ide.dEmi = platform::EncodeDateTime(2025, 3, 14, 9, 5, 0);
  // A new document writes no avulsa group. The CNPJ makes it appear, so that its unset date can be
  // looked at.
  nfe.Avulsa.CNPJ = "00394460000141";
  EXPECT_EQ(InfNFe(nfe)["ide"]["dhEmi"], "2025-03-14T09:05:00.000Z");
  // These subscripts act on temporaries that are not const, so a missing key would give null,
  // which is not equal to "". The checks therefore prove that an unset date is written as empty
  // text and not left out.
  EXPECT_EQ(InfNFe(nfe)["ide"]["dhSaiEnt"], "");
  EXPECT_EQ(InfNFe(nfe)["avulsa"]["dEmi"], "");

  TNFe lido;
  // Three shapes are read: milliseconds with a Z, seconds with an offset, and a bare date, which
  // becomes midnight of that day.
  Ler(R"({"ide":{"dhEmi":"2025-03-14T09:05:00.000Z","dhSaiEnt":"2025-03-14T09:05:00-03:00",
          "dhCont":"2025-03-14"},"avulsa":{"dEmi":"2025-02-28"}})",
      lido);
  EXPECT_EQ(lido.Ide.dEmi, platform::EncodeDateTime(2025, 3, 14, 9, 5, 0));
  // An offset after the seconds is ignored, not applied.
  EXPECT_EQ(lido.Ide.dSaiEnt, platform::EncodeDateTime(2025, 3, 14, 9, 5, 0));
  EXPECT_EQ(lido.Ide.dhCont, platform::EncodeDate(2025, 3, 14));
  EXPECT_EQ(lido.Avulsa.dEmi, platform::EncodeDate(2025, 2, 28));
}

TEST(NFeJsonText, NumbersAndFixedPointAmounts) {
  TNFe nfe;
  TDetCollectionItem& det = nfe.Det.New();
  det.Prod.vProd = Val(10.5);
  det.Prod.qCom = Val(3);
  det.Prod.vUnCom = 0.1 + 0.2;  // binary noise past 15 digits goes
  const Json prod = InfNFe(nfe)["det"][0]["prod"];
  // The dumped text is compared because Json treats 3 and 3.0 as equal, while the text has to say
  // 3.
  EXPECT_EQ(prod["vProd"].dump(), "10.5");
  EXPECT_EQ(prod["qCom"].dump(), "3");
  EXPECT_EQ(prod["vUnCom"].dump(), "0.3");

  TNFe lido;
  // Four places, halves to even; a number given as text too.
  Ler(R"({"det":[{"prod":{"vProd":1.23456,"qCom":0.03125,"qTrib":0.09375,"vFrete":"2.5"}}]})",
      lido);
  const TProd& p = lido.Det.Items(0).Prod;
  // raw() counts ten-thousandths. 1.23456 is 12345.6 and rounds to 12346; 0.03125 is exactly 312.5
  // and goes to the even 312; 0.09375 is exactly 937.5 and goes to the even 938.
  EXPECT_EQ(p.vProd.raw(), 12346);
  EXPECT_EQ(p.qCom.raw(), 312);
  EXPECT_EQ(p.qTrib.raw(), 938);
  EXPECT_EQ(p.vFrete, Val(2.5));
}

TEST(NFeJsonText, IdAndVersion) {
  struct Caso {
    // The raw JSON token, with its own quotes where it is text, so that one row can be a bare
    // number.
    const char* versao;
    double esperada;
  };
  // Either a dot or a comma serves as the decimal mark, and empty text gives 4.0. With both
  // present, as in 1.234,5, the dot groups thousands and the value is 1234.5.
  for (const Caso c : {Caso{R"("4.00")", 4.0}, Caso{R"("4,00")", 4.0}, Caso{"4", 4.0},
                       Caso{R"("")", 4.0}, Caso{R"("3,10")", 3.1}, Caso{R"("1.234,5")", 1234.5}}) {
    TNFe lido;
    Ler(std::string(R"({"Id":"NFe35250311222333000181550010000030011123456780","versao":)") +
            c.versao + "}",
        lido);
    EXPECT_EQ(lido.infNFe.ID, "35250311222333000181550010000030011123456780");
    EXPECT_DOUBLE_EQ(lido.infNFe.Versao, c.esperada) << c.versao;
  }
  TNFe nfe;
  nfe.infNFe.Versao = 3.10;
  // Written as text with a decimal comma and without the trailing zero: 3.10 becomes 3,1.
  EXPECT_EQ(InfNFe(nfe)["versao"], "3,1");
}

TEST(NFeJsonText, IdentificationDefaultsAndCodes) {
  TNFe lido;
  Ler(R"({"ide":{"tpNF":"7"},"emit":{"enderEmit":{}},"retirada":{"xLgr":"RUA"}})", lido);
  // No code: the access key will carry zeros in its code field.
  EXPECT_EQ(lido.Ide.cNF, -2);
  // A tolerant code falls back to its table's first value.
  EXPECT_EQ(lido.Ide.tpNF, TTipoNFe::tnEntrada);
  EXPECT_EQ(lido.Ide.tpNFDebito, TtpNFDebito::tdNenhum);
  EXPECT_EQ(lido.Ide.indPag, TdocIndicadorPagamento::ipNenhum);
  // Without dest the recipient is not a taxpayer.
  EXPECT_EQ(lido.Dest.indIEDest, TindIEDest::inNaoContribuinte);
  // An enderEmit without any key still gets the country defaults, whereas a retirada with a street
  // but no country keeps 0 and an empty name.
  EXPECT_EQ(lido.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(lido.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(lido.Retirada.cPais, 0);
  EXPECT_EQ(lido.Retirada.xPais, "");
}

TEST(NFeJsonText, PartiesAndReferences) {
  TNFe nfe;
  nfe.Emit.CNPJCPF = "1234567890123";  // 13 characters: neither key
  nfe.Dest.CNPJCPF = "12345678909";    // a CPF without a name: no dest
  // This reference holds both a key and the fields of a RefNF: the key wins and the rest is not
  // written. The blank reference added after it leaves no entry, so the array has one element.
  TNFrefCollectionItem& ambos = nfe.Ide.NFref.New();
  ambos.refNFe = "35250211222333000181550010000010011123456786";
  ambos.RefNF.cUF = 35;
  ambos.RefNF.nNF = 1;
  nfe.Ide.NFref.New();
  const Json inf = InfNFe(nfe);
  EXPECT_FALSE(inf["emit"].contains("CNPJ"));
  EXPECT_FALSE(inf["emit"].contains("CPF"));
  EXPECT_FALSE(inf.contains("dest"));
  EXPECT_EQ(inf["ide"]["NFref"].dump(),
            R"([{"refNFe":"35250211222333000181550010000010011123456786"}])");

  TNFe lido;
  Ler(R"({"ide":{"NFref":[{"refNFP":{"cUF":31,"nNF":7,"CNPJCPF":"12345678909"}},
                          {"refECF":{"modelo":"2c","nECF":"1"}}]}})",
      lido);
  // ASSERT ends the test here, before Items is asked for entries that do not exist.
  ASSERT_EQ(lido.Ide.NFref.Count(), 2);
  EXPECT_EQ(lido.Ide.NFref.Items(0).RefNFP.CNPJCPF, "12345678909");
  EXPECT_EQ(lido.Ide.NFref.Items(1).RefECF.modelo, TdocECFModRef::ECFModRef2C);
}

// One row of the ICMS table: montar fills the tax of a fresh item, crt is the issuer's regime, and
// json is the exact text of the whole ICMS object, group name included.
struct GrupoICMS {
  const char* nome;
  TdocCRT crt;
  std::function<void(TICMS&)> montar;
  const char* json;
};

// In these rows the CST picks the group under the normal regime and the CSOSN picks it under
// Simples Nacional and MEI, except that CST 02 is honoured there too. Some optional fields travel
// as a set: one filled member brings in the others as zeros.
TEST(NFeJsonText, IcmsGroupFollowsTheSituationAndTheRegime) {
  using C = TCSTIcms;
  const std::vector<GrupoICMS> casos = {
      {"CST 00 without FCP", TdocCRT::crtRegimeNormal,
       [](TICMS& i) {
         i.CST = C::cst00;
         i.vBC = Val(100);
         i.pICMS = Val(18);
         i.vICMS = Val(18);
       },
       R"({"ICMS00":{"orig":"0","CST":"00","modBC":"0","vBC":100,"pICMS":18,"vICMS":18}})"},
      {"CSOSN 102 of a small business", TdocCRT::crtSimplesNacional,
       [](TICMS& i) { i.CSOSN = TCSOSNIcms::csosn102; },
       R"({"ICMSSN102":{"orig":"0","CSOSN":"102"}})"},
      {"single-phase fuel whatever the regime", TdocCRT::crtSimplesNacional,
       [](TICMS& i) {
         i.CST = C::cst02;
         i.qBCMono = Val(10);
       },
       R"({"ICMS02":{"orig":"0","CST":"02","qBCMono":10,"adRemICMS":0,"vICMSMono":0}})"},
      {"CST 30 with an FCP-ST base", TdocCRT::crtRegimeNormal,
       [](TICMS& i) {
         i.CST = C::cst30;
         // The base alone brings in the FCP-ST rate and value as zeros. The CSOSN 900 row shows
         // the same starting from the value.
         i.vBCFCPST = Val(50);
       },
       R"({"ICMS30":{"orig":"0","CST":"30","modBCST":"0","pMVAST":0,"pRedBCST":0,"vBCST":0,)"
       R"("pICMSST":0,"vICMSST":0,"vBCFCPST":50,"pFCPST":0,"vFCPST":0}})"},
      {"CST 10 carries its ST relief even at zero", TdocCRT::crtRegimeNormal,
       [](TICMS& i) { i.CST = C::cst10; },
       R"({"ICMS10":{"orig":"0","CST":"10","modBC":"0","vBC":0,"pICMS":0,"vICMS":0,)"
       R"("modBCST":"0","pMVAST":0,"pRedBCST":0,"vBCST":0,"pICMSST":0,"vICMSST":0,)"
       R"("vICMSSTDeson":0,"motDesICMSST":"1"}})"},
      {"partition", TdocCRT::crtRegimeNormal, [](TICMS& i) { i.CST = C::cstPart90; },
       R"({"ICMSPart":{"orig":"0","CST":"90","modBC":"0","vBC":0,"pRedBC":0,"pICMS":0,)"
       R"("vICMS":0,"modBCST":"0","pMVAST":0,"pRedBCST":0,"vBCST":0,"pICMSST":0,)"
       R"("vICMSST":0,"pBCOp":0,"UFST":""}})"},
      {"CSOSN 900 with only an FCP-ST value", TdocCRT::crtMEI,
       [](TICMS& i) {
         // The other amounts of this group are zero and stay out of the text, unlike CST 10, which
         // writes its zeros.
         i.CSOSN = TCSOSNIcms::csosn900;
         i.vFCPST = Val(1);
       },
       R"({"ICMSSN900":{"orig":"0","CSOSN":"900","vBCFCPST":0,"pFCPST":0,"vFCPST":1}})"},
      {"CST 45 has no group of its own", TdocCRT::crtRegimeNormal,
       [](TICMS& i) { i.CST = C::cst45; }, R"({"":{"orig":"0","CST":"45"}})"},
  };
  for (const GrupoICMS& c : casos) {
    TNFe nfe;
    nfe.Emit.CRT = c.crt;
    c.montar(nfe.Det.New().Imposto.ICMS);
    EXPECT_EQ(InfNFe(nfe)["det"][0]["imposto"]["ICMS"].dump(), c.json) << c.nome;
  }

  // Groups under an unknown name are ignored; the group name sets nothing.
  TNFe lido;
  Ler(R"({"det":[{"imposto":{"ICMS":{"":{"CST":"45","vBC":9}}}},
                 {"imposto":{"ICMS":{"ICMSPart":{"CST":"10","vBC":9}}}}]})",
      lido);
  // The first item keeps the default CST and a zero base although its text gives 45 and 9. The
  // second takes CST 10 from inside the group: the name ICMSPart does not turn it into cstPart10.
  EXPECT_EQ(lido.Det.Items(0).Imposto.ICMS.CST, TCSTIcms{});
  EXPECT_EQ(lido.Det.Items(0).Imposto.ICMS.vBC, Currency());
  EXPECT_EQ(lido.Det.Items(1).Imposto.ICMS.CST, TCSTIcms::cst10);
}

TEST(NFeJsonText, OtherItemTaxes) {
  TNFe nfe;
  TImposto& imp = nfe.Det.New().Imposto;
  imp.PIS.CST = TCSTPis::pis99;
  imp.PIS.vBC = Val(100);
  imp.PIS.pPIS = Val(1.65);
  imp.PIS.vPIS = Val(1.65);
  // A quantity alone selects the quantity form of PISST, so no base or percentage is written,
  // while PISOutr carries both forms.
  imp.PISST.qBCProd = Val(10);
  const Json i = InfNFe(nfe)["det"][0]["imposto"];
  EXPECT_EQ(
      i["PIS"].dump(),
      R"({"PISOutr":{"CST":"99","vBC":100,"pPIS":1.65,"qBCProd":0,"vAliqProd":0,"vPIS":1.65}})");
  EXPECT_EQ(i["PISST"].dump(), R"({"qBCProd":10,"vAliqProd":0,"vPIS":0})");

  // An IPI without its group: the untaxed code of the direction.
  TNFe saida;
  // An IPI object that names no CST still counts as present, even when it is empty. tpNF from the
  // same text then decides: 1 gives 53 and 0 gives 03.
  Ler(R"({"ide":{"tpNF":"1"},"det":[{"imposto":{"IPI":{"cEnq":"999"}}}]})", saida);
  EXPECT_EQ(saida.Det.Items(0).Imposto.IPI.CST, TdocCstIpi::ipi53);
  TNFe entrada;
  Ler(R"({"ide":{"tpNF":"0"},"det":[{"imposto":{"IPI":{}}}]})", entrada);
  EXPECT_EQ(entrada.Det.Items(0).Imposto.IPI.CST, TdocCstIpi::ipi03);
}

TEST(NFeJsonText, ReformGroupsFollowTheCstAndTheModel) {
  // Model 65 leaves out gIBSCBS for CST 550, while the single-phase group comes out the same in
  // both models.
  for (const int modelo : {55, 65}) {
    TNFe nfe;
    nfe.Ide.modelo = modelo;
    TIBSCBS& t = nfe.Det.New().Imposto.IBSCBS;
    t.CST = TCSTIBSCBS::cst550;
    t.cClassTrib = "550001";
    t.gIBSCBS.vBC = 100;
    t.gIBSCBS.gCBS.pCBS = 0.9;
    TIBSCBS& mono = nfe.Det.New().Imposto.IBSCBS;
    mono.CST = TCSTIBSCBS::cst620;
    mono.gIBSCBSMono.gMonoPadrao.qBCMono = 10;  // a quantity alone is not written
    // This total is enough for the single-phase group to appear, with the IBS total beside it as
    // zero.
    mono.gIBSCBSMono.vTotCBSMonoItem = 2;
    const Json det = InfNFe(nfe)["det"];
    EXPECT_EQ(det[0]["imposto"]["IBSCBS"].contains("gIBSCBS"), modelo == 55);
    EXPECT_EQ(det[1]["imposto"]["IBSCBS"]["gIBSCBSMono"].dump(),
              R"({"vTotIBSMonoItem":0,"vTotCBSMonoItem":2})");
  }
  // The reader takes every group it finds, whatever the CST.
  TNFe lido;
  Ler(R"({"det":[{"imposto":{"IBSCBS":{"CST":"000","gTransfCred":{"vIBS":1,"vCBS":2}}}}]})", lido);
  EXPECT_DOUBLE_EQ(lido.Det.Items(0).Imposto.IBSCBS.gTransfCred.vCBS, 2);
}

TEST(NFeJsonText, ClosingGroupGuards) {
  TNFe nfe;
  nfe.Total.retTrib.vIRRF = Val(15);  // without a withheld PIS: no group
  nfe.Cobr.Dup.New().vDup = Val(10);  // instalments without an invoice number
  TpagCollectionItem& dinheiro = nfe.pag.New();
  dinheiro.tPag = TdocFormaPagamento::fpDinheiro;
  const Json inf = InfNFe(nfe);
  // No total is set except vIRRF, so ICMSTot is left out, while vNFTot is written even at zero.
  EXPECT_FALSE(inf["total"].contains("ICMSTot"));
  EXPECT_TRUE(inf["total"].contains("vNFTot"));
  EXPECT_FALSE(inf["total"].contains("retTrib"));
  EXPECT_EQ(Chaves(inf["cobr"]), std::vector<std::string>{"dup"});
  EXPECT_EQ(Chaves(inf["pag"]["detPag"][0]),
            (std::vector<std::string>{"indPag", "tPag", "vPag", "CNPJPag", "UFPag"}));
}

TEST(NFeJsonText, ItemsAndObservationsAppendPaymentsReplace) {
  const std::string texto =
      R"({"det":[{"prod":{"NVE":[{"NVE":"AA0001"}]}}],
          "pag":{"detPag":[{"tPag":"01","vPag":5}]},
          "infAdic":{"obsCont":[{"xCampo":"A","xTexto":"1"}]}})";
  TNFe nfe;
  Ler(texto, nfe);
  // The second read goes into the same document. Items and observations add up, 1 + 1 = 2, but the
  // payments are replaced and stay at 1. To hold just the content of one text, a document has to
  // be new when it is read.
  Ler(texto, nfe);
  EXPECT_EQ(nfe.Det.Count(), 2);
  // The NVE codes do not add up, because the second read fills an item of its own.
  EXPECT_EQ(nfe.Det.Items(1).Prod.NVE.Count(), 1);
  EXPECT_EQ(nfe.pag.Count(), 1);
  EXPECT_EQ(nfe.InfAdic.obsCont.Count(), 2);
}

}  // namespace
}  // namespace fiscal
