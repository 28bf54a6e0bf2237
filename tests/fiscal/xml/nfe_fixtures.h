// Documents for the writer tests: a plain header, issuer and recipient, and
// the sales the shop actually issues (NFC-e in cash, NF-e under the normal
// regime, services, fuel/vehicle/medicine, IBS/CBS).
#pragma once

#include <string>

#include "fiscal/model/document/nfe_root.h"
#include "platform/date_time.h"

namespace fiscal::fixtures {

using platform::Currency;

// Functions that fill a TNFe supplied by the caller, so that tests share complete documents
// without reading any from disk. A full sale starts with PreencherCabecalho, directly or through
// another fixture, then appends lines with NovoItem, sets totals and adds payments. That order
// matters: the header writes defaults that later steps override, TotalizarProdutos sums only the
// lines already present, and several payments copy the total it leaves. Lines, payments and
// references are appended and never cleared, so each fixture expects a fresh document. NFeCompleta
// and NFCeVersao310 build on another fixture and then change it.
inline Currency Val(double v) { return Currency::from_double(v); }

// Signature values of the right shape: the schema checks the structure of
// the Signature element, not the cryptography.
inline void AssinarComValoresDeForma(TNFe& nfe) {
  // NFeCompleta repeats this text in the digVal of the protocol, so the document and its
  // authorisation carry the same digest. Change both together.
  nfe.signature.DigestValue = "Xk4bI2JfZ7o5lW1s9cA3pQeR0tU=";
  nfe.signature.SignatureValue = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=";
  nfe.signature.X509Certificate = "TUlJQnN6Q0NBVm1nQXdJQkFnSVU=";
}

// Fills identification, issuer and signature for both models. Only the print layout and the
// final-consumer flag depend on modelo; the rest is fixed. Callers override fields afterwards,
// such as CRT, dEmi or indPres, so this must run before those assignments or it would undo them.
inline void PreencherCabecalho(TNFe& nfe, int modelo, int numero) {
  nfe.infNFe.Versao = 4.00;
  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  // The protocol key in NFeCompleta embeds this number together with the state, issuer, series and
  // document number, so changing any of them here leaves that key describing another document.
  ide.cNF = 12345678;
  ide.natOp = "VENDA DE MERCADORIA";
  ide.modelo = modelo;
  ide.serie = 1;
  ide.nNF = numero;
  // Other fixtures hang on this date: the instalments of NFeRegimeNormal fall due one and two
  // months later, and the protocol of NFeCompleta is received 65 seconds after it.
  ide.dEmi = platform::EncodeDateTime(2025, 5, 10, 14, 30, 0, 0);
  ide.tpNF = TTipoNFe::tnSaida;
  ide.idDest = TdocDestinoOperacao::doInterna;
  ide.cMunFG = 3550308;
  // Any modelo other than 65 takes the NF-e branch here and in indFinal, so an unexpected number
  // silently produces a portrait NF-e layout.
  ide.tpImp = modelo == 65 ? TBalcTipoImpressao::tiNFCe : TBalcTipoImpressao::tiRetrato;
  ide.tpEmis = TBalcTipoEmissao::teNormal;
  ide.tpAmb = TBalcTipoAmbiente::taHomologacao;
  ide.finNFe = TdocFinalidadeNFe::fnNormal;
  ide.indFinal = modelo == 65 ? TdocConsumidorFinal::cfConsumidorFinal : TdocConsumidorFinal::cfNao;
  ide.indPres = TdocPresencaComprador::pcPresencial;
  ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
  ide.procEmi = TBalcProcessoEmissao::peAplicativoContribuinte;
  ide.verProc = "Balcora 1.0";

  TEmit& emit = nfe.Emit;
  emit.CNPJCPF = "11222333000181";
  emit.xNome = "MERCEARIA BOA VISTA LTDA";
  emit.xFant = "BOA VISTA";
  emit.EnderEmit.xLgr = "RUA DAS FLORES";
  emit.EnderEmit.nro = "120";
  emit.EnderEmit.xBairro = "CENTRO";
  emit.EnderEmit.cMun = 3550308;
  emit.EnderEmit.xMun = "SAO PAULO";
  emit.EnderEmit.UF = "SP";
  emit.EnderEmit.CEP = 1001000;
  // Phone and IE are stored with punctuation, while ResponsavelTecnico stores a phone as bare
  // digits. Expected texts that include these fields depend on how the consumer treats the
  // punctuation.
  emit.EnderEmit.fone = "(11) 3333-4444";
  emit.IE = "110.042.490.114";
  emit.CRT = TdocCRT::crtRegimeNormal;
  // Signing is part of the header step, so every document built from it has a filled Signature
  // group without the fixture asking for one.
  AssinarComValoresDeForma(nfe);
}

// The recipient is a company identified by a 14-digit CNPJ. It is marked as a non-contributor and
// no IE is given, so a test that needs a contributor must change both together.
inline void PreencherDestinatarioEmpresa(TNFe& nfe) {
  TDest& dest = nfe.Dest;
  dest.CNPJCPF = "11444777000161";
  dest.xNome = "COMERCIO DE TESTE LTDA";
  dest.EnderDest.xLgr = "AVENIDA BRASIL";
  dest.EnderDest.nro = "1000";
  dest.EnderDest.xBairro = "JARDIM AMERICA";
  dest.EnderDest.cMun = 3550308;
  dest.EnderDest.xMun = "SAO PAULO";
  dest.EnderDest.UF = "SP";
  dest.EnderDest.CEP = 1310100;
  dest.indIEDest = TindIEDest::inNaoContribuinte;
  dest.Email = "compras@teste.com.br";
}

// One goods line; taxes are left at their defaults for the caller to set.
inline TDetCollectionItem& NovoItem(TNFe& nfe, const std::string& descricao, double quantidade,
                                    double unitario) {
  // The line is appended before its number is taken, so Count already includes it and numbering
  // starts at 1: the first call yields nItem 1 and code P1. Callers finish with the returned
  // reference before asking for another line, and NFeRegimeNormal fetches its lines again by
  // index.
  TDetCollectionItem& det = nfe.Det.New();
  TProd& p = det.Prod;
  p.nItem = nfe.Det.Count();
  p.cProd = "P" + std::to_string(p.nItem);
  p.xProd = descricao;
  p.NCM = "22030000";
  p.CFOP = "5102";
  p.uCom = "UN";
  p.qCom = Val(quantidade);
  p.vUnCom = unitario;
  // The product is computed in double and converted once, so 2 at 8.45 gives 16.90 and 3 at 4.99
  // gives 14.97. The unit price stays a plain double, unlike quantity and total, which are
  // Currency.
  p.vProd = Val(quantidade * unitario);
  p.uTrib = "UN";
  p.qTrib = Val(quantidade);
  p.vUnTrib = unitario;
  p.IndTot = TdocIndicadorTotal::itSomaTotalNFe;
  det.Imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
  // PIS and COFINS start with code 07 and no amounts, so a fixture that ignores these taxes still
  // has a code on every line. NFeRegimeNormal replaces them on its first three lines.
  det.Imposto.PIS.CST = TCSTPis::pis07;
  det.Imposto.COFINS.CST = TCSTCofins::cof07;
  return det;
}

// Adds the vProd of the lines present and writes the sum to both vProd and vNF, without looking at
// tax, freight or IndTot. Call it after the last line is added. A fixture whose final value
// differs from its goods must set vNF afterwards, because this call overwrites it. With no lines
// both become zero.
inline void TotalizarProdutos(TNFe& nfe) {
  double total = 0;
  for (int i = 0; i < nfe.Det.Count(); ++i) total += nfe.Det.Items(i).Prod.vProd.to_double();
  nfe.Total.ICMSTot.vProd = Val(total);
  nfe.Total.ICMSTot.vNF = Val(total);
}

inline void ResponsavelTecnico(TNFe& nfe) {
  nfe.infRespTec.CNPJ = "11222333000181";
  nfe.infRespTec.xContato = "SUPORTE BALCORA";
  nfe.infRespTec.email = "suporte@balcora.com.br";
  nfe.infRespTec.fone = "1133334444";
}

// Anonymous consumer, Simples Nacional CSOSN 102, cash with change.
inline void NFCeSimplesDinheiroComTroco(TNFe& nfe) {
  PreencherCabecalho(nfe, 65, 101);
  // Replaces the normal regime set by the header, so it has to follow that call. It goes with the
  // CSOSN below, the code that Simples Nacional issuers use in place of a CST.
  nfe.Emit.CRT = TdocCRT::crtSimplesNacional;
  TDetCollectionItem& det = NovoItem(nfe, "REFRIGERANTE 2L", 2, 8.45);
  det.Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
  // The CST is emptied explicitly so that the line is described by its CSOSN alone.
  det.Imposto.ICMS.CST = TCSTIcms::cstVazio;
  TotalizarProdutos(nfe);
  nfe.Transp.modFrete = TdocModalidadeFrete::mfSemFrete;
  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = TdocFormaPagamento::fpDinheiro;
  pag.vPag = Val(20.00);
  // Two bottles at 8.45 make 16.90, and 20.00 paid leaves 3.10. A change to the quantity or price
  // above means recomputing this by hand.
  nfe.pag.vTroco = Val(3.10);
  ResponsavelTecnico(nfe);
}

// Normal regime: ICMS 00, 10, 20, 60, 90; IPI taxed and not taxed; PIS and
// COFINS by rate, by quantity and "other"; carrier and volumes; invoice
// with instalments; card payment; additional data.
inline void NFeRegimeNormal(TNFe& nfe) {
  PreencherCabecalho(nfe, 55, 2001);
  PreencherDestinatarioEmpresa(nfe);
  using C = TCSTIcms;
  // The order is relied on further down, where lines are fetched by index: 0 is CST 00, 1 is CST
  // 10 and 2 is CST 20. Append new codes at the end, and revise the hand-written totals, which
  // assume these five lines of 100.00.
  const C csts[] = {C::cst00, C::cst10, C::cst20, C::cst60, C::cst90};
  for (C cst : csts) {
    TDetCollectionItem& det = NovoItem(nfe, "MERCADORIA TRIBUTADA", 1, 100.00);
    det.Prod.cEAN = "7891000315507";
    det.Prod.cEANTrib = "7891000315507";
    TICMS& icms = det.Imposto.ICMS;
    icms.CST = cst;
    icms.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
    icms.vBC = Val(100.00);
    icms.pICMS = Val(18.00);
    icms.vICMS = Val(18.00);
    if (cst == C::cst20) icms.pRedBC = Val(10.00);
    if (cst == C::cst10 || cst == C::cst90) {
      icms.modBCST = TdocDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
      icms.pMVAST = Val(40.00);
      // The margin of 40% lifts the base from 100.00 to 140.00. At 18% that is 25.20, and taking
      // off the 18.00 of the line's own ICMS leaves the 7.20 of vICMSST.
      icms.vBCST = Val(140.00);
      icms.pICMSST = Val(18.00);
      icms.vICMSST = Val(7.20);
    }
    // The retained amounts are added to the own-ICMS values that every line received above. The
    // document totals leave those own values of the CST 60 line out.
    if (cst == C::cst60) {
      icms.vBCSTRet = Val(100.00);
      icms.pST = Val(18.00);
      icms.vICMSSTRet = Val(18.00);
    }
  }
  // IPI by rate, IPI not taxed.
  TIPI& ipi1 = nfe.Det.Items(0).Imposto.IPI;
  ipi1.cEnq = "999";
  ipi1.CST = TdocCstIpi::ipi50;
  ipi1.vBC = Val(100.00);
  ipi1.pIPI = Val(5.00);
  ipi1.vIPI = Val(5.00);
  TIPI& ipi2 = nfe.Det.Items(1).Imposto.IPI;
  ipi2.cEnq = "999";
  ipi2.CST = TdocCstIpi::ipi53;
  // PIS/COFINS by rate, by quantity, other.
  TImposto& a = nfe.Det.Items(0).Imposto;
  a.PIS.CST = TCSTPis::pis01;
  a.PIS.vBC = Val(100.00);
  a.PIS.pPIS = Val(1.65);
  a.PIS.vPIS = Val(1.65);
  a.COFINS.CST = TCSTCofins::cof01;
  a.COFINS.vBC = Val(100.00);
  a.COFINS.pCOFINS = Val(7.60);
  a.COFINS.vCOFINS = Val(7.60);
  TImposto& b = nfe.Det.Items(1).Imposto;
  // Taxed by quantity: 10 units at 0.10 give 1.00 of PIS, and 10 at 0.50 give 5.00 of COFINS. The
  // 10 is independent of the commercial quantity of the line, which is 1.
  b.PIS.CST = TCSTPis::pis03;
  b.PIS.qBCProd = Val(10);
  b.PIS.vAliqProd = Val(0.10);
  b.PIS.vPIS = Val(1.00);
  b.COFINS.CST = TCSTCofins::cof03;
  b.COFINS.qBCProd = Val(10);
  b.COFINS.vAliqProd = Val(0.50);
  b.COFINS.vCOFINS = Val(5.00);
  TImposto& c = nfe.Det.Items(2).Imposto;
  c.PIS.CST = TCSTPis::pis99;
  c.PIS.vBC = Val(100.00);
  c.PIS.pPIS = Val(0.65);
  c.PIS.vPIS = Val(0.65);
  c.COFINS.CST = TCSTCofins::cof99;
  c.COFINS.vBC = Val(100.00);
  c.COFINS.pCOFINS = Val(3.00);
  c.COFINS.vCOFINS = Val(3.00);
  // Must come before the block below, since it sets vNF to the bare 500.00 of goods and the final
  // value is written over it.
  TotalizarProdutos(nfe);
  TICMSTot& tot = nfe.Total.ICMSTot;
  // Hand-computed from the lines: base 400.00 and ICMS 72.00 come from four lines without CST 60;
  // 280.00 and 14.40 from the two lines with substitution. PIS is 1.65 + 1.00 + 0.65 = 3.30 and
  // COFINS 7.60 + 5.00 + 3.00 = 15.60.
  tot.vBC = Val(400.00);
  tot.vICMS = Val(72.00);
  tot.vBCST = Val(280.00);
  tot.vST = Val(14.40);
  tot.vIPI = Val(5.00);
  tot.vPIS = Val(3.30);
  tot.vCOFINS = Val(15.60);
  // Goods 500.00 plus substitution 14.40 plus IPI 5.00. The invoice, the two instalments of 259.70
  // and the card payment repeat this amount, so all of them change together.
  tot.vNF = Val(519.40);

  TTransp& t = nfe.Transp;
  t.modFrete = TdocModalidadeFrete::mfContaEmitente;
  t.Transporta.CNPJCPF = "11444777000161";
  t.Transporta.xNome = "TRANSPORTES RAPIDOS LTDA";
  t.Transporta.xEnder = "RUA DO PORTO 50";
  t.Transporta.xMun = "SANTOS";
  t.Transporta.UF = "SP";
  TVolCollectionItem& vol = t.Vol.New();
  vol.qVol = 3;
  vol.esp = "CAIXA";
  vol.marca = "BOA VISTA";
  vol.nVol = "1-3";
  vol.pesoL = Val(12.500);
  vol.pesoB = Val(13.200);
  vol.Lacres.New().nLacre = "L0001";

  TCobr& cobr = nfe.Cobr;
  cobr.Fat.nFat = "2001";
  cobr.Fat.vOrig = Val(519.40);
  cobr.Fat.vLiq = Val(519.40);
  // The counter drives both number and month: 001 falls due on 10 June 2025 and 002 on 10 July.
  // The fixed "00" prefix gives three digits only below ten, and the month sum does not carry into
  // the next year.
  for (int i = 1; i <= 2; ++i) {
    TDupCollectionItem& dup = cobr.Dup.New();
    dup.nDup = "00" + std::to_string(i);
    dup.dVenc = platform::EncodeDate(2025, 5 + i, 10);
    dup.vDup = Val(259.70);
  }

  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = TdocFormaPagamento::fpCartaoCredito;
  pag.vPag = Val(519.40);
  // A non-integrated card payment, so neither acquirer CNPJ nor authorisation code is filled.
  // NFCeVersao310 holds the integrated counterpart with both.
  pag.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
  pag.tBand = TdocBandeiraCartao::bcVisa;

  nfe.InfAdic.infCpl = "PEDIDO 4455 - ENTREGA PELA MANHA";
  TobsContCollectionItem& obs = nfe.InfAdic.obsCont.New();
  obs.xCampo = "Vendedor";
  obs.xTexto = "MARIA";
  ResponsavelTecnico(nfe);
}

// One service line under ISSQN.
inline void NFeServicoIssqn(TNFe& nfe) {
  PreencherCabecalho(nfe, 55, 2002);
  PreencherDestinatarioEmpresa(nfe);
  TDetCollectionItem& det = NovoItem(nfe, "INSTALACAO DE EQUIPAMENTO", 1, 150.00);
  // Replaces the goods classification that NovoItem assigns to every line; the CFOP below is
  // replaced for the same reason.
  det.Prod.NCM = "00";
  det.Prod.CFOP = "5933";
  TISSQN& iss = det.Imposto.ISSQN;
  iss.vBC = Val(150.00);
  iss.vAliq = Val(5.00);
  // 5% of 150.00. The same base and tax are repeated in ISSQNtot below, so the line and the totals
  // have to be changed together.
  iss.vISSQN = Val(7.50);
  iss.cMunFG = 3550308;
  iss.cListServ = "14.01";
  iss.indISS = TdocindISS::iiExigivel;
  iss.indIncentivo = TindIncentivo::iiNao;
  // TotalizarProdutos is not called here, because it would report the service as goods in
  // ICMSTot.vProd. The final value is set directly, and the service amount goes to ISSQNtot.vServ.
  nfe.Total.ICMSTot.vNF = Val(150.00);
  TISSQNtot& st = nfe.Total.ISSQNtot;
  st.vServ = Val(150.00);
  st.vBC = Val(150.00);
  st.vISS = Val(7.50);
  st.dCompet = platform::EncodeDate(2025, 5, 10);
  nfe.Transp.modFrete = TdocModalidadeFrete::mfSemFrete;
  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = TdocFormaPagamento::fpPagamentoInstantaneo;
  pag.vPag = Val(150.00);
}

// A new car sold by the dealer, finished, with no restriction.
inline void VeiculoNovo(TveicProd& v) {
  v.tpOP = TdocTipoOperacao::toVendaConcessionaria;
  v.chassi = "9BWZZZ377VT004251";
  // Most of this group is text, so the characters are kept exactly as typed, including the leading
  // zero here and the four decimals of CMT.
  v.cCor = "01";
  v.xCor = "BRANCO";
  v.pot = "75";
  v.Cilin = "1000";
  v.pesoL = "950";
  v.pesoB = "1000";
  v.nSerie = "123456789";
  v.tpComb = "16";
  v.nMotor = "ABC123456";
  v.CMT = "1.4000";
  v.dist = "2470";
  v.anoMod = 2025;
  v.anoFab = 2025;
  v.tpPint = "S";
  v.tpVeic = 6;
  v.espVeic = 1;
  v.VIN = "N";
  v.condVeic = TdocCondicaoVeiculo::cvAcabado;
  v.cMod = "123456";
  v.cCorDENATRAN = "16";
  v.lota = 5;
  v.tpRest = 0;
}

// Fuel, a new vehicle and a medicine with its batch.
inline void NFeProdutosEspecificos(TNFe& nfe) {
  PreencherCabecalho(nfe, 55, 2003);
  PreencherDestinatarioEmpresa(nfe);
  TDetCollectionItem& gas = NovoItem(nfe, "GAS LIQUEFEITO DE PETROLEO P13", 1, 110.00);
  // Each of the three lines replaces the default NCM, but only the fuel line also replaces the
  // CFOP; car and medicine keep 5102.
  gas.Prod.NCM = "27111910";
  gas.Prod.CFOP = "5656";
  gas.Imposto.ICMS.CST = TCSTIcms::cst60;
  TComb& comb = gas.Prod.comb;
  comb.cProdANP = 210203001;
  comb.descANP = "GLP";
  // The three shares describe one mixture and add up to 100%, here entirely pGLP. The zero shares
  // are set explicitly rather than left at their defaults.
  comb.pGLP = Val(100.00);
  comb.pGNn = Val(0);
  comb.pGNi = Val(0);
  comb.vPart = Val(110.00);
  comb.UFcons = "SP";

  TDetCollectionItem& car = NovoItem(nfe, "AUTOMOVEL 1.0 FLEX", 1, 80000.00);
  car.Prod.NCM = "87032100";
  car.Imposto.ICMS.CST = TCSTIcms::cst41;
  VeiculoNovo(car.Prod.veicProd);

  TDetCollectionItem& med = NovoItem(nfe, "DIPIRONA 500MG 10 COMP", 2, 9.90);
  med.Prod.NCM = "30049099";
  med.Imposto.ICMS.CST = TCSTIcms::cst60;
  TRastroCollectionItem& lote = med.Prod.rastro.New();
  lote.nLote = "L2025A";
  // The batch covers the whole line: its quantity repeats the 2 units sold. Keep them equal if the
  // line changes.
  lote.qLote = Val(2);
  lote.dFab = platform::EncodeDate(2025, 1, 15);
  lote.dVal = platform::EncodeDate(2027, 1, 15);
  TMedCollectionItem& m = med.Prod.med.New();
  m.cProdANVISA = "1234567890123";
  m.vPMC = Val(12.50);
  TotalizarProdutos(nfe);
  nfe.Transp.modFrete = TdocModalidadeFrete::mfSemFrete;
  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = TdocFormaPagamento::fpBoletoBancario;
  // Copies the total just computed, 110.00 + 80000.00 + 19.80 = 80129.80, so the payment follows
  // any price change. It must stay after TotalizarProdutos.
  pag.vPag = nfe.Total.ICMSTot.vNF;
}

// IBS/CBS lines with CST 000, 550, 620 and 800 in a sale to the government.
inline void NFeIbsCbsCompraGovernamental(TNFe& nfe) {
  PreencherCabecalho(nfe, 55, 2004);
  PreencherDestinatarioEmpresa(nfe);
  // Moves the emission date from the header's 2025 to 2026, so it has to come after
  // PreencherCabecalho.
  nfe.Ide.dEmi = platform::EncodeDateTime(2026, 3, 15, 10, 0, 0, 0);
  nfe.Ide.cMunFGIBS = 3550308;
  nfe.Ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgUniao;
  // The 10% reduction explains the amounts on each line: a rate of 0.10% on 100.00 gives 0.10,
  // reduced to 0.09, and 0.90 becomes 0.81. The gTribCompraGov group keeps the unreduced 0.10 and
  // 0.90.
  nfe.Ide.gCompraGov.pRedutor = 10.0;
  nfe.Ide.gCompraGov.tpOperGov = TtpOperGov::togFornecimento;
  // Pairs a CST with its classification code. In each pair used below the code begins with the
  // three digits of the CST, such as 550 and 550001.
  struct Linha {
    TCSTIBSCBS cst;
    const char* classe;
  };
  const Linha linhas[] = {{TCSTIBSCBS::cst000, "000001"},
                          {TCSTIBSCBS::cst550, "550001"},
                          {TCSTIBSCBS::cst620, "620001"},
                          {TCSTIBSCBS::cst800, "800001"}};
  for (const Linha& l : linhas) {
    TDetCollectionItem& det = NovoItem(nfe, "MATERIAL DE ESCRITORIO", 1, 100.00);
    det.Imposto.ICMS.CST = TCSTIcms::cst41;
    TIBSCBS& t = det.Imposto.IBSCBS;
    t.CST = l.cst;
    t.cClassTrib = l.classe;
    TgIBSCBS& g = t.gIBSCBS;
    g.vBC = 100.00;
    g.gIBSUF.pIBSUF = 0.10;
    g.gIBSUF.vIBSUF = 0.09;
    g.gIBSMun.pIBSMun = 0.0;
    g.gIBSMun.vIBSMun = 0.0;
    g.gCBS.pCBS = 0.90;
    g.gCBS.vCBS = 0.81;
    g.vIBS = 0.09;
    g.gTribCompraGov.pAliqIBSUF = 0.10;
    g.gTribCompraGov.vTribIBSUF = 0.10;
    g.gTribCompraGov.pAliqCBS = 0.90;
    g.gTribCompraGov.vTribCBS = 0.90;
    if (l.cst == TCSTIBSCBS::cst620) {
      // 10 units at 0.10 and at 0.20 give 1.00 of IBS and 2.00 of CBS. With a single monophase
      // group on the line, the item totals repeat them.
      t.gIBSCBSMono.gMonoPadrao.qBCMono = 10;
      t.gIBSCBSMono.gMonoPadrao.adRemIBS = 0.10;
      t.gIBSCBSMono.gMonoPadrao.adRemCBS = 0.20;
      t.gIBSCBSMono.gMonoPadrao.vIBSMono = 1.00;
      t.gIBSCBSMono.gMonoPadrao.vCBSMono = 2.00;
      t.gIBSCBSMono.vTotIBSMonoItem = 1.00;
      t.gIBSCBSMono.vTotCBSMonoItem = 2.00;
    }
    if (l.cst == TCSTIBSCBS::cst800) {
      t.gTransfCred.vIBS = 0.09;
      t.gTransfCred.vCBS = 0.81;
    }
  }
  TotalizarProdutos(nfe);
  // Written by hand as the sum of two lines, not four: base 200.00, IBS 0.18 and CBS 1.62. vNFTot
  // adds both taxes to the 400.00 of goods, giving 401.80, while the payment below takes vNF,
  // which stays at 400.00.
  nfe.Total.IBSCBSTot.vBCIBSCBS = 200.00;
  nfe.Total.IBSCBSTot.gIBS.gIBSUFTot.vIBSUF = 0.18;
  nfe.Total.IBSCBSTot.gIBS.vIBS = 0.18;
  nfe.Total.IBSCBSTot.gCBS.vCBS = 1.62;
  nfe.Total.vNFTot = 401.80;
  nfe.Transp.modFrete = TdocModalidadeFrete::mfSemFrete;
  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = TdocFormaPagamento::fpDepositoBancario;
  pag.vPag = nfe.Total.ICMSTot.vNF;
}

// The groups of the frame, identification, parties and closing that the
// shop's fixtures leave empty: references of every kind, places, download
// authorisations, intermediary, export, purchase, sugar cane, retained
// taxes, freight details and the authorisation protocol.
inline void NFeCompleta(TNFe& nfe) {
  NFeRegimeNormal(nfe);
  TIde& ide = nfe.Ide;
  ide.dSaiEnt = platform::EncodeDateTime(2025, 5, 11, 8, 0, 0, 0);
  // Overrides the header's sale without intermediary. It belongs with the infIntermed group filled
  // further down, and the buyer's presence changes to internet to match.
  ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
  ide.indPres = TdocPresencaComprador::pcInternet;

  // Each reference gets its own NFref item with just one kind filled: access key, paper invoice,
  // producer invoice, CT-e key and fiscal coupon. Filling two kinds in one item would make it
  // ambiguous which one it stands for.
  TNFrefCollectionItem& chave = ide.NFref.New();
  chave.refNFe = "35250511222333000181550010000010011123456786";
  TNFrefCollectionItem& nf = ide.NFref.New();
  nf.RefNF.cUF = 35;
  nf.RefNF.AAMM = "2504";
  nf.RefNF.CNPJ = "11222333000181";
  nf.RefNF.modelo = 1;
  nf.RefNF.serie = 2;
  nf.RefNF.nNF = 345;
  TNFrefCollectionItem& produtor = ide.NFref.New();
  produtor.RefNFP.cUF = 35;
  produtor.RefNFP.AAMM = "2503";
  produtor.RefNFP.CNPJCPF = "12345678909";
  produtor.RefNFP.IE = "ISENTO";
  produtor.RefNFP.modelo = "4";
  produtor.RefNFP.serie = 0;
  produtor.RefNFP.nNF = 77;
  TNFrefCollectionItem& cte = ide.NFref.New();
  cte.refCTe = "35250511222333000181570010000000011123456784";
  TNFrefCollectionItem& ecf = ide.NFref.New();
  ecf.RefECF.modelo = TdocECFModRef::ECFModRef2D;
  ecf.RefECF.nECF = "001";
  ecf.RefECF.nCOO = "000123";

  TRetirada& retirada = nfe.Retirada;
  retirada.CNPJCPF = "11444777000161";
  retirada.xNome = "DEPOSITO CENTRAL";
  retirada.xLgr = "RUA DO GALPAO";
  retirada.nro = "10";
  retirada.xBairro = "DISTRITO INDUSTRIAL";
  retirada.cMun = 3509502;
  retirada.xMun = "CAMPINAS";
  retirada.UF = "SP";
  retirada.CEP = 13000000;
  retirada.cPais = 1058;
  retirada.xPais = "BRASIL";
  TEntrega& entrega = nfe.Entrega;
  entrega.CNPJCPF = "12345678909";
  entrega.xNome = "JOSE DA SILVA";
  entrega.xLgr = "RUA DAS PALMEIRAS";
  entrega.nro = "55";
  entrega.xCpl = "APTO 3";
  entrega.xBairro = "VILA NOVA";
  entrega.cMun = 3550308;
  entrega.xMun = "SAO PAULO";
  entrega.UF = "SP";
  entrega.Email = "jose@exemplo.com.br";
  // One CNPJ of 14 digits and one CPF of 11 go through the same field, so both identifier lengths
  // are present.
  nfe.autXML.New().CNPJCPF = "99888777000166";
  nfe.autXML.New().CNPJCPF = "12345678909";

  nfe.Total.retTrib.vRetPIS = Val(1.10);
  nfe.Total.retTrib.vRetCOFINS = Val(5.07);
  nfe.Total.retTrib.vIRRF = Val(2.5);
  nfe.Total.retTrib.vBCIRRF = Val(166.67);

  TTransp& transp = nfe.Transp;
  transp.retTransp.vServ = Val(50);
  transp.retTransp.vBCRet = Val(50);
  transp.retTransp.pICMSRet = Val(12);
  // 12% of the 50.00 withheld base.
  transp.retTransp.vICMSRet = Val(6);
  transp.retTransp.CFOP = "5353";
  transp.retTransp.cMunFG = 3550308;
  transp.veicTransp.placa = "ABC1D23";
  transp.veicTransp.UF = "SP";
  TReboqueCollectionItem& reboque = transp.Reboque.New();
  reboque.placa = "XYZ9A87";
  reboque.UF = "MG";

  nfe.infIntermed.CNPJ = "22333444000195";
  nfe.infIntermed.idCadIntTran = "LOJA-VIRTUAL-01";
  TobsFiscoCollectionItem& fisco = nfe.InfAdic.obsFisco.New();
  fisco.xCampo = "Regime";
  fisco.xTexto = "ESPECIAL";
  TprocRefCollectionItem& proc = nfe.InfAdic.procRef.New();
  proc.nProc = "0001234-56.2024";
  proc.indProc = TdocIndicadorProcesso::ipJusticaFederal;
  nfe.exporta.UFSaidaPais = "SP";
  nfe.exporta.xLocExporta = "PORTO DE SANTOS";
  nfe.exporta.xLocDespacho = "RECINTO ALFANDEGADO";
  nfe.compra.xPed = "PED-778";
  nfe.compra.xCont = "CONTRATO 12";
  Tcana& cana = nfe.cana;
  cana.safra = "2024/2025";
  cana.ref = "04/2025";
  TForDiaCollectionItem& dia = cana.fordia.New();
  dia.dia = 3;
  dia.qtde = Val(12.5);
  // The month total equals the single day above, and 100 carried over plus 12.5 gives 112.5. In
  // value, 300 less the 3 deducted leaves 297. None of these is computed, so a second day or
  // deduction means editing them all.
  cana.qTotMes = 12.5;
  cana.qTotAnt = 100;
  cana.qTotGer = 112.5;
  TDeducCollectionItem& deduc = cana.deduc.New();
  deduc.xDed = "FRETE";
  deduc.vDed = Val(3);
  cana.vFor = Val(300);
  cana.vTotDed = Val(3);
  cana.vLiqFor = Val(297);

  TProcNFe& prot = nfe.procNFe;
  prot.tpAmb = TBalcTipoAmbiente::taHomologacao;
  prot.verAplic = "SP_NFE_PL009_V4";
  // The digits repeat the header: state 35, 2505 for May 2025, the issuer's CNPJ, model 55, series
  // 001, number 000002001, emission type 1 and code 12345678. They must follow any change to those
  // fields.
  prot.chNFe = "35250511222333000181550010000020011123456780";
  prot.dhRecbto = platform::EncodeDateTime(2025, 5, 10, 14, 31, 5, 0);
  prot.nProt = "135250000012345";
  prot.digVal = "Xk4bI2JfZ7o5lW1s9cA3pQeR0tU=";
  prot.cStat = 100;
  prot.xMotivo = "Autorizado o uso da NF-e";
}

// An NFC-e of layout 3.10: one pag per payment line, indPag in ide.
inline void NFCeVersao310(TNFe& nfe) {
  NFCeSimplesDinheiroComTroco(nfe);
  nfe.infNFe.Versao = 3.10;
  // Clears the change of 3.10 left by the base fixture. The card added next becomes the second
  // payment line, because the cash line is still in the collection.
  nfe.pag.vTroco = Val(0);
  TpagCollectionItem& cartao = nfe.pag.New();
  cartao.tPag = TdocFormaPagamento::fpCartaoDebito;
  cartao.vPag = Val(1);
  cartao.tpIntegra = TtpIntegra::tiPagIntegrado;
  cartao.CNPJ = "01027058000191";
  cartao.tBand = TdocBandeiraCartao::bcMasterCard;
  cartao.cAut = "A1B2C3";
}

// A normal-regime NF-e with 50 grocery items taxed at 18% ICMS, paid in
// cash: the document the writer and reader benchmarks work on.
inline void Preencher50Itens(TNFe& nfe) {
  PreencherCabecalho(nfe, 55, 3001);
  PreencherDestinatarioEmpresa(nfe);
  for (int i = 0; i < 50; ++i) {
    TDetCollectionItem& det = NovoItem(nfe, "PRODUTO DE MERCEARIA", 3, 4.99);
    det.Prod.cEAN = "7891000315507";
    det.Prod.cEANTrib = "7891000315507";
    TICMS& icms = det.Imposto.ICMS;
    icms.CST = TCSTIcms::cst00;
    icms.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
    // Base and tax derive from the line value rather than from literals: 3 at 4.99 is 14.97, and
    // 18% of that is 2.6946 before conversion to Currency. The 50 lines total 748.50, which the
    // payment copies.
    icms.vBC = det.Prod.vProd;
    icms.pICMS = Val(18);
    icms.vICMS = Val(det.Prod.vProd.to_double() * 0.18);
  }
  TotalizarProdutos(nfe);
  nfe.Transp.modFrete = TdocModalidadeFrete::mfSemFrete;
  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = TdocFormaPagamento::fpDinheiro;
  pag.vPag = nfe.Total.ICMSTot.vNF;
}

}  // namespace fiscal::fixtures
