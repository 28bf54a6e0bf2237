/*
 * Builds fiscal documents in memory and checks the defaults of a new one, the bounds checks of its
 * lists, a fuel description derived from text and, above all, that Assign makes a deep copy. One
 * helper fills a document across its nested groups and lists. The copy tests assign that document,
 * compare values and addresses, change the copy and then free the source. Lists own their items,
 * which New or Add creates and returns by reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fiscal/model/document/nfe_root.h"
#include "platform/balc_object_list.h"
#include "platform/currency.h"

namespace fiscal {
namespace {

using platform::Currency;

// Amounts are parsed from decimal text, so expected values don't pass through a binary double
// first; "0.10" and "0.1" give equal amounts.
Currency Cur(const char* texto) { return Currency::parse(texto); }

TEST(NFeModel, NewDocumentDefaults) {
  TNFe nfe;
  EXPECT_EQ(nfe.infNFe.Versao, 0);
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(nfe.Emit.CRT, TdocCRT::crtRegimeNormal);
  // Emit and Dest start with country 1058 and BRASIL, but Retirada and Entrega start empty. One
  // default shared by all four would break one pair or the other.
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  EXPECT_EQ(nfe.Retirada.xNome, "");
  EXPECT_EQ(nfe.Entrega.cPais, 0);
  EXPECT_EQ(nfe.Entrega.xPais, "");
  EXPECT_EQ(nfe.Ide.indPag, TdocIndicadorPagamento::ipVista);
  EXPECT_EQ(nfe.Ide.dEmi, 0);
  EXPECT_EQ(nfe.pag.vTroco, Currency());
  EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, TtpGuia::tpgNenhum);
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency());
  // The counts go into one vector so that a failure prints the index of the list; inserting a list
  // in the middle shifts the indexes after it.
  const std::vector<int> contagens = {
      nfe.Ide.NFref.Count(),        nfe.Ide.gPagAntecipado.Count(), nfe.autXML.Count(),
      nfe.Det.Count(),              nfe.Transp.Vol.Count(),         nfe.Transp.Reboque.Count(),
      nfe.Cobr.Dup.Count(),         nfe.pag.Count(),                nfe.InfAdic.obsCont.Count(),
      nfe.InfAdic.obsFisco.Count(), nfe.InfAdic.procRef.Count(),    nfe.cana.fordia.Count(),
      nfe.cana.deduc.Count(),       nfe.agropecuario.defensivo.Count()};
  for (std::size_t i = 0; i < contagens.size(); ++i) EXPECT_EQ(contagens[i], 0) << i;
}

TEST(NFeModel, NewItemAndPaymentDefaults) {
  TNFe nfe;
  TDetCollectionItem& det = nfe.Det.New();
  EXPECT_EQ(det.Prod.indEscala, TdocIndEscala::ieNenhum);
  EXPECT_EQ(det.Imposto.ICMS.indDeduzDeson, TIndicadorEx::tieNenhum);
  EXPECT_EQ(det.Imposto.ICMS.CST, TCSTIcms::cstVazio);
  EXPECT_EQ(det.Prod.vUnCom, 0);
  EXPECT_EQ(det.Prod.qCom, Currency());
  const std::vector<int> listas = {det.Prod.NVE.Count(),       det.Prod.DI.Count(),
                                   det.Prod.detExport.Count(), det.Prod.rastro.Count(),
                                   det.Prod.med.Count(),       det.Prod.arma.Count(),
                                   det.Prod.CredPresumido.Count(),
                                   det.Prod.comb.origComb.Count()};
  for (std::size_t i = 0; i < listas.size(); ++i) EXPECT_EQ(listas[i], 0) << i;
  EXPECT_EQ(det.Prod.DI.New().adi.Count(), 0);

  TpagCollectionItem& pag = nfe.pag.Add();
  EXPECT_EQ(pag.indPag, TdocIndicadorPagamento::ipNenhum);
  // The value 255 keeps "no brand set" distinct from bcOutros, so a new payment doesn't look as if
  // bcOutros had been chosen.
  EXPECT_EQ(pag.tBand, kSemBandeira);
  EXPECT_EQ(static_cast<int>(pag.tBand), 255);
  EXPECT_NE(pag.tBand, TdocBandeiraCartao::bcOutros);
  EXPECT_EQ(pag.vPag, Currency());
  EXPECT_EQ(nfe.Transp.Vol.New().Lacres.Count(), 0);
}

TEST(NFeModel, EmptyAndPastTheEndIndexesRaise) {
  TNFe nfe;
  EXPECT_THROW(nfe.Det.Items(0), platform::EListError);
  EXPECT_THROW(nfe.pag[0], platform::EListError);
  nfe.Ide.NFref.New();
  nfe.autXML.New();
  nfe.Cobr.Dup.New();
  // After one New the count is 1 and 0 is the sole valid index. The count itself and -1 must
  // raise, through Items and through the brackets alike.
  EXPECT_THROW(nfe.Ide.NFref.Items(nfe.Ide.NFref.Count()), platform::EListError);
  EXPECT_THROW(nfe.autXML[1], platform::EListError);
  EXPECT_THROW(nfe.Cobr.Dup.Items(-1), platform::EListError);
}

TEST(NFeModel, CombDescricao) {
  struct Caso {
    const char* tpComb;
    const char* descricao;
  };
  // Text that reads as a number from 1 to 18 gives two digits and a name, so "5" and "05" agree.
  // Other text comes back unchanged: 0 and 19 lie just outside the range, "5X" isn't a number as a
  // whole, and the long row of nines overflows a signed 64-bit integer, which must not raise.
  const std::vector<Caso> casos = {
      {"1", "01 - ALCOOL"},
      {"5", "05 - GAS METANO"},
      {"05", "05 - GAS METANO"},
      {"11", "11 - VIDE/CAMPO/OBSERVACAO"},
      {"18", "18 - GASOLINA/ELETRICO"},
      {"0", "0"},
      {"19", "19"},
      {"99", "99"},
      {"-1", "-1"},
      {"", ""},
      {"X", "X"},
      {"5X", "5X"},
      {"99999999999999999999", "99999999999999999999"},
  };
  TveicProd veiculo;
  for (const auto& c : casos) {
    veiculo.tpComb = c.tpComb;
    EXPECT_EQ(veiculo.CombDescricao(), c.descricao) << c.tpComb;
  }
}

// A document with something at every level of nesting.
void Preencher(TNFe& nfe) {
  // The copy tests rely on these values and counts: three NFref, two Det, two Vol with one Lacres
  // each, three Dup and one payment. Changing one here means changing the expectations there.
  // cProd and refCTe stay unset, which AssignReplacesTheTargetsOwnItems needs to tell new items
  // from old ones.
  nfe.infNFe.ID = "NFe35240112345678000195550010000000011000000019";
  nfe.infNFe.Versao = 4.0;
  nfe.Ide.natOp = "VENDA";
  nfe.Ide.nNF = 1;
  nfe.Ide.dEmi = 45000.5;
  nfe.Ide.dPrevEntrega = 45010;
  nfe.Ide.tpNFDebito = TtpNFDebito::tdAnulacao;
  nfe.Ide.gCompraGov.pRedutor = 12.5;
  nfe.Ide.gPagAntecipado.New().refNFe = "CHAVE-ANTECIPADA";
  for (const char* chave : {"REF1", "REF2", "REF3"}) {
    TNFrefCollectionItem& ref = nfe.Ide.NFref.New();
    ref.refNFe = chave;
    ref.RefNF.nNF = 10;
    ref.RefECF.modelo = TdocECFModRef::ECFModRef2D;
    ref.RefNFP.IE = "IE-PRODUTOR";
  }
  nfe.Emit.xNome = "LOJA";
  nfe.Emit.EnderEmit.xLgr = "RUA A";
  nfe.Avulsa.vDAR = Cur("10.25");
  nfe.Dest.EnderDest.CEP = 1001000;
  nfe.Retirada.xNome = "DEPOSITO";
  nfe.Entrega.cPais = 1058;
  nfe.autXML.New().CNPJCPF = "11111111111";
  nfe.autXML.New().CNPJCPF = "22222222222222";

  for (int n = 1; n <= 2; ++n) {
    // The reference leads to the item inside the list, so the writes below change the document;
    // with a copy by value they would be lost at the end of each pass.
    TDetCollectionItem& det = nfe.Det.New();
    det.Prod.nItem = n;
    det.Prod.qCom = Cur("1.5");
    det.Prod.vUnCom = 3.3333333333;
    det.Prod.NVE.New().NVE = "AA0001";
    TDICollectionItem& di = det.Prod.DI.New();
    di.nDi = "DI";
    di.adi.New().nAdicao = 7;
    det.Prod.detExport.New().qExport = Cur("2");
    for (const char* lote : {"L1", "L2"}) det.Prod.rastro.New().nLote = lote;
    det.Prod.veicProd.tpComb = "2";
    det.Prod.med.New().vPMC = Cur("9.99");
    det.Prod.arma.New().nSerie = "S1";
    det.Prod.comb.CIDE.vCIDE = Cur("0.05");
    det.Prod.comb.encerrante.nBico = 3;
    det.Prod.comb.origComb.New().pOrig = Cur("100");
    det.Prod.CredPresumido.New().pCredPresumido = 1.5;
    det.Prod.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
    det.Imposto.ICMS.vICMS = Cur("18");
    det.Imposto.ISel.vIS = 0.75;
    det.Imposto.IBSCBS.indDoacao = TIndicadorEx::tieSim;
    det.Imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif = 0.1;
    det.Imposto.IBSCBS.gIBSCBSMono.gMonoDif.vCBSMonoDif = 0.2;
    det.Imposto.IBSCBS.gCredPresOper.gCBSCredPres.vCredPres = 0.3;
    det.obsCont.xTexto = "OBS";
    det.DFeReferenciado.nItem = n;
  }

  nfe.Total.ICMSTot.vNF = Cur("99.90");
  nfe.Total.IBSCBSTot.gIBS.gIBSUFTot.vIBSUF = 1.25;
  nfe.Total.IBSCBSTot.gEstornoCred.vCBSEstCred = 0.5;
  nfe.Transp.Transporta.xNome = "TRANSPORTADORA";
  nfe.Transp.Reboque.New().placa = "ABC1234";
  for (const char* lacre : {"LACRE1", "LACRE2"}) {
    TVolCollectionItem& vol = nfe.Transp.Vol.New();
    vol.qVol = 1;
    vol.Lacres.New().nLacre = lacre;
  }
  nfe.Cobr.Fat.nFat = "FAT";
  for (const char* numero : {"001", "002", "003"}) nfe.Cobr.Dup.New().nDup = numero;
  nfe.pag.vTroco = Cur("0.10");
  nfe.pag.New().vPag = Cur("100");
  nfe.infIntermed.CNPJ = "INTERMEDIARIO";
  nfe.InfAdic.infCpl = "COMPLEMENTO";
  nfe.InfAdic.obsCont.New().xCampo = "CAMPO";
  nfe.InfAdic.obsFisco.New().xCampo = "FISCO";
  nfe.InfAdic.procRef.New().tpAto = TtpAto::taConvenioICMS;
  nfe.exporta.UFSaidaPais = "SP";
  nfe.compra.xPed = "PEDIDO";
  nfe.cana.safra = "2024/2025";
  nfe.cana.fordia.New().qtde = Cur("5");
  nfe.cana.deduc.New().vDed = Cur("1");
  nfe.infNFeSupl.qrCode = "QR";
  nfe.signature.DigestValue = "DIGEST";
  nfe.infRespTec.idCSRT = 1;
  nfe.agropecuario.defensivo.New().nReceituario = "REC";
  nfe.agropecuario.guiaTransito.tpGuia = TtpGuia::tpgGTA;
}

TEST(NFeModel, AssignCopiesEveryLevelIntoNewObjects) {
  // Held on the heap so that the source can be destroyed partway through the test while the copy
  // lives on.
  auto origem = std::make_unique<TNFe>();
  Preencher(*origem);
  TNFe copia;
  copia.Assign(*origem);

  // Values at every level.
  EXPECT_EQ(copia.infNFe.ID, origem->infNFe.ID);
  // Exact comparison of doubles holds because copying does no arithmetic; the same goes for
  // 3.3333333333 and 0.1 below.
  EXPECT_EQ(copia.infNFe.Versao, 4.0);
  EXPECT_EQ(copia.Ide.dEmi, 45000.5);
  EXPECT_EQ(copia.Ide.dPrevEntrega, 45010);
  EXPECT_EQ(copia.Ide.tpNFDebito, TtpNFDebito::tdAnulacao);
  EXPECT_EQ(copia.Ide.gCompraGov.pRedutor, 12.5);
  ASSERT_EQ(copia.Ide.NFref.Count(), 3);
  EXPECT_EQ(copia.Ide.NFref[2].refNFe, "REF3");
  EXPECT_EQ(copia.Ide.NFref[2].RefECF.modelo, TdocECFModRef::ECFModRef2D);
  ASSERT_EQ(copia.autXML.Count(), 2);
  EXPECT_EQ(copia.Avulsa.vDAR, Cur("10.25"));
  ASSERT_EQ(copia.Det.Count(), 2);
  // The second item is the one checked, since a copy that repeated the first would go unnoticed at
  // index 0: nItem is 2 here and 1 there.
  const TDetCollectionItem& det = copia.Det[1];
  EXPECT_EQ(det.Prod.nItem, 2);
  EXPECT_EQ(det.Prod.vUnCom, 3.3333333333);
  EXPECT_EQ(det.Prod.DI[0].adi[0].nAdicao, 7);
  EXPECT_EQ(det.Prod.rastro.Count(), 2);
  EXPECT_EQ(det.Prod.veicProd.CombDescricao(), "02 - GASOLINA");
  EXPECT_EQ(det.Prod.comb.origComb[0].pOrig, Cur("100"));
  EXPECT_EQ(det.Prod.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensCapital);
  EXPECT_EQ(det.Imposto.IBSCBS.indDoacao, TIndicadorEx::tieSim);
  EXPECT_EQ(det.Imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif, 0.1);
  EXPECT_EQ(copia.Total.IBSCBSTot.gEstornoCred.vCBSEstCred, 0.5);
  EXPECT_EQ(copia.Transp.Vol[1].Lacres[0].nLacre, "LACRE2");
  EXPECT_EQ(copia.Cobr.Dup.Count(), 3);
  EXPECT_EQ(copia.pag.vTroco, Cur("0.1"));
  EXPECT_EQ(copia.signature.DigestValue, "DIGEST");
  EXPECT_EQ(copia.agropecuario.guiaTransito.tpGuia, TtpGuia::tpgGTA);

  // Separate objects: no item or group is shared.
  EXPECT_NE(&copia.Ide.NFref[0], &origem->Ide.NFref[0]);
  // Addresses are compared for inner lists as well, because a copy that shared its inner items
  // would still pass the value checks above.
  EXPECT_NE(&copia.Det[0], &origem->Det[0]);
  EXPECT_NE(&copia.Det[0].Prod.rastro[0], &origem->Det[0].Prod.rastro[0]);
  EXPECT_NE(&copia.Transp.Vol[0].Lacres[0], &origem->Transp.Vol[0].Lacres[0]);

  // Changing the copy at every level leaves the source as it was.
  copia.Ide.natOp = "DEVOLUCAO";
  copia.Ide.NFref[0].RefNF.nNF = 99;
  // Removes REF2, so REF3 moves from index 2 to index 1; the check made after the source is freed
  // counts on that.
  copia.Ide.NFref.Delete(1);
  copia.Det[0].Prod.DI[0].adi[0].nAdicao = 8;
  copia.Det[0].Prod.rastro[1].nLote = "MUDOU";
  copia.Det[0].Prod.comb.origComb.Clear();
  copia.Det[0].Imposto.ICMS.vICMS = Cur("1");
  copia.Det[0].Imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif = 9;
  copia.Det.New();
  copia.Transp.Vol[0].Lacres[0].nLacre = "OUTRO";
  copia.pag.vTroco = Cur("0");
  copia.pag[0].vPag = Cur("1");
  copia.cana.deduc[0].vDed = Cur("2");
  copia.agropecuario.defensivo[0].nReceituario = "X";

  // The reads below answer the changes above: Delete, New and Clear on the copy must leave the
  // source with 3 NFref, 2 Det and 1 origComb.
  EXPECT_EQ(origem->Ide.natOp, "VENDA");
  EXPECT_EQ(origem->Ide.NFref.Count(), 3);
  EXPECT_EQ(origem->Ide.NFref[0].RefNF.nNF, 10);
  EXPECT_EQ(origem->Det.Count(), 2);
  EXPECT_EQ(origem->Det[0].Prod.DI[0].adi[0].nAdicao, 7);
  EXPECT_EQ(origem->Det[0].Prod.rastro[1].nLote, "L2");
  EXPECT_EQ(origem->Det[0].Prod.comb.origComb.Count(), 1);
  EXPECT_EQ(origem->Det[0].Imposto.ICMS.vICMS, Cur("18"));
  EXPECT_EQ(origem->Det[0].Imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif, 0.1);
  EXPECT_EQ(origem->Transp.Vol[0].Lacres[0].nLacre, "LACRE1");
  EXPECT_EQ(origem->pag.vTroco, Cur("0.1"));
  EXPECT_EQ(origem->pag[0].vPag, Cur("100"));
  EXPECT_EQ(origem->cana.deduc[0].vDed, Cur("1"));
  EXPECT_EQ(origem->agropecuario.defensivo[0].nReceituario, "REC");

  // Freeing the source first leaves the copy whole.
  origem.reset();
  // If the copy still pointed into the source, these reads would touch freed memory, which a
  // memory checker would report even where the old value is still readable.
  EXPECT_EQ(copia.Ide.NFref[1].refNFe, "REF3");
  EXPECT_EQ(copia.autXML[1].CNPJCPF, "22222222222222");
  EXPECT_EQ(copia.Det[1].Prod.rastro[1].nLote, "L2");
  EXPECT_EQ(copia.Transp.Vol[1].Lacres[0].nLacre, "LACRE2");
  EXPECT_EQ(copia.Cobr.Dup[2].nDup, "003");
}

TEST(NFeModel, AssignReplacesTheTargetsOwnItems) {
  TNFe origem;
  Preencher(origem);
  TNFe alvo;
  // Five old items against two new ones: appending would give 7, and overwriting just the first
  // two would leave 5.
  for (int i = 0; i < 5; ++i) alvo.Det.New().Prod.cProd = "VELHO";
  alvo.Ide.NFref.New().refCTe = "VELHO";
  alvo.pag.New();
  alvo.pag.New();
  alvo.Assign(origem);
  EXPECT_EQ(alvo.Det.Count(), 2);
  EXPECT_EQ(alvo.Det[0].Prod.cProd, "");
  EXPECT_EQ(alvo.Ide.NFref.Count(), 3);
  EXPECT_EQ(alvo.Ide.NFref[0].refCTe, "");
  EXPECT_EQ(alvo.pag.Count(), 1);

  // Assigning a document to itself keeps everything.
  alvo.Assign(alvo);
  // An Assign that cleared its target before copying would have emptied the source too, both being
  // the same object. The list's own Assign below faces the same case.
  EXPECT_EQ(alvo.Det.Count(), 2);
  alvo.Det.Assign(alvo.Det);
  EXPECT_EQ(alvo.Det[1].Prod.rastro.Count(), 2);
}

TEST(NFeModel, PaymentListAssignCopiesChangeEvenWhenEmpty) {
  TpagCollection origem;
  // vTroco belongs to the list and not to an item, so a loop over the items alone would miss it.
  // The empty source must also remove the item that the target held.
  origem.vTroco = Cur("2.5");
  TpagCollection alvo;
  alvo.New().vPag = Cur("9");
  alvo.Assign(origem);
  EXPECT_EQ(alvo.vTroco, Cur("2.5"));
  EXPECT_EQ(alvo.Count(), 0);
}

TEST(NFeModel, DetAssignCopiesItemsOfASingleList) {
  TDetCollection origem;
  for (const char* lote : {"A", "B"}) {
    TDetCollectionItem& det = origem.New();
    det.Prod.rastro.New().nLote = lote;
    det.Prod.rastro.New().nLote = std::string(lote) + "2";
  }
  auto copia = std::make_unique<TDetCollection>();
  copia->Assign(origem);
  // Filled in the order A, A2, B, B2, so entry i * 2 + j is lot j of item i. The pointers lead
  // into the copy, whose lists must not change while they are in use.
  std::vector<const TRastroCollectionItem*> lotes;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      EXPECT_NE(&copia->Items(i).Prod.rastro[j], &origem[i].Prod.rastro[j]);
      lotes.push_back(&copia->Items(i).Prod.rastro[j]);
    }
  // Destroys the source's items; the kept pointers must still read B2 and A afterwards.
  origem.Clear();
  EXPECT_EQ(lotes[3]->nLote, "B2");
  EXPECT_EQ(lotes[0]->nLote, "A");
}

}  // namespace
}  // namespace fiscal
