// Item lines of the NF-e reader: det numbering, the product group with its
// repeated sub-groups (NVE, gCred, DI/adi, detExport, rastro, med, arma),
// vehicle and fuel, returned tax, observations and referenced document.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fiscal/model/document/nfe_root.h"
#include "platform/balc_exception.h"
#include "platform/date_time.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "tests/fiscal/xml/nfe_fixtures.h"
#include "tests/fiscal/xml/nfe_reader_doc.h"

namespace fiscal {
namespace {

using platform::Currency;
using platform::EncodeDate;
using testing::Cur;
using testing::Det;
using testing::DocumentoNFe;
using testing::Ler;

// One row of a table test: the layout version and the inner XML of a single det, with the checks
// to run on the item read from them. The name shows up in the failure trace.
struct Caso {
  const char* nome;
  std::string versao;
  std::string det;  // content of the single det
  std::function<void(const TDetCollectionItem&)> verificar;
};

// Reads each row as a document of its own and hands its item to the row's checks. A failed ASSERT
// inside verificar leaves that lambda alone, so the later rows still run; a wrong item count here
// returns from Rodar and skips them.
void Rodar(const std::vector<Caso>& casos) {
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The document must outlive the call of verificar, which gets a reference into it.
    const auto nfe = Ler(DocumentoNFe(Det(c.det), c.versao));
    ASSERT_EQ(nfe->Det.Count(), 1);
    c.verificar(nfe->Det.Items(0));
  }
}

// The attributes say 1, 5 and 9, yet the items come out as 1, 2 and 3: the reader counts the det
// elements and does not take over nItem.
TEST(NFeReaderDet, ItemsNumberedByPositionNotByAttribute) {
  const auto nfe = Ler(DocumentoNFe(
      "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
      "<det nItem=\"5\"><prod><cProd>B</cProd></prod></det>"
      "<det nItem=\"9\"><prod><cProd>C</cProd></prod></det>"));
  // ASSERT, not EXPECT, since the lines below index the three items.
  ASSERT_EQ(nfe->Det.Count(), 3);
  EXPECT_EQ(nfe->Det.Items(0).Prod.nItem, 1);
  EXPECT_EQ(nfe->Det.Items(1).Prod.nItem, 2);
  EXPECT_EQ(nfe->Det.Items(2).Prod.nItem, 3);
  // Shows that the renumbered third item is still the third element, not a mix of two.
  EXPECT_EQ(nfe->Det.Items(2).Prod.cProd, "C");
}

// Each row covers one part of prod. Repeated groups are checked for count first and then by index,
// which also fixes that they keep the order of the document.
TEST(NFeReaderProd, Table) {
  Rodar({
      {"main product fields", "4.00",
       "<prod><cProd>7891</cProd><cEAN>7891000315507</cEAN><cBarra>ABC123</cBarra>"
       "<xProd>ARROZ TIPO 1 5KG</xProd><NCM>10063021</NCM><CEST>1703100</CEST>"
       "<EXTIPI>01</EXTIPI><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.5000</qCom>"
       "<vUnCom>10.1234567891</vUnCom><vProd>25.31</vProd><cEANTrib>SEM GTIN</cEANTrib>"
       "<cBarraTrib>TRIB9</cBarraTrib><uTrib>KG</uTrib><qTrib>12.5000</qTrib>"
       "<vUnTrib>2.0248</vUnTrib><vFrete>1.10</vFrete><vSeg>0.20</vSeg><vDesc>0.30</vDesc>"
       "<vOutro>0.40</vOutro><indTot>1</indTot><xPed>PED-77</xPed><nItemPed>3</nItemPed>"
       "<nFCI>12345678-ABCD-1234-ABCD-123456789012</nFCI>"
       "<nRECOPI>20250510123456789012</nRECOPI><indBemMovelUsado>1</indBemMovelUsado>"
       "</prod>",
       [](const TDetCollectionItem& d) {
         // Every tag of the row has a value of its own within its kind, mostly so that a value
         // stored in a neighbouring field shows up as a failure.
         const TProd& p = d.Prod;
         EXPECT_EQ(p.cProd, "7891");
         EXPECT_EQ(p.cEAN, "7891000315507");
         EXPECT_EQ(p.cBarra, "ABC123");
         EXPECT_EQ(p.xProd, "ARROZ TIPO 1 5KG");
         EXPECT_EQ(p.NCM, "10063021");
         EXPECT_EQ(p.CEST, "1703100");
         EXPECT_EQ(p.EXTIPI, "01");
         EXPECT_EQ(p.CFOP, "5102");
         EXPECT_EQ(p.uCom, "UN");
         // Amounts compare by value, so the trailing zeros of 2.5000 make no difference.
         EXPECT_EQ(p.qCom, Cur("2.5"));
         // The unit prices are doubles, unlike the other amounts of prod, and keep all ten
         // decimals of the text. EXPECT_DOUBLE_EQ allows for the rounding of the binary form.
         EXPECT_DOUBLE_EQ(p.vUnCom, 10.1234567891);
         EXPECT_EQ(p.vProd, Cur("25.31"));
         EXPECT_EQ(p.cEANTrib, "SEM GTIN");
         EXPECT_EQ(p.cBarraTrib, "TRIB9");
         EXPECT_EQ(p.uTrib, "KG");
         EXPECT_EQ(p.qTrib, Cur("12.5"));
         EXPECT_DOUBLE_EQ(p.vUnTrib, 2.0248);
         EXPECT_EQ(p.vFrete, Cur("1.10"));
         EXPECT_EQ(p.vSeg, Cur("0.20"));
         EXPECT_EQ(p.vDesc, Cur("0.30"));
         EXPECT_EQ(p.vOutro, Cur("0.40"));
         // The code 1 adds the item to the total of the document; the row without the tag below
         // shows the opposite value.
         EXPECT_EQ(p.IndTot, TdocIndicadorTotal::itSomaTotalNFe);
         EXPECT_EQ(p.xPed, "PED-77");
         // The order item number is held as text, not as an integer.
         EXPECT_EQ(p.nItemPed, "3");
         EXPECT_EQ(p.nFCI, "12345678-ABCD-1234-ABCD-123456789012");
         EXPECT_EQ(p.nRECOPI, "20250510123456789012");
         EXPECT_EQ(p.indBemMovelUsado, TIndicadorEx::tieSim);
       }},
      {"layout 4.00 scale, maker, benefit and presumed credits", "4.00",
       "<prod><indEscala>N</indEscala><CNPJFab>11222333000181</CNPJFab>"
       "<cBenef>SP123456</cBenef>"
       "<gCred><cCredPresumido>SP000001</cCredPresumido><pCredPresumido>2.5000</pCredPresumido>"
       "<vCredPresumido>1.25</vCredPresumido></gCred>"
       "<gCred><cCredPresumido>SP000002</cCredPresumido><pCredPresumido>1.0000</pCredPresumido>"
       "<vCredPresumido>0.50</vCredPresumido></gCred>"
       "<tpCredPresIBSZFM>2</tpCredPresIBSZFM></prod>",
       [](const TDetCollectionItem& d) {
         // Both gCred groups are direct children of prod with no element around them, and each
         // becomes an entry of CredPresumido.
         const TProd& p = d.Prod;
         EXPECT_EQ(p.indEscala, TdocIndEscala::ieNaoRelevante);
         EXPECT_EQ(p.CNPJFab, "11222333000181");
         EXPECT_EQ(p.cBenef, "SP123456");
         ASSERT_EQ(p.CredPresumido.Count(), 2);
         EXPECT_EQ(p.CredPresumido.Items(0).cCredPresumido, "SP000001");
         // Percentage and value of the presumed credit are doubles, while the product's own
         // amounts are Currency.
         EXPECT_DOUBLE_EQ(p.CredPresumido.Items(0).pCredPresumido, 2.5);
         EXPECT_DOUBLE_EQ(p.CredPresumido.Items(0).vCredPresumido, 1.25);
         EXPECT_EQ(p.CredPresumido.Items(1).cCredPresumido, "SP000002");
         // The code 2 is a known one; an unknown code stops the reading, as a test further down
         // shows.
         EXPECT_EQ(p.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensCapital);
       }},
      {"layout 3.10 leaves the 4.00 fields untouched", "3.10",
       "<prod><indEscala>N</indEscala><CNPJFab>11222333000181</CNPJFab>"
       "<cBenef>SP123456</cBenef><gCred><cCredPresumido>SP000001</cCredPresumido></gCred>"
       "<CFOP>5.102</CFOP></prod>",
       [](const TDetCollectionItem& d) {
         // The tags are in the text but belong to layout 4.00, so under versao 3.10 the reader
         // passes over them and the fields keep their initial values. A change to the version test
         // in the reader has to keep both this row and the one above passing.
         const TProd& p = d.Prod;
         EXPECT_EQ(p.indEscala, TdocIndEscala::ieNenhum);
         EXPECT_EQ(p.CNPJFab, "");
         EXPECT_EQ(p.cBenef, "");
         EXPECT_EQ(p.CredPresumido.Count(), 0);
         // CFOP is read under 3.10 too, and as plain text: the dot stays where it was.
         EXPECT_EQ(p.CFOP, "5.102");
       }},
      {"missing tags of a present prod read empty", "4.00", "<prod><cProd> X1 </cProd></prod>",
       [](const TDetCollectionItem& d) {
         const TProd& p = d.Prod;
         // Blanks around the text of an element are trimmed.
         EXPECT_EQ(p.cProd, "X1");
         EXPECT_EQ(p.qCom, Currency());
         EXPECT_EQ(p.vUnCom, 0.0);
         // A missing indTot does not read as a neutral value but as "not part of the total", so a
         // document without the tag differs from one with 1. The two enums below do have a value
         // for nothing given.
         EXPECT_EQ(p.IndTot, TdocIndicadorTotal::itNaoSomaTotalNFe);
         EXPECT_EQ(p.indBemMovelUsado, TIndicadorEx::tieNenhum);
         EXPECT_EQ(p.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpNenhum);
       }},
      {"NVE codes in order", "4.00", "<prod><NVE>AA0001</NVE><NVE>BB0002</NVE></prod>",
       [](const TDetCollectionItem& d) {
         // NVE is a bare repeated element: each one becomes an entry with a field of the same
         // name.
         ASSERT_EQ(d.Prod.NVE.Count(), 2);
         EXPECT_EQ(d.Prod.NVE.Items(0).NVE, "AA0001");
         EXPECT_EQ(d.Prod.NVE.Items(1).NVE, "BB0002");
       }},
      {"two import declarations with two additions each", "4.00",
       "<prod><DI><nDI>2501234567</nDI><dDI>2025-04-01</dDI><xLocDesemb>SANTOS</xLocDesemb>"
       "<UFDesemb>SP</UFDesemb><dDesemb>2025-04-03</dDesemb><tpViaTransp>01</tpViaTransp>"
       "<vAFRMM>12.34</vAFRMM><tpIntermedio>3</tpIntermedio><CNPJ>11444777000161</CNPJ>"
       "<UFTerceiro>RJ</UFTerceiro><cExportador>EXP01</cExportador>"
       "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB1</cFabricante>"
       "<vDescDI>1.50</vDescDI><nDraw>20250000001</nDraw></adi>"
       "<adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic><cFabricante>FAB2</cFabricante></adi>"
       "</DI>"
       "<DI><nDI>2509999999</nDI><tpViaTransp>4</tpViaTransp><tpIntermedio>1</tpIntermedio>"
       "<adi><nAdicao>2</nAdicao><nSeqAdic>1</nSeqAdic></adi>"
       "<adi><nAdicao>2</nAdicao><nSeqAdic>2</nSeqAdic></adi></DI></prod>",
       [](const TDetCollectionItem& d) {
         // Two levels of repetition: every DI has its own list of adi, and the additions of one
         // declaration must not end up in the other.
         const TDICollection& di = d.Prod.DI;
         ASSERT_EQ(di.Count(), 2);
         const TDICollectionItem& a = di.Items(0);
         EXPECT_EQ(a.nDi, "2501234567");
         // Dates come as year-month-day text and are compared as date values.
         EXPECT_EQ(a.dDi, EncodeDate(2025, 4, 1));
         EXPECT_EQ(a.xLocDesemb, "SANTOS");
         EXPECT_EQ(a.UFDesemb, "SP");
         EXPECT_EQ(a.dDesemb, EncodeDate(2025, 4, 3));
         // The code is written 01 here and as the single digit 4 in the second declaration; both
         // forms are understood.
         EXPECT_EQ(a.tpViaTransp, TdocTipoViaTransp::tvMaritima);
         EXPECT_EQ(a.vAFRMM, Cur("12.34"));
         EXPECT_EQ(a.tpIntermedio, TdocTipoIntermedio::tiEncomenda);
         EXPECT_EQ(a.CNPJ, "11444777000161");
         EXPECT_EQ(a.UFTerceiro, "RJ");
         EXPECT_EQ(a.cExportador, "EXP01");
         ASSERT_EQ(a.adi.Count(), 2);
         EXPECT_EQ(a.adi.Items(0).nAdicao, 1);
         // The tag is nSeqAdic, the field nSeqAdi. Both additions share nAdicao 1, so only the
         // sequence tells them apart.
         EXPECT_EQ(a.adi.Items(0).nSeqAdi, 1);
         EXPECT_EQ(a.adi.Items(0).cFabricante, "FAB1");
         EXPECT_EQ(a.adi.Items(0).vDescDI, Cur("1.50"));
         EXPECT_EQ(a.adi.Items(0).nDraw, "20250000001");
         EXPECT_EQ(a.adi.Items(1).nSeqAdi, 2);
         // This declaration leaves out dates, places and the third party, and still reads its
         // codes and additions.
         const TDICollectionItem& b = di.Items(1);
         EXPECT_EQ(b.nDi, "2509999999");
         EXPECT_EQ(b.tpViaTransp, TdocTipoViaTransp::tvAerea);
         EXPECT_EQ(b.tpIntermedio, TdocTipoIntermedio::tiContaPropria);
         ASSERT_EQ(b.adi.Count(), 2);
         // The number 2 belongs to this declaration alone, so finding it here shows that the
         // additions went to the right parent.
         EXPECT_EQ(b.adi.Items(1).nAdicao, 2);
       }},
      {"export details with and without exportInd", "4.00",
       "<prod><detExport><nDraw>20250000002</nDraw><exportInd><nRE>250000000001</nRE>"
       "<chNFe>35250511222333000181550010000000011123456780</chNFe>"
       "<qExport>3.5000</qExport></exportInd></detExport>"
       "<detExport><nDraw>20250000003</nDraw></detExport></prod>",
       [](const TDetCollectionItem& d) {
         // The fields of the nested exportInd are stored flat in the entry beside nDraw; the model
         // has no object of its own for that group.
         ASSERT_EQ(d.Prod.detExport.Count(), 2);
         const TdetExportCollectionItem& a = d.Prod.detExport.Items(0);
         EXPECT_EQ(a.nDraw, "20250000002");
         EXPECT_EQ(a.nRE, "250000000001");
         EXPECT_EQ(a.chNFe, "35250511222333000181550010000000011123456780");
         EXPECT_EQ(a.qExport, Cur("3.5"));
         const TdetExportCollectionItem& b = d.Prod.detExport.Items(1);
         EXPECT_EQ(b.nDraw, "20250000003");
         // Without exportInd the fields stay empty and zero, and nothing is carried over from the
         // entry before.
         EXPECT_EQ(b.nRE, "");
         EXPECT_EQ(b.qExport, Currency());
       }},
      {"batch tracking", "4.00",
       "<prod><rastro><nLote>L-01</nLote><qLote>1.234</qLote><dFab>2025-01-15</dFab>"
       "<dVal>2026-01-15</dVal><cAgreg>AG1</cAgreg></rastro>"
       "<rastro><nLote>L-02</nLote><qLote>2</qLote><dFab>2025-02-01</dFab>"
       "<dVal>2026-02-01</dVal></rastro></prod>",
       [](const TDetCollectionItem& d) {
         // The first batch is complete and the second lacks cAgreg, which must then read as empty
         // and not as the AG1 of its neighbour.
         ASSERT_EQ(d.Prod.rastro.Count(), 2);
         const TRastroCollectionItem& r = d.Prod.rastro.Items(0);
         EXPECT_EQ(r.nLote, "L-01");
         // Three decimals of the batch quantity survive the reading.
         EXPECT_EQ(r.qLote, Cur("1.234"));
         EXPECT_EQ(r.dFab, EncodeDate(2025, 1, 15));
         EXPECT_EQ(r.dVal, EncodeDate(2026, 1, 15));
         EXPECT_EQ(r.cAgreg, "AG1");
         EXPECT_EQ(d.Prod.rastro.Items(1).cAgreg, "");
       }},
      {"new vehicle", "4.00",
       "<prod><veicProd><tpOp>2</tpOp><chassi>9BWZZZ377VT004251</chassi><cCor>0001</cCor>"
       "<xCor>BRANCO</xCor><pot>110</pot><cilin>1598</cilin><pesoL>1100</pesoL>"
       "<pesoB>1250</pesoB><nSerie>SER123</nSerie><tpComb>16</tpComb><nMotor>MOT456</nMotor>"
       "<CMT>1500.0000</CMT><dist>2650</dist><anoMod>2025</anoMod><anoFab>2024</anoFab>"
       "<tpPint>M</tpPint><tpVeic>6</tpVeic><espVeic>1</espVeic><VIN>N</VIN>"
       "<condVeic>3</condVeic><cMod>123456</cMod><cCorDENATRAN>02</cCorDENATRAN>"
       "<lota>5</lota><tpRest>0</tpRest></veicProd></prod>",
       [](const TDetCollectionItem& d) {
         const TveicProd& v = d.Prod.veicProd;
         // The tag is tpOp, the field tpOP. The code 2 stands for direct billing.
         EXPECT_EQ(v.tpOP, TdocTipoOperacao::toFaturamentoDireto);
         EXPECT_EQ(v.chassi, "9BWZZZ377VT004251");
         EXPECT_EQ(v.cCor, "0001");
         EXPECT_EQ(v.xCor, "BRANCO");
         // Power, cylinder capacity and weights are text although they look like numbers.
         EXPECT_EQ(v.pot, "110");
         EXPECT_EQ(v.Cilin, "1598");
         EXPECT_EQ(v.pesoL, "1100");
         EXPECT_EQ(v.pesoB, "1250");
         EXPECT_EQ(v.nSerie, "SER123");
         EXPECT_EQ(v.tpComb, "16");
         EXPECT_EQ(v.nMotor, "MOT456");
         // As text, the value keeps its four zeros; a field turned into a number would fail here.
         EXPECT_EQ(v.CMT, "1500.0000");
         EXPECT_EQ(v.dist, "2650");
         // From here some fields are integers: the years, type, kind, seats and restriction. The
         // codes with leading zeros, 0001 and 02, stay text and keep them.
         EXPECT_EQ(v.anoMod, 2025);
         EXPECT_EQ(v.anoFab, 2024);
         EXPECT_EQ(v.tpPint, "M");
         EXPECT_EQ(v.tpVeic, 6);
         EXPECT_EQ(v.espVeic, 1);
         EXPECT_EQ(v.VIN, "N");
         // The code 3 is a semi-finished vehicle.
         EXPECT_EQ(v.condVeic, TdocCondicaoVeiculo::cvSemiAcabado);
         EXPECT_EQ(v.cMod, "123456");
         EXPECT_EQ(v.cCorDENATRAN, "02");
         EXPECT_EQ(v.lota, 5);
         EXPECT_EQ(v.tpRest, 0);
       }},
      {"medicines", "4.00",
       "<prod><med><cProdANVISA>1234567890123</cProdANVISA><nLote>LT9</nLote>"
       "<qLote>10.500</qLote><dFab>2025-03-01</dFab><dVal>2027-03-01</dVal>"
       "<vPMC>45.90</vPMC></med>"
       "<med><cProdANVISA>ISENTO</cProdANVISA><xMotivoIsencao>RDC 238/2018</xMotivoIsencao>"
       "</med></prod>",
       [](const TDetCollectionItem& d) {
         // Covers both forms of the group: a registered medicine with batch data and an exempt one
         // with a reason in place of it.
         ASSERT_EQ(d.Prod.med.Count(), 2);
         const TMedCollectionItem& m = d.Prod.med.Items(0);
         EXPECT_EQ(m.cProdANVISA, "1234567890123");
         // The reason belongs to the exempt form, so it is empty here.
         EXPECT_EQ(m.xMotivoIsencao, "");
         EXPECT_EQ(m.nLote, "LT9");
         EXPECT_EQ(m.qLote, Cur("10.5"));
         EXPECT_EQ(m.dFab, EncodeDate(2025, 3, 1));
         EXPECT_EQ(m.dVal, EncodeDate(2027, 3, 1));
         EXPECT_EQ(m.vPMC, Cur("45.90"));
         EXPECT_EQ(d.Prod.med.Items(1).xMotivoIsencao, "RDC 238/2018");
         // A date that is not in the text reads as 0.0, the zero of the date type, so a caller
         // must test for zero before showing it.
         EXPECT_EQ(d.Prod.med.Items(1).dVal, 0.0);
       }},
      {"weapons", "4.00",
       "<prod><arma><tpArma>1</tpArma><nSerie>S1</nSerie><nCano>C1</nCano>"
       "<descr>PISTOLA</descr></arma><arma><tpArma>0</tpArma><nSerie>S2</nSerie></arma></prod>",
       [](const TDetCollectionItem& d) {
         // The two codes map to 1 for restricted and 0 for permitted use. The second weapon has
         // neither nCano nor descr and still gives an entry.
         ASSERT_EQ(d.Prod.arma.Count(), 2);
         EXPECT_EQ(d.Prod.arma.Items(0).tpArma, TdocTipoArma::taUsoRestrito);
         EXPECT_EQ(d.Prod.arma.Items(0).nSerie, "S1");
         EXPECT_EQ(d.Prod.arma.Items(0).nCano, "C1");
         EXPECT_EQ(d.Prod.arma.Items(0).descr, "PISTOLA");
         EXPECT_EQ(d.Prod.arma.Items(1).tpArma, TdocTipoArma::taUsoPermitido);
       }},
  });
}

// The first row fills every sub-group of comb, the second leaves the optional ones out, so that
// reading and not reading a group are both fixed.
TEST(NFeReaderComb, Table) {
  Rodar({
      {"fuel with every sub-group", "4.00",
       "<prod><comb><cProdANP>320102001</cProdANP><pMixGN>12.3456</pMixGN>"
       "<descANP>GASOLINA C COMUM</descANP><pGLP>10.0000</pGLP><pGNn>20.0000</pGNn>"
       "<pGNi>30.0000</pGNi><vPart>5.50</vPart><CODIF>123456789</CODIF>"
       "<qTemp>40.1234</qTemp><UFCons>SP</UFCons>"
       "<CIDE><qBCProd>40.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vCIDE>4.00</vCIDE></CIDE>"
       "<encerrante><nBico>3</nBico><nBomba>1</nBomba><nTanque>2</nTanque>"
       "<vEncIni>1000.123</vEncIni><vEncFin>1040.246</vEncFin></encerrante>"
       "<pBio>15.0000</pBio>"
       "<origComb><indImport>1</indImport><cUFOrig>35</cUFOrig><pOrig>60.0000</pOrig></origComb>"
       "<origComb><indImport>0</indImport><cUFOrig>33</cUFOrig><pOrig>40.0000</pOrig></origComb>"
       "<ICMSComb><vBCICMS>200.00</vBCICMS><vICMS>36.00</vICMS><vBCICMSST>10.00</vBCICMSST>"
       "<vICMSST>1.80</vICMSST></ICMSComb>"
       "<ICMSInter><vBCICMSSTDest>50.00</vBCICMSSTDest><vICMSSTDest>6.00</vICMSSTDest>"
       "</ICMSInter>"
       "<ICMSCons><vBCICMSSTCons>70.00</vBCICMSSTCons><vICMSSTCons>8.40</vICMSSTCons>"
       "<UFCons>RJ</UFCons></ICMSCons></comb></prod>",
       [](const TDetCollectionItem& d) {
         const TComb& c = d.Prod.comb;
         // The ANP code is an integer, while CODIF below is text.
         EXPECT_EQ(c.cProdANP, 320102001);
         EXPECT_EQ(c.pMixGN, Cur("12.3456"));
         EXPECT_EQ(c.descANP, "GASOLINA C COMUM");
         EXPECT_EQ(c.pGLP, Cur("10"));
         EXPECT_EQ(c.pGNn, Cur("20"));
         EXPECT_EQ(c.pGNi, Cur("30"));
         EXPECT_EQ(c.vPart, Cur("5.50"));
         EXPECT_EQ(c.CODIF, "123456789");
         EXPECT_EQ(c.qTemp, Cur("40.1234"));
         // The tag is UFCons, the field UFcons. The same tag name occurs again inside ICMSCons.
         EXPECT_EQ(c.UFcons, "SP");
         EXPECT_EQ(c.CIDE.qBCProd, Cur("40"));
         EXPECT_EQ(c.CIDE.vAliqProd, Cur("0.1"));
         EXPECT_EQ(c.CIDE.vCIDE, Cur("4"));
         // Nozzle, pump and tank have three different numbers, so a swap among them would show.
         EXPECT_EQ(c.encerrante.nBico, 3);
         EXPECT_EQ(c.encerrante.nBomba, 1);
         EXPECT_EQ(c.encerrante.nTanque, 2);
         EXPECT_EQ(c.encerrante.vEncIni, Cur("1000.123"));
         EXPECT_EQ(c.encerrante.vEncFin, Cur("1040.246"));
         EXPECT_EQ(c.pBio, Cur("15"));
         // Two origins whose shares add up to 100 (60 + 40), one imported and one national.
         ASSERT_EQ(c.origComb.Count(), 2);
         EXPECT_EQ(c.origComb.Items(0).indImport, TindImport::iiImportado);
         EXPECT_EQ(c.origComb.Items(0).cUFOrig, 35);
         EXPECT_EQ(c.origComb.Items(0).pOrig, Cur("60"));
         EXPECT_EQ(c.origComb.Items(1).indImport, TindImport::iiNacional);
         // The ICMSComb group of the text is the field ICMS of comb; the item's own tax of that
         // name is another object under Imposto.
         EXPECT_EQ(c.ICMS.vBCICMS, Cur("200"));
         EXPECT_EQ(c.ICMS.vICMS, Cur("36"));
         EXPECT_EQ(c.ICMS.vBCICMSST, Cur("10"));
         EXPECT_EQ(c.ICMS.vICMSST, Cur("1.80"));
         EXPECT_EQ(c.ICMSInter.vBCICMSSTDest, Cur("50"));
         EXPECT_EQ(c.ICMSInter.vICMSSTDest, Cur("6"));
         EXPECT_EQ(c.ICMSCons.vBCICMSSTCons, Cur("70"));
         EXPECT_EQ(c.ICMSCons.vICMSSTCons, Cur("8.40"));
         // The consumption state of ICMSCons is its own, not comb's.
         EXPECT_EQ(c.ICMSCons.UFcons, "RJ");
       }},
      {"fuel without the optional sub-groups keeps them as created", "4.00",
       "<prod><comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP>"
       "<UFCons>SP</UFCons></comb></prod>",
       [](const TDetCollectionItem& d) {
         // Absent groups leave zeros, empty text and an empty list. The sub-objects exist in any
         // case, so they can be read without a test for null.
         const TComb& c = d.Prod.comb;
         EXPECT_EQ(c.cProdANP, 210203001);
         EXPECT_EQ(c.CIDE.qBCProd, Currency());
         EXPECT_EQ(c.CIDE.vCIDE, Currency());
         EXPECT_EQ(c.encerrante.nBico, 0);
         EXPECT_EQ(c.origComb.Count(), 0);
         EXPECT_EQ(c.ICMS.vBCICMS, Currency());
         // The row gives SP as the state of comb itself; it must not spill over into the absent
         // ICMSCons.
         EXPECT_EQ(c.ICMSCons.UFcons, "");
       }},
  });
}

// Groups that sit beside prod in the det rather than inside it. The second row has no prod at all
// and is still read.
TEST(NFeReaderDet, ReturnedTaxObservationsTotalAndReference) {
  Rodar({
      {"impostoDevol with IPI, obsItem, vItem, DFeReferenciado", "4.00",
       "<prod><cProd>1</cProd></prod><impostoDevol><pDevol>50.00</pDevol>"
       "<IPI><vIPIDevol>2.50</vIPIDevol></IPI></impostoDevol>"
       "<infAdProd>LOTE 7</infAdProd>"
       "<obsItem><obsCont xCampo=\" Campo A \"><xTexto>Texto A</xTexto></obsCont>"
       "<obsFisco xCampo=\"FISCO\"><xTexto>Texto F</xTexto></obsFisco></obsItem>"
       "<vItem>123.45</vItem>"
       "<DFeReferenciado><chaveAcesso>35250511222333000181550010000000011123456780"
       "</chaveAcesso><nItem>2</nItem></DFeReferenciado>",
       [](const TDetCollectionItem& d) {
         // The percentage and the IPI value, which is one level deeper in the text, both end up
         // directly on the item.
         EXPECT_EQ(d.pDevol, Cur("50"));
         EXPECT_EQ(d.vIPIDevol, Cur("2.50"));
         EXPECT_EQ(d.infAdProd, "LOTE 7");
         // The value of an attribute keeps its outer blanks, unlike the text of an element, where
         // " X1 " was read as X1.
         EXPECT_EQ(d.obsCont.xCampo, " Campo A ");
         EXPECT_EQ(d.obsCont.xTexto, "Texto A");
         EXPECT_EQ(d.obsFisco.xCampo, "FISCO");
         EXPECT_EQ(d.obsFisco.xTexto, "Texto F");
         EXPECT_EQ(d.vItem, Cur("123.45"));
         // The key is text of 44 digits; the item number beside it is an integer.
         EXPECT_EQ(d.DFeReferenciado.chaveAcesso, "35250511222333000181550010000000011123456780");
         EXPECT_EQ(d.DFeReferenciado.nItem, 2);
       }},
      {"impostoDevol without IPI, obsCont only", "4.00",
       "<impostoDevol><pDevol>100.00</pDevol></impostoDevol>"
       "<obsItem><obsCont xCampo=\"C\"><xTexto>T</xTexto></obsCont></obsItem>",
       [](const TDetCollectionItem& d) {
         EXPECT_EQ(d.pDevol, Cur("100"));
         // Without the IPI group the returned value is zero, while the percentage is read all the
         // same.
         EXPECT_EQ(d.vIPIDevol, Currency());
         EXPECT_EQ(d.obsCont.xCampo, "C");
         // Inside obsItem either observation may be missing; the absent one stays empty.
         EXPECT_EQ(d.obsFisco.xCampo, "");
         EXPECT_EQ(d.obsFisco.xTexto, "");
         EXPECT_EQ(d.DFeReferenciado.chaveAcesso, "");
         EXPECT_EQ(d.DFeReferenciado.nItem, 0);
       }},
  });
}

// A code the enum does not know is an error and not silently "none". The reader is built by hand
// here because Ler would throw away the half-read document with the exception, and the checks at
// the end need it.
TEST(NFeReaderProd, UnknownZoneCreditTypeStopsTheReading) {
  TNFe nfe;
  TNFeXmlReader reader(&nfe);
  // The bad item comes first and a good one follows, so the item count tells where the reading
  // stopped.
  reader.Arquivo = DocumentoNFe(
      Det("<prod><cProd>1</cProd><tpCredPresIBSZFM>9</tpCredPresIBSZFM></prod>") +
      Det("<prod><cProd>2</cProd></prod>"));
  try {
    reader.LerXml();
    // Reached only if LerXml returned normally; FAIL leaves the test at once.
    FAIL() << "no exception";
  } catch (const platform::EBalcException& e) {
    // The whole message is fixed, including the type name and the refused value 9.
    EXPECT_STREQ(e.what(), "Valor string inválido para TTpCredPresIBSZFM: 9");
  }
  // What was read before the failure stays; the next item is never read.
  ASSERT_EQ(nfe.Det.Count(), 1);
  // The item was added to the list and its code stored before the later tag failed, so a caller
  // that catches the exception holds a partly filled document.
  EXPECT_EQ(nfe.Det.Items(0).Prod.cProd, "1");
}

// The writer's text of an item read back writes the same text again.
struct CasoIda {
  // montar fills the item, and where needed the document, before anything is written.
  const char* nome;
  const char* marca;  // a group the written text must carry
  std::function<void(TNFe&, TDetCollectionItem&)> montar;
};

// Builds the XML and then returns its text; asking for the text before GerarXml would give nothing
// built from nfe.
std::string Escrever(TNFe& nfe) {
  TNFeXmlWriter writer(nfe);
  writer.GerarXml();
  return writer.Document().Xml();
}

// Writes a document built in code, reads it into an empty one and writes that again. Comparing the
// two texts checks every field the writer puts out at once, with no list of expectations: a value
// the reader drops or changes alters the second text. Fields the writer leaves out are not
// covered.
TEST(NFeReaderDet, ItemGroupsWrittenAndReadWriteTheSameText) {
  using fixtures::Val;
  const std::vector<CasoIda> casos = {
      {"import, export, batches, credits, observations", "<exportInd>",
       [](TNFe&, TDetCollectionItem& d) {
         // New adds an entry to the list and returns it, so the entry can be filled in place.
         d.Prod.NVE.New().NVE = "AA0001";
         d.Prod.cBenef = "SP123456";
         TCredPresumidoCollectionItem& cred = d.Prod.CredPresumido.New();
         cred.cCredPresumido = "SP000001";
         cred.pCredPresumido = 2.5;
         cred.vCredPresumido = 1.25;
         TDICollectionItem& di = d.Prod.DI.New();
         di.nDi = "2501234567";
         di.dDi = EncodeDate(2025, 4, 1);
         di.xLocDesemb = "SANTOS";
         di.UFDesemb = "SP";
         di.dDesemb = EncodeDate(2025, 4, 3);
         di.tpViaTransp = TdocTipoViaTransp::tvMaritima;
         di.vAFRMM = Val(12.34);
         di.tpIntermedio = TdocTipoIntermedio::tiContaPropria;
         di.cExportador = "EXP01";
         // The addition is added to the declaration just made, not to the product, which gives the
         // same two levels as in the text.
         TAdiCollectionItem& adi = di.adi.New();
         adi.nAdicao = 1;
         adi.nSeqAdi = 1;
         adi.cFabricante = "FAB1";
         TdetExportCollectionItem& exp = d.Prod.detExport.New();
         exp.nDraw = "20250000002";
         exp.nRE = "250000000001";
         exp.chNFe = "35250511222333000181550010000000011123456780";
         exp.qExport = Val(3.5);
         TRastroCollectionItem& r = d.Prod.rastro.New();
         r.nLote = "L-01";
         r.qLote = Val(1.234);
         r.dFab = EncodeDate(2025, 1, 15);
         r.dVal = EncodeDate(2026, 1, 15);
         d.obsCont.xCampo = "Campo";
         d.obsCont.xTexto = "Texto";
         // These three lie on the item itself although the text puts the first two in impostoDevol
         // and the IPI group in it.
         d.pDevol = Val(50);
         d.vIPIDevol = Val(2.5);
         d.vItem = Val(10);
       }},
      {"fuel of layout 4.00", "<encerrante>",
       [](TNFe&, TDetCollectionItem& d) {
         d.Prod.CFOP = "5656";
         // Takes the place of the cst00 that the loop below sets before it calls montar.
         d.Imposto.ICMS.CST = TCSTIcms::cst60;
         TComb& c = d.Prod.comb;
         c.cProdANP = 320102001;
         c.descANP = "GASOLINA C COMUM";
         c.CODIF = "123456789";
         c.qTemp = Val(40.1234);
         c.UFcons = "SP";
         c.CIDE.qBCProd = Val(40);
         c.CIDE.vAliqProd = Val(0.1);
         c.CIDE.vCIDE = Val(4);
         c.encerrante.nBico = 3;
         c.encerrante.nTanque = 2;
         c.encerrante.vEncIni = Val(1000.123);
         c.encerrante.vEncFin = Val(1040.246);
         c.pBio = Val(15);
         // One origin is enough here; the order of several is covered by the reading table.
         TorigCombCollectionItem& o = c.origComb.New();
         o.indImport = TindImport::iiImportado;
         o.cUFOrig = 35;
         o.pOrig = Val(60);
       }},
      {"partition, repass, IPI, PIS/COFINS ST, interstate", "<ICMSPart>",
       [](TNFe& nfe, TDetCollectionItem& d) {
         // Needs the document as well as the item: the destination is a field of the header. The
         // other cases leave that parameter unnamed.
         nfe.Ide.idDest = TdocDestinoOperacao::doInterestadual;
         TICMS& I = d.Imposto.ICMS;
         // This value makes the writer use the ICMSPart group, the one looked for as marca. The
         // amounts agree with one another: 100 at 12% gives 12, and 140 at 18% gives 25.2, less
         // those 12 leaves 13.2.
         I.CST = TCSTIcms::cstPart10;
         I.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
         I.vBC = Val(100);
         I.pICMS = Val(12);
         I.vICMS = Val(12);
         I.modBCST = TdocDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
         I.vBCST = Val(140);
         I.pICMSST = Val(18);
         I.vICMSST = Val(13.2);
         I.pBCOp = Val(50);
         I.UFST = "RJ";
         d.Imposto.IPI.CST = TdocCstIpi::ipi50;
         d.Imposto.IPI.cEnq = "999";
         d.Imposto.IPI.vBC = Val(100);
         d.Imposto.IPI.pIPI = Val(10);
         d.Imposto.IPI.vIPI = Val(10);
         // 10 at 1.65% is 0.165, rounded to 0.17; COFINS below is 10 at 7.6%, exactly 0.76.
         d.Imposto.PISST.vBc = Val(10);
         d.Imposto.PISST.pPis = Val(1.65);
         d.Imposto.PISST.vPIS = Val(0.17);
         // Says that the amount is part of the total. It has to survive the trip like the amounts,
         // as does its COFINS counterpart.
         d.Imposto.PISST.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
         d.Imposto.COFINSST.vBC = Val(10);
         d.Imposto.COFINSST.pCOFINS = Val(7.6);
         d.Imposto.COFINSST.vCOFINS = Val(0.76);
         d.Imposto.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTCompoe;
       }},
      {"repass 41", "<ICMSST>",
       [](TNFe&, TDetCollectionItem& d) {
         TICMS& I = d.Imposto.ICMS;
         // The repass is written as the group ICMSST, with two pairs of base and tax: 10 and 1.8
         // for the withheld one, 20 and 2.4 for the destination.
         I.CST = TCSTIcms::cstRep41;
         I.vBCSTRet = Val(10);
         I.vICMSSTRet = Val(1.8);
         I.vBCSTDest = Val(20);
         I.vICMSSTDest = Val(2.4);
       }},
      {"IBS/CBS regular, single-phase and adjustments", "<gCredPresOper>",
       [](TNFe&, TDetCollectionItem& d) {
         // The amounts of this group are set as plain numbers without Val, unlike those of the
         // older taxes.
         TIBSCBS& I = d.Imposto.IBSCBS;
         I.CST = TCSTIBSCBS::cst000;
         I.cClassTrib = "000001";
         I.gIBSCBS.vBC = 100;
         // The state rate of 0.1% is reduced by 60% to an effective 0.04%, which on the base of
         // 100 gives 0.04. With the 0.05 of the municipality this makes the vIBS of 0.09 set
         // below.
         I.gIBSCBS.gIBSUF.pIBSUF = 0.1;
         I.gIBSCBS.gIBSUF.gDif.pDif = 10;
         I.gIBSCBS.gIBSUF.gDif.vDif = 0.01;
         I.gIBSCBS.gIBSUF.gRed.pRedAliq = 60;
         I.gIBSCBS.gIBSUF.gRed.pAliqEfet = 0.04;
         I.gIBSCBS.gIBSUF.vIBSUF = 0.04;
         I.gIBSCBS.gIBSMun.pIBSMun = 0.05;
         I.gIBSCBS.gIBSMun.gDevTrib.vDevTrib = 0.01;
         I.gIBSCBS.gIBSMun.vIBSMun = 0.05;
         I.gIBSCBS.vIBS = 0.09;
         I.gIBSCBS.gCBS.pCBS = 0.9;
         I.gIBSCBS.gCBS.vCBS = 0.9;
         // The regular taxation carries a CST and class of its own, 200, which must not be mixed
         // up with the 000 of the item. Only its CBS part is filled.
         I.gIBSCBS.gTribRegular.CSTReg = TCSTIBSCBS::cst200;
         I.gIBSCBS.gTribRegular.cClassTribReg = "200001";
         I.gIBSCBS.gTribRegular.pAliqEfetRegCBS = 0.9;
         I.gIBSCBS.gTribRegular.vTribRegCBS = 0.9;
         I.gEstornoCred.vIBSEstCred = 1.5;
         I.gEstornoCred.vCBSEstCred = 2.5;
         // The presumed credit has its own base: 100 at 1.5% gives 1.5. Only the IBS half is set.
         I.gCredPresOper.vBCCredPres = 100;
         I.gCredPresOper.cCredPres = TcCredPres::cp05;
         I.gCredPresOper.gIBSCredPres.pCredPres = 1.5;
         I.gCredPresOper.gIBSCredPres.vCredPres = 1.5;
       }},
      {"IBS/CBS single phase", "<gMonoDif>",
       [](TNFe&, TDetCollectionItem& d) {
         TIBSCBS& I = d.Imposto.IBSCBS;
         I.CST = TCSTIBSCBS::cst620;
         I.cClassTrib = "620001";
         // The tax is a quantity times a fixed amount: 100 x 0.1 = 10, and for the withheld part
         // 50 x 0.3 = 15. The deferral takes 10% of the 10, which is 1, so the item total is 10 -
         // 1 = 9; the withheld 15 is not in it.
         I.gIBSCBSMono.gMonoPadrao.qBCMono = 100;
         I.gIBSCBSMono.gMonoPadrao.adRemIBS = 0.1;
         I.gIBSCBSMono.gMonoPadrao.vIBSMono = 10;
         I.gIBSCBSMono.gMonoReten.qBCMonoReten = 50;
         I.gIBSCBSMono.gMonoReten.adRemIBSReten = 0.3;
         I.gIBSCBSMono.gMonoReten.vIBSMonoReten = 15;
         I.gIBSCBSMono.gMonoDif.pDifIBS = 10;
         I.gIBSCBSMono.gMonoDif.vIBSMonoDif = 1;
         I.gIBSCBSMono.vTotIBSMonoItem = 9;
       }},
      {"IBS/CBS competence adjustment", "<competApur>2026-03</competApur>",
       [](TNFe&, TDetCollectionItem& d) {
         TIBSCBS& I = d.Imposto.IBSCBS;
         I.CST = TCSTIBSCBS::cst811;
         I.cClassTrib = "811001";
         // The text holds year and month only, as the marca 2026-03 shows, so the day of the date
         // is not written. The reader has to accept this short form and give a date in the same
         // month.
         I.gAjusteCompet.competApur = EncodeDate(2026, 3, 1);
         I.gAjusteCompet.vIBS = 5;
         I.gAjusteCompet.vCBS = 6;
       }},
  };
  // The steps have an order: header and recipient, the item, what the case adds, and the totals
  // last, since montar may still change what they are made from.
  for (const CasoIda& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe original;
    fixtures::PreencherCabecalho(original, 55, 3001);
    fixtures::PreencherDestinatarioEmpresa(original);
    TDetCollectionItem& det = fixtures::NovoItem(original, "ITEM DE TESTE", 1, 10);
    // A plain default that cases about other groups keep and those about ICMS overwrite; it must
    // therefore come before montar.
    det.Imposto.ICMS.CST = TCSTIcms::cst00;
    c.montar(original, det);
    fixtures::TotalizarProdutos(original);
    const std::string primeiro = Escrever(original);
    // Without this check a group the writer left out would be missing from both texts, and the
    // comparison below would pass without having tested it.
    ASSERT_NE(primeiro.find(c.marca), std::string::npos) << primeiro;

    // An empty document, so whatever the second text holds can only have come through the reader.
    TNFe lido;
    TNFeXmlReader reader(&lido);
    reader.Arquivo = primeiro;
    // LerXml also reports by its result; a false ends the test before a partly read document is
    // compared.
    ASSERT_TRUE(reader.LerXml());
    EXPECT_EQ(Escrever(lido), primeiro);
  }
}

}  // namespace
}  // namespace fiscal
