// Codes of the NF-e reader's lenient conversions: a code that no table holds
// stops the reading with the strict readers' message naming the group and
// the tag, instead of being read as the table's first code and written back
// so; a missing or empty tag still reads as the conversion gives the empty
// text, and the ICMS codes of the later layouts read as no CST.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/model/document/nfe_root.h"
#include "platform/balc_exception.h"
#include "tests/fiscal/xml/nfe_reader_doc.h"

namespace fiscal {
namespace {

using testing::Det;
using testing::DocumentoNFe;
using testing::Ler;

std::string Imposto(const std::string& conteudo) {
  return Det("<prod><cProd>1</cProd></prod><imposto>" + conteudo + "</imposto>");
}

// The message the reading stops with, empty when it reads through.
std::string Recusa(const std::string& xml) {
  try {
    Ler(xml);
  } catch (const platform::EBalcException& e) {
    return e.what();
  }
  return "";
}

TEST(NFeReaderCodes, UnknownCodesStopTheReadingNamingGroupAndTag) {
  struct Caso {
    std::string xml;
    const char* mensagem;
  };
  const std::string nfe_proc =
      "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" + DocumentoNFe("") +
      "<protNFe versao=\"4.00\"><infProt><tpAmb>3</tpAmb></infProt></protNFe></nfeProc>";
  const Caso casos[] = {
      {DocumentoNFe(Imposto("<PIS><PISAliq><CST>77</CST><vBC>10.00</vBC><pPIS>1.65</pPIS>"
                            "<vPIS>0.17</vPIS></PISAliq></PIS>")),
       "Valor string inválido para PISAliq/CST: 77"},
      {DocumentoNFe(Imposto("<COFINS><COFINSOutr><CST>00</CST></COFINSOutr></COFINS>")),
       "Valor string inválido para COFINSOutr/CST: 00"},
      {DocumentoNFe(Imposto("<ICMS><ICMS90><orig>0</orig><CST>77</CST></ICMS90></ICMS>")),
       "Valor string inválido para ICMS90/CST: 77"},
      {DocumentoNFe(Imposto("<ICMS><ICMS00><orig>10</orig><CST>00</CST></ICMS00></ICMS>")),
       "Valor string inválido para ICMS00/orig: 10"},
      {DocumentoNFe(Imposto("<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBCST>9</modBCST>"
                            "</ICMS10></ICMS>")),
       "Valor string inválido para ICMS10/modBCST: 9"},
      {DocumentoNFe(Imposto("<IPI><cEnq>999</cEnq><IPITrib><CST>56</CST></IPITrib></IPI>")),
       "Valor string inválido para IPITrib/CST: 56"},
      {DocumentoNFe(Det("<prod><cProd>1</cProd><indTot>5</indTot></prod>")),
       "Valor string inválido para prod/indTot: 5"},
      {DocumentoNFe(Det("<prod><cProd>1</cProd><DI><nDI>1</nDI><tpViaTransp>14</tpViaTransp>"
                        "</DI></prod>")),
       "Valor string inválido para DI/tpViaTransp: 14"},
      {DocumentoNFe("", "4.00", "7"), "Valor string inválido para ide/tpNF: 7"},
      {DocumentoNFe("<emit><CRT>5</CRT></emit>"), "Valor string inválido para emit/CRT: 5"},
      {DocumentoNFe("<transp><modFrete>7</modFrete></transp>"),
       "Valor string inválido para transp/modFrete: 7"},
      {DocumentoNFe("<pag><detPag><tPag>6</tPag><vPag>1.00</vPag></detPag></pag>"),
       "Valor string inválido para detPag/tPag: 6"},
      {DocumentoNFe("<total><ISSQNtot><cRegTrib>9</cRegTrib></ISSQNtot></total>"),
       "Valor string inválido para ISSQNtot/cRegTrib: 9"},
      {nfe_proc, "Valor string inválido para infProt/tpAmb: 3"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Recusa(c.xml), c.mensagem) << c.xml;
}

TEST(NFeReaderCodes, MissingOrEmptyTagsAndLaterICMSCodesStillRead) {
  const auto nfe =
      Ler(DocumentoNFe(Imposto("<ICMS><ICMS90><orig>0</orig><CST>72</CST></ICMS90></ICMS>"
                               "<PIS><PISNT><CST/></PISNT></PIS>"
                               "<COFINS><COFINSAliq><CST>01</CST></COFINSAliq></COFINS>") +
                       "<total><ISSQNtot><vServ>1.00</vServ></ISSQNtot></total>"
                       "<transp><modFrete></modFrete></transp>"));
  const TImposto& imposto = nfe->Det.Items(0).Imposto;
  EXPECT_EQ(imposto.ICMS.CST, TCSTIcms::cstVazio);
  EXPECT_EQ(imposto.ICMS.orig, TOrigemMercadoria::oeNacional);
  EXPECT_EQ(imposto.ICMS.modBCST, static_cast<TdocDeterminacaoBaseIcmsST>(255));
  EXPECT_EQ(imposto.PIS.CST, TCSTPis::pis01);
  EXPECT_EQ(imposto.COFINS.CST, TCSTCofins::cof01);
  EXPECT_EQ(nfe->Total.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSNenhum);
  EXPECT_EQ(nfe->Transp.modFrete, TdocModalidadeFrete::mfContaEmitente);
}

}  // namespace
}  // namespace fiscal
