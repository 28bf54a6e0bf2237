// A document with every group of the model filled, for the golden JSON and
// INI texts and the write-read-write checks of both formats. It is no
// sensible sale: items combine groups the layout would not, so that each
// key of the exchange formats is written at least once.
#pragma once

#include "fiscal/model/document/nfe_root.h"
#include "platform/date_time.h"
#include "tests/fiscal/xml/nfe_fixtures.h"

namespace fiscal::testing {

// Fills the identification, the parties and the authorised readers. Scalars are overwritten but
// NFref, gPagAntecipado and autXML grow through New(), so a second call on the same document would
// double those lists. It reads nothing from the document and needs only one that starts empty.
inline void Cabecalho(TNFe& nfe) {
  // The 44 digits after the NFe prefix repeat fields set elsewhere: 35 is cUF, 2503 the year and
  // month of dEmi, then the issuer's CNPJ, 55 the model, 001 the series, 000003001 nNF, and
  // 12345678 cNF before the final check digit. The protocol in Fechamento carries the same key
  // without the prefix, so changing one of these fields touches all three places.
  nfe.infNFe.ID = "NFe35250311222333000181550010000030011123456780";
  nfe.infNFe.Versao = 4.00;
  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  ide.cNF = 12345678;
  // The semicolon and the equals sign both have a meaning in INI text, and the accented letters
  // take more than one byte in UTF-8. A format that cut the value at either sign or mangled the
  // encoding would fail the comparison here.
  ide.natOp = "VENDA; DEVOLUÇÃO=NÃO";
  ide.indPag = TdocIndicadorPagamento::ipPrazo;
  ide.modelo = 55;
  ide.serie = 1;
  ide.nNF = 3001;
  ide.dEmi = platform::EncodeDateTime(2025, 3, 14, 9, 5, 0);
  // A departure at exactly midnight has a zero time part, unlike dEmi and dhCont, so a date-time
  // without a visible hour also goes through the formats.
  ide.dSaiEnt = platform::EncodeDateTime(2025, 3, 15, 0, 0, 0);
  ide.dPrevEntrega = platform::EncodeDate(2025, 3, 20);
  ide.tpNF = TTipoNFe::tnSaida;
  ide.idDest = TdocDestinoOperacao::doInterestadual;
  ide.cMunFG = 3550308;
  ide.cMunFGIBS = 3550308;
  ide.tpImp = TBalcTipoImpressao::tiRetrato;
  ide.tpEmis = TBalcTipoEmissao::teSVCAN;
  ide.cDV = 0;
  ide.tpAmb = TBalcTipoAmbiente::taHomologacao;
  ide.finNFe = TdocFinalidadeNFe::fnNormal;
  ide.tpNFDebito = TtpNFDebito::tdAnulacao;
  ide.tpNFCredito = TtpNFCredito::tcRetorno;
  ide.indFinal = TdocConsumidorFinal::cfConsumidorFinal;
  ide.indPres = TdocPresencaComprador::pcInternet;
  ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
  ide.procEmi = TBalcProcessoEmissao::peAplicativoContribuinte;
  ide.verProc = "Balcora 1.0";
  ide.dhCont = platform::EncodeDateTime(2025, 3, 14, 8, 30, 15);
  ide.xJust = "SEFAZ FORA DO AR DESDE AS 08:00";
  // From here six references are added, one for each kind plus a blank one. Each item is filled
  // completely before the next New(), so the code does not rely on an earlier item reference
  // staying valid while the collection grows.
  TNFrefCollectionItem& chave = ide.NFref.New();
  chave.refNFe = "35250211222333000181550010000010011123456786";
  // The blank item sits second, between filled ones. SemReferenciasVazias removes it from the
  // expected document, which moves the later items up by one and leaves five. Giving it a key or a
  // number would turn it into a real reference and lose that case.
  ide.NFref.New();  // refers to nothing
  TNFrefCollectionItem& nf = ide.NFref.New();
  nf.RefNF.cUF = 35;
  nf.RefNF.AAMM = "2502";
  nf.RefNF.CNPJ = "11222333000181";
  nf.RefNF.modelo = 1;
  nf.RefNF.serie = 2;
  nf.RefNF.nNF = 345;
  TNFrefCollectionItem& produtor = ide.NFref.New();
  produtor.RefNFP.cUF = 31;
  produtor.RefNFP.AAMM = "2501";
  produtor.RefNFP.CNPJCPF = "12345678909";
  produtor.RefNFP.IE = "0010000001";
  produtor.RefNFP.modelo = "04";
  produtor.RefNFP.serie = 3;
  produtor.RefNFP.nNF = 77;
  ide.NFref.New().refCTe = "35250211222333000181570010000000011123456784";
  // SemReferenciasVazias looks at nECF and nCOO, not at modelo, so at least one of those two must
  // stay filled for this item to survive. The same holds for the CNPJ or number of the invoice and
  // producer references above.
  TNFrefCollectionItem& ecf = ide.NFref.New();
  ecf.RefECF.modelo = TdocECFModRef::ECFModRef2D;
  ecf.RefECF.nECF = "001";
  ecf.RefECF.nCOO = "000123";
  ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgMunicipios;
  ide.gCompraGov.pRedutor = 12.5;
  ide.gCompraGov.tpOperGov = TtpOperGov::togFornecimento;
  // The two advance payments differ in their keys, so a format that kept one entry or reversed the
  // order would produce different XML.
  ide.gPagAntecipado.New().refNFe = "35250111222333000181550010000000991123456780";
  ide.gPagAntecipado.New().refNFe = "35250111222333000181550010000000981123456781";

  TEmit& emit = nfe.Emit;
  emit.CNPJCPF = "11222333000181";
  emit.xNome = "CERVEJARIA BOA VISTA LTDA";
  emit.xFant = "BOA VISTA";
  emit.EnderEmit.xLgr = "RUA DAS FLORES";
  emit.EnderEmit.nro = "120";
  emit.EnderEmit.xCpl = "GALPÃO 2";
  emit.EnderEmit.xBairro = "CENTRO";
  emit.EnderEmit.cMun = 3550308;
  emit.EnderEmit.xMun = "SÃO PAULO";
  emit.EnderEmit.UF = "SP";
  // The postal code is stored as a number, so the leading zero of the eight digits 01001000 is not
  // in the model and has to come from whoever formats it. IEST below is text and keeps its own
  // leading zeros.
  emit.EnderEmit.CEP = 1001000;
  emit.EnderEmit.fone = "1133334444";
  emit.IE = "110042490114";
  emit.IEST = "0012345678";
  emit.IM = "1234567";
  emit.CNAE = "1113502";
  emit.CRT = TdocCRT::crtRegimeNormal;

  TAvulsa& a = nfe.Avulsa;
  a.CNPJ = "00394460000141";
  a.xOrgao = "SECRETARIA DA FAZENDA";
  a.matr = "12345";
  a.xAgente = "FISCAL DE RENDAS";
  a.fone = "1133330000";
  a.UF = "SP";
  a.nDAR = "998877";
  a.dEmi = platform::EncodeDate(2025, 3, 13);
  a.vDAR = fixtures::Val(150.75);
  a.repEmi = "DRT-01";
  a.dPag = platform::EncodeDate(2025, 3, 14);

  TDest& d = nfe.Dest;
  d.CNPJCPF = "11444777000161";
  d.xNome = "BAR DO JOSÉ LTDA";
  d.indIEDest = TindIEDest::inContribuinte;
  d.IE = "0620123456";
  d.ISUF = "123456789";
  d.IM = "7654321";
  d.Email = "compras@bardojose.com.br";
  d.EnderDest.xLgr = "AVENIDA BRASIL";
  d.EnderDest.nro = "1000";
  d.EnderDest.xCpl = "LOJA 1";
  d.EnderDest.xBairro = "JARDIM AMÉRICA";
  d.EnderDest.cMun = 3106200;
  d.EnderDest.xMun = "BELO HORIZONTE";
  d.EnderDest.UF = "MG";
  d.EnderDest.CEP = 30110000;
  d.EnderDest.fone = "3133332222";

  TRetirada& r = nfe.Retirada;
  r.CNPJCPF = "11444777000161";
  r.xNome = "DEPOSITO CENTRAL";
  r.xLgr = "RUA DO GALPAO";
  r.nro = "10";
  r.xCpl = "DOCA 3";
  r.xBairro = "DISTRITO INDUSTRIAL";
  r.cMun = 3509502;
  r.xMun = "CAMPINAS";
  r.UF = "SP";
  r.CEP = 13000000;
  r.cPais = 1058;
  r.xPais = "BRASIL";
  r.fone = "1932321010";
  r.Email = "deposito@boavista.com.br";
  r.IE = "244123456119";
  // Delivery uses an 11-digit CPF where the pickup address uses a 14-digit CNPJ, so the shared
  // CNPJCPF field is seen in both lengths. Complement, phone and state registration stay unset
  // here, while the pickup fills them, which covers both their presence and their absence.
  TEntrega& e = nfe.Entrega;
  e.CNPJCPF = "12345678909";
  e.xNome = "JOSE DA SILVA";
  e.xLgr = "RUA DAS PALMEIRAS";
  e.nro = "55";
  e.xBairro = "VILA NOVA";
  e.cMun = 3106200;
  e.xMun = "BELO HORIZONTE";
  e.UF = "MG";
  e.CEP = 30120000;
  e.cPais = 1058;
  e.xPais = "BRASIL";
  e.Email = "jose@exemplo.com.br";
  nfe.autXML.New().CNPJCPF = "99888777000166";
  nfe.autXML.New().CNPJCPF = "12345678909";
}

// Beer with every product list and most item taxes.
inline void ItemCompleto(TNFe& nfe) {
  using fixtures::Val;
  // Quantity times price gives the base of most taxes below: 24 * 4.5 = 108. ICMS at 18 percent is
  // 19.44, IPI at 5 percent is 5.40, and PIS at 1.65 percent is 1.782, rounded to 1.78. The
  // figures are literals, so a new quantity or price means recomputing them by hand.
  TDetCollectionItem& det = fixtures::NovoItem(nfe, "CERVEJA PILSEN LATA 350ML", 24, 4.5);
  TProd& p = det.Prod;
  p.cEAN = "7891000315507";
  p.cBarra = "ABC123";
  p.cEANTrib = "7891000315507";
  p.cBarraTrib = "ABC123T";
  p.CEST = "0302100";
  p.indEscala = TdocIndEscala::ieRelevante;
  p.CNPJFab = "11222333000181";
  p.cBenef = "SP123456";
  p.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensConsumoFinal;
  p.EXTIPI = "01";
  p.vFrete = Val(5);
  p.vSeg = Val(1.25);
  p.vDesc = Val(2.5);
  p.vOutro = Val(0.75);
  p.xPed = "PED-778";
  p.nItemPed = "10";
  p.nRECOPI = "20250314123456789012";
  p.nFCI = "B01F70AF-10BF-4B1F-848C-65FF57F616FE";
  p.indBemMovelUsado = TIndicadorEx::tieNao;
  TCredPresumidoCollectionItem& cred = p.CredPresumido.New();
  cred.cCredPresumido = "SP000001";
  cred.pCredPresumido = 1.5;
  cred.vCredPresumido = 1.62;
  p.NVE.New().NVE = "AA0001";
  p.NVE.New().NVE = "AB0002";
  TDICollectionItem& di = p.DI.New();
  di.nDi = "2501234567";
  di.dDi = platform::EncodeDate(2025, 2, 10);
  di.xLocDesemb = "PORTO DE SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = platform::EncodeDate(2025, 2, 12);
  di.tpViaTransp = TdocTipoViaTransp::tvMaritima;
  di.vAFRMM = Val(33.1);
  di.tpIntermedio = TdocTipoIntermedio::tiContaOrdem;
  di.CNPJ = "22333444000195";
  di.UFTerceiro = "RJ";
  di.cExportador = "EXP-77";
  // Both additions get their own values from m: sequence 11 and 12, discount 1.50 and 3.00,
  // drawback numbers ending in 1 and 2. Equal entries would hide a format that repeats the first
  // one or swaps them.
  for (int m = 1; m <= 2; ++m) {
    TAdiCollectionItem& adi = di.adi.New();
    adi.nAdicao = m;
    adi.nSeqAdi = 10 + m;
    adi.cFabricante = "FAB" + std::to_string(m);
    adi.vDescDI = Val(m * 1.5);
    adi.nDraw = "2025000000" + std::to_string(m);
  }
  TdetExportCollectionItem& exp = p.detExport.New();
  exp.nDraw = "20250000011";
  exp.nRE = "250000000001";
  exp.chNFe = "35250311222333000181550010000030021123456785";
  exp.qExport = Val(24);
  TRastroCollectionItem& lote = p.rastro.New();
  lote.nLote = "L2025A";
  lote.qLote = Val(24);
  lote.dFab = platform::EncodeDate(2025, 1, 15);
  lote.dVal = platform::EncodeDate(2025, 7, 15);
  lote.cAgreg = "789";
  det.infAdProd = "LOTE L2025A";
  // Half of the goods are returned, so the returned IPI is half of the item's IPI: 50 percent of
  // 5.40 is 2.70.
  det.pDevol = Val(50);
  det.vIPIDevol = Val(2.7);
  det.obsCont.xCampo = "Lote";
  det.obsCont.xTexto = "L2025A";
  det.obsFisco.xCampo = "Regime";
  det.obsFisco.xTexto = "ESPECIAL";
  det.vItem = Val(113.5);
  det.DFeReferenciado.chaveAcesso = "35250211222333000181550010000010011123456786";
  det.DFeReferenciado.nItem = 3;

  TImposto& imp = det.Imposto;
  imp.vTotTrib = Val(31.2);
  TICMS& icms = imp.ICMS;
  icms.CST = TCSTIcms::cst00;
  icms.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
  icms.vBC = Val(108);
  icms.pICMS = Val(18);
  icms.vICMS = Val(19.44);
  icms.pFCP = Val(2);
  icms.vFCP = Val(2.16);
  // The destination share is the rate difference applied to the base: 18 - 12 = 6 percent of 108
  // is 6.48, and with pICMSInterPart at 100 all of it goes to the destination state. The 2 percent
  // poverty fund on the same base gives 2.16.
  TICMSUFDest& uf = imp.ICMSUFDest;
  uf.vBCUFDest = Val(108);
  uf.vBCFCPUFDest = Val(108);
  uf.pFCPUFDest = Val(2);
  uf.pICMSUFDest = Val(18);
  uf.pICMSInter = Val(12);
  uf.pICMSInterPart = Val(100);
  uf.vFCPUFDest = Val(2.16);
  uf.vICMSUFDest = Val(6.48);
  TIPI& ipi = imp.IPI;
  ipi.clEnq = "00001";
  ipi.CNPJProd = "11222333000181";
  ipi.cSelo = "SELO-1";
  ipi.qSelo = 24;
  ipi.cEnq = "999";
  ipi.CST = TdocCstIpi::ipi50;
  ipi.vBC = Val(108);
  ipi.pIPI = Val(5);
  ipi.vIPI = Val(5.4);
  imp.II.vBc = Val(100);
  imp.II.vDespAdu = Val(3);
  imp.II.vII = Val(10);
  imp.II.vIOF = Val(0.38);
  imp.PIS.CST = TCSTPis::pis01;
  imp.PIS.vBC = Val(108);
  imp.PIS.pPIS = Val(1.65);
  imp.PIS.vPIS = Val(1.78);
  // PISST is charged by quantity, 24 * 0.0521 = 1.2504, kept as 1.25, while COFINSST below uses a
  // percentage of the base, 3 percent of 108 = 3.24. Their two sum indicators also take opposite
  // values, so both calculation forms and both indicator outcomes are written.
  imp.PISST.qBCProd = Val(24);
  imp.PISST.vAliqProd = Val(0.0521);
  imp.PISST.vPIS = Val(1.25);
  imp.PISST.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
  imp.COFINS.CST = TCSTCofins::cof02;
  imp.COFINS.vBC = Val(108);
  imp.COFINS.pCOFINS = Val(7.6);
  imp.COFINS.vCOFINS = Val(8.21);
  imp.COFINSST.vBC = Val(108);
  imp.COFINSST.pCOFINS = Val(3);
  imp.COFINSST.vCOFINS = Val(3.24);
  imp.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTNaoCompoe;
  // The selective tax adds a percentage part and a per-unit part: 10 percent of 108 is 10.80, and
  // 8.4 litres (24 cans of 0.35) at 0.25 is 2.10, together 12.90. ISTot in Fechamento repeats this
  // amount.
  TgIS& is = imp.ISel;
  is.CSTIS = TCSTIS::cstis000;
  is.cClassTribIS = "000001";
  is.vBCIS = 108;
  is.pIS = 10;
  is.pISEspec = 0.25;
  is.uTrib = "LT";
  is.qTrib = 8.4;
  is.vIS = 12.9;
  TIBSCBS& t = imp.IBSCBS;
  t.CST = TCSTIBSCBS::cst000;
  t.cClassTrib = "000001";
  t.indDoacao = TIndicadorEx::tieNao;
  TgIBSCBS& g = t.gIBSCBS;
  g.vBC = 108;
  g.vIBS = 0.11;
  g.gIBSUF.pIBSUF = 0.1;
  g.gIBSUF.gDif.pDif = 10;
  g.gIBSUF.gDif.vDif = 0.01;
  g.gIBSUF.gDevTrib.vDevTrib = 0.02;
  // The effective rate follows from the reduction: 0.1 less 20 percent is 0.08. Applied to 108 it
  // gives 0.0864, which rounds to the 0.09 in vIBSUF.
  g.gIBSUF.gRed.pRedAliq = 20;
  g.gIBSUF.gRed.pAliqEfet = 0.08;
  g.gIBSUF.vIBSUF = 0.09;
  g.gIBSMun.pIBSMun = 0.05;
  g.gIBSMun.vIBSMun = 0.05;
  g.gCBS.pCBS = 0.9;
  g.gCBS.vCBS = 0.97;
  g.gTribRegular.CSTReg = TCSTIBSCBS::cst200;
  g.gTribRegular.cClassTribReg = "200001";
  g.gTribRegular.pAliqEfetRegIBSUF = 0.1;
  g.gTribRegular.vTribRegIBSUF = 0.11;
  g.gTribRegular.pAliqEfetRegIBSMun = 0.05;
  g.gTribRegular.vTribRegIBSMun = 0.05;
  g.gTribRegular.pAliqEfetRegCBS = 0.9;
  g.gTribRegular.vTribRegCBS = 0.97;
  g.gTribCompraGov.pAliqIBSUF = 0.1;
  g.gTribCompraGov.vTribIBSUF = 0.11;
  g.gTribCompraGov.pAliqIBSMun = 0.05;
  g.gTribCompraGov.vTribIBSMun = 0.05;
  g.gTribCompraGov.pAliqCBS = 0.9;
  g.gTribCompraGov.vTribCBS = 0.97;
}

// Fuel under single-phase ICMS and IBS/CBS, with every fuel sub-group.
inline void ItemCombustivel(TNFe& nfe) {
  using fixtures::Val;
  // The sale is 40 * 6.19 = 247.60, and the pump counter agrees with it: 1040 - 1000 = 40 litres.
  // NovoItem is given only the description, quantity and price, so the product codes and the litre
  // unit are set afterwards.
  TDetCollectionItem& det = fixtures::NovoItem(nfe, "GASOLINA COMUM", 40, 6.19);
  det.Prod.NCM = "27101259";
  det.Prod.CFOP = "5656";
  det.Prod.uCom = "L";
  det.Prod.uTrib = "L";
  TComb& c = det.Prod.comb;
  c.cProdANP = 320102001;
  c.pMixGN = Val(0.5);
  c.descANP = "GASOLINA C COMUM";
  c.pGLP = Val(10);
  c.pGNn = Val(20);
  c.pGNi = Val(30);
  c.vPart = Val(5.1);
  c.CODIF = "1234";
  c.qTemp = Val(39.8);
  c.UFcons = "SP";
  c.pBio = Val(27);
  c.CIDE.qBCProd = Val(40);
  c.CIDE.vAliqProd = Val(0.1);
  c.CIDE.vCIDE = Val(4);
  c.encerrante.nBico = 3;
  c.encerrante.nBomba = 1;
  c.encerrante.nTanque = 2;
  c.encerrante.vEncIni = Val(1000);
  c.encerrante.vEncFin = Val(1040);
  TorigCombCollectionItem& o = c.origComb.New();
  o.indImport = TindImport::iiImportado;
  o.cUFOrig = 33;
  o.pOrig = Val(100);
  // The substitution figures follow from each other: 18 percent of 247.60 is 44.57, 18 percent of
  // 260 is 46.80, and the difference of 2.23 is the vICMSST held back.
  c.ICMS.vBCICMS = Val(247.6);
  c.ICMS.vICMS = Val(44.57);
  c.ICMS.vBCICMSST = Val(260);
  c.ICMS.vICMSST = Val(2.23);
  c.ICMSInter.vBCICMSSTDest = Val(260);
  c.ICMSInter.vICMSSTDest = Val(46.8);
  c.ICMSCons.vBCICMSSTCons = Val(260);
  c.ICMSCons.vICMSSTCons = Val(46.8);
  c.ICMSCons.UFcons = "MG";
  TICMS& icms = det.Imposto.ICMS;
  icms.CST = TCSTIcms::cst61;
  icms.qBCMonoRet = Val(40);
  icms.adRemICMSRet = Val(1.3721);
  icms.vICMSMonoRet = Val(54.88);
  det.Imposto.PIS.CST = TCSTPis::pis03;
  det.Imposto.PIS.qBCProd = Val(40);
  det.Imposto.PIS.vAliqProd = Val(0.1);
  det.Imposto.PIS.vPIS = Val(4);
  det.Imposto.COFINS.CST = TCSTCofins::cof03;
  det.Imposto.COFINS.qBCProd = Val(40);
  det.Imposto.COFINS.vAliqProd = Val(0.4);
  det.Imposto.COFINS.vCOFINS = Val(16);
  TIBSCBS& t = det.Imposto.IBSCBS;
  t.CST = TCSTIBSCBS::cst620;
  t.cClassTrib = "620001";
  TgIBSCBSMono& m = t.gIBSCBSMono;
  // The braces fill by position, and the order is not the same in every group. Here both rates
  // come before both amounts, while gMonoReten and gMonoRet put each rate next to its amount: 40 *
  // 0.1 = 4 and 40 * 0.2 = 8. Reordering the members of these types would still compile and put
  // values in the wrong fields.
  m.gMonoPadrao = {40, 0.1, 0.2, 4, 8};
  m.gMonoReten = {40, 0.1, 4, 0.2, 8};
  m.gMonoRet = {40, 0.1, 4, 0.2, 8};
  // The deferral is 10 percent of each standard amount: 0.4 out of 4 and 0.8 out of 8.
  m.gMonoDif = {10, 0.4, 10, 0.8};
  m.vTotIBSMonoItem = 4;
  m.vTotCBSMonoItem = 8;
}

// A new vehicle, a medicine, weapons and the credit groups of IBS/CBS.
inline void ItensEspeciais(TNFe& nfe) {
  using fixtures::Val;
  TDetCollectionItem& car = fixtures::NovoItem(nfe, "AUTOMOVEL 1.0 FLEX", 1, 80000);
  car.Imposto.ICMS.CST = TCSTIcms::cst90;
  car.Imposto.ICMS.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
  car.Imposto.ICMS.vBC = Val(80000);
  car.Imposto.ICMS.pICMS = Val(12);
  car.Imposto.ICMS.vICMS = Val(9600);
  car.Imposto.ICMS.vICMSDeson = Val(100);
  car.Imposto.ICMS.motDesICMS = TdocMotivoDesoneracaoICMS::mdiTaxi;
  car.Imposto.ICMS.indDeduzDeson = TIndicadorEx::tieSim;
  car.Imposto.IPI.cEnq = "999";
  car.Imposto.IPI.CST = TdocCstIpi::ipi53;
  car.Imposto.PIS.CST = TCSTPis::pis99;
  car.Imposto.PIS.vBC = Val(80000);
  car.Imposto.PIS.pPIS = Val(1.65);
  car.Imposto.PIS.vPIS = Val(1320);
  car.Imposto.COFINS.CST = TCSTCofins::cof49;
  TveicProd& v = car.Prod.veicProd;
  // VeiculoNovo runs before the assignments below, which then have the last word on the operation
  // type, year of manufacture, condition and restriction. Moved after them, it could overwrite
  // those values.
  fixtures::VeiculoNovo(v);
  v.tpOP = TdocTipoOperacao::toFaturamentoDireto;
  v.anoFab = 2024;
  v.condVeic = TdocCondicaoVeiculo::cvSemiAcabado;
  v.tpRest = 1;
  TIBSCBS& t = car.Imposto.IBSCBS;
  t.CST = TCSTIBSCBS::cst811;
  t.cClassTrib = "811001";
  // The assessment period is a month held in a date. With the day at 1, the value compares equal
  // even after a format that carries only the year and month.
  t.gAjusteCompet.competApur = platform::EncodeDate(2025, 2, 1);
  t.gAjusteCompet.vIBS = 1.1;
  t.gAjusteCompet.vCBS = 2.2;
  t.gEstornoCred.vIBSEstCred = 0.3;
  t.gEstornoCred.vCBSEstCred = 0.4;
  t.gCredPresOper.vBCCredPres = 500;
  t.gCredPresOper.cCredPres = TcCredPres::cp03;
  // Both credits are taken on the base of 500: 1 percent is 5 and 2 percent is 10. The IBS amount
  // sits in the second position and the CBS amount in the third, so each of the two alternative
  // slots is filled once and left at zero once.
  t.gCredPresOper.gIBSCredPres = {1, 5, 0};
  t.gCredPresOper.gCBSCredPres = {2, 0, 10};

  TDetCollectionItem& med = fixtures::NovoItem(nfe, "DIPIRONA 500MG", 2, 9.9);
  med.Imposto.ICMS.CST = TCSTIcms::cst60;
  // The two batches differ in each numbered or dated field, and only the second has an exemption
  // reason. The first therefore covers a medicine whose reason is empty, which has to come back
  // empty without taking the text of its neighbour.
  for (int k = 1; k <= 2; ++k) {
    TMedCollectionItem& m = med.Prod.med.New();
    m.cProdANVISA = "123456789012" + std::to_string(k);
    m.xMotivoIsencao = k == 1 ? "" : "ISENTO POR RESOLUCAO";
    m.nLote = "L" + std::to_string(k);
    m.qLote = Val(k);
    m.dFab = platform::EncodeDate(2025, 1, k);
    m.dVal = platform::EncodeDate(2027, 1, k);
    m.vPMC = Val(12.5);
  }
  TArmaCollectionItem& arma = med.Prod.arma.New();
  arma.tpArma = TdocTipoArma::taUsoRestrito;
  arma.nSerie = "SN-001";
  arma.nCano = "CN-001";
  arma.descr = "PISTOLA CALIBRE .380";
  TIBSCBS& z = med.Imposto.IBSCBS;
  z.CST = TCSTIBSCBS::cst810;
  z.cClassTrib = "810001";
  z.gCredPresIBSZFM.competApur = platform::EncodeDate(2025, 3, 1);
  z.gCredPresIBSZFM.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
  z.gCredPresIBSZFM.vCredPresIBSZFM = 3.3;

  TDetCollectionItem& transf = fixtures::NovoItem(nfe, "TRANSFERENCIA DE CREDITO", 1, 1);
  transf.Imposto.ICMS.CST = TCSTIcms::cst41;
  transf.Imposto.IBSCBS.CST = TCSTIBSCBS::cst800;
  transf.Imposto.IBSCBS.cClassTrib = "800001";
  transf.Imposto.IBSCBS.gTransfCred = {0.09, 0.81};
}

// Adds the one item taxed by ISSQN; no ICMS is set on it here. The tax is 5 percent of 150 = 7.50.
// The deduction, other, discount and withheld amounts run from 1 to 5 so that two exchanged keys
// show up, and ISSQNtot repeats them.
inline void ItemServico(TNFe& nfe) {
  using fixtures::Val;
  TDetCollectionItem& det = fixtures::NovoItem(nfe, "INSTALACAO DE CHOPEIRA", 1, 150);
  det.Prod.NCM = "00";
  det.Prod.CFOP = "5933";
  TISSQN& iss = det.Imposto.ISSQN;
  iss.vBC = Val(150);
  iss.vAliq = Val(5);
  iss.vISSQN = Val(7.5);
  iss.cMunFG = 3550308;
  iss.cListServ = "14.01";
  iss.cSitTrib = TdocISSQNcSitTrib::ISSQNcSitTribNORMAL;
  iss.vDeducao = Val(1);
  iss.vOutro = Val(2);
  iss.vDescIncond = Val(3);
  iss.vDescCond = Val(4);
  iss.vISSRet = Val(5);
  iss.indISS = TdocindISS::iiExportacao;
  iss.cServico = "1401";
  iss.cMun = 3550308;
  iss.cPais = 1058;
  iss.nProcesso = "PROC-9";
  iss.indIncentivo = TindIncentivo::iiNao;
}

// Fills what follows the items, from totals to protocol. Nothing is summed from the document: the
// totals are literals, so adding or changing an item does not update them. Payments, volumes and
// the other lists are appended, so it must run once per document.
inline void Fechamento(TNFe& nfe) {
  using fixtures::Val;
  TICMSTot& t = nfe.Total.ICMSTot;
  // The addresses of the ICMS total fields are collected so that one loop can give each its own
  // value. Position decides the value: a field inserted in the middle shifts all the later ones
  // and changes the expected texts, while one added at the end leaves the rest alone.
  platform::Currency* valores[] = {
      &t.vBC,          &t.vICMS,        &t.vICMSDeson, &t.vFCPUFDest,   &t.vICMSUFDest,
      &t.vICMSUFRemet, &t.vFCP,         &t.vBCST,      &t.vST,          &t.vFCPST,
      &t.vFCPSTRet,    &t.qBCMono,      &t.vICMSMono,  &t.qBCMonoReten, &t.vICMSMonoReten,
      &t.qBCMonoRet,   &t.vICMSMonoRet, &t.vProd,      &t.vFrete,       &t.vSeg,
      &t.vDesc,        &t.vII,          &t.vIPI,       &t.vIPIDevol,    &t.vPIS,
      &t.vCOFINS,      &t.vOutro,       &t.vNF,        &t.vTotTrib};
  // Counting starts at one so that no total is zero: vBC gets 1.01, vICMS 2.02, and the last of
  // the 29, vTotTrib, 29.29. As no two are equal, a value written under the wrong key is visible.
  for (std::size_t i = 0; i < std::size(valores); ++i) *valores[i] = Val(1.01 * (i + 1));
  TISSQNtot& s = nfe.Total.ISSQNtot;
  s.vServ = Val(150);
  s.vBC = Val(150);
  s.vISS = Val(7.5);
  s.vPIS = Val(0.98);
  s.vCOFINS = Val(4.5);
  s.dCompet = platform::EncodeDate(2025, 3, 14);
  s.vDeducao = Val(1);
  s.vOutro = Val(2);
  s.vDescIncond = Val(3);
  s.vDescCond = Val(4);
  s.vISSRet = Val(5);
  s.cRegTrib = TRegTribISSQN::RTISSMEEPP;
  TretTrib& r = nfe.Total.retTrib;
  r.vRetPIS = Val(1.1);
  r.vRetCOFINS = Val(5.07);
  r.vRetCSLL = Val(1.56);
  r.vBCIRRF = Val(166.67);
  r.vIRRF = Val(2.5);
  r.vBCRetPrev = Val(150);
  r.vRetPrev = Val(16.5);
  nfe.Total.ISTot.vIS = 12.9;
  // These totals echo amounts of single items: 0.01, 0.02 and 0.09 come from the state IBS of the
  // beer, the credits of 5 and 10 and the reversals of 0.3 and 0.4 from the vehicle. State and
  // municipal IBS add up to 0.09 + 0.05 = 0.14.
  TIBSCBSTot& b = nfe.Total.IBSCBSTot;
  b.vBCIBSCBS = 108;
  b.gIBS.gIBSUFTot = {0.01, 0.02, 0.09};
  b.gIBS.gIBSMunTot = {0, 0, 0.05};
  b.gIBS.vIBS = 0.14;
  b.gIBS.vCredPres = 5;
  b.gIBS.vCredPresCondSus = 0;
  b.gCBS = {0, 0, 0.97, 0, 10};
  b.gMono = {4, 8, 4, 8, 4, 8};
  b.gEstornoCred = {0.3, 0.4};
  // This amount ties billing and payment together. The invoice takes off 14.23 to reach 1000,
  // split into two instalments of 500, and the payments of 900 and 120 less the change of 5.77
  // return to 1014.23.
  nfe.Total.vNFTot = 1014.23;

  TTransp& tr = nfe.Transp;
  tr.modFrete = TdocModalidadeFrete::mfContaTerceiros;
  tr.Transporta.CNPJCPF = "11444777000161";
  tr.Transporta.xNome = "TRANSPORTES RÁPIDOS LTDA";
  tr.Transporta.IE = "111222333444";
  tr.Transporta.xEnder = "RUA DO PORTO 50";
  tr.Transporta.xMun = "SANTOS";
  tr.Transporta.UF = "SP";
  tr.retTransp.vServ = Val(50);
  tr.retTransp.vBCRet = Val(50);
  tr.retTransp.pICMSRet = Val(12);
  tr.retTransp.vICMSRet = Val(6);
  tr.retTransp.CFOP = "5353";
  tr.retTransp.cMunFG = 3548500;
  tr.veicTransp.placa = "ABC1D23";
  tr.veicTransp.UF = "SP";
  tr.veicTransp.RNTC = "12345678";
  // Two trailers and two volumes, each volume with two seals, make a list inside a list. The seals
  // are L0001 and M0001 on the first and L0002 and M0002 on the second, so one attached to the
  // wrong volume is noticed.
  for (int i = 1; i <= 2; ++i) {
    TReboqueCollectionItem& reb = tr.Reboque.New();
    reb.placa = "XYZ9A8" + std::to_string(i);
    reb.UF = "MG";
    reb.RNTC = "8765432" + std::to_string(i);
    TVolCollectionItem& vol = tr.Vol.New();
    vol.qVol = 3 * i;
    vol.esp = "CAIXA";
    vol.marca = "BOA VISTA";
    vol.nVol = "V" + std::to_string(i);
    vol.pesoL = Val(12.5 * i);
    vol.pesoB = Val(13.2 * i);
    vol.Lacres.New().nLacre = "L000" + std::to_string(i);
    vol.Lacres.New().nLacre = "M000" + std::to_string(i);
  }
  tr.vagao = "VAGAO-1";
  tr.balsa = "BALSA-1";

  nfe.Cobr.Fat.nFat = "3001";
  nfe.Cobr.Fat.vOrig = Val(1014.23);
  nfe.Cobr.Fat.vDesc = Val(14.23);
  nfe.Cobr.Fat.vLiq = Val(1000);
  for (int i = 1; i <= 2; ++i) {
    TDupCollectionItem& dup = nfe.Cobr.Dup.New();
    dup.nDup = "00" + std::to_string(i);
    // The month is computed from the counter, giving 14 April and 14 May. The loop must stay short
    // enough for 3 + i not to pass 12.
    dup.dVenc = platform::EncodeDate(2025, 3 + i, 14);
    dup.vDup = Val(500);
  }
  TpagCollectionItem& boleto = nfe.pag.New();
  boleto.indPag = TdocIndicadorPagamento::ipPrazo;
  boleto.tPag = TdocFormaPagamento::fpBoletoBancario;
  boleto.vPag = Val(900);
  boleto.dPag = platform::EncodeDate(2025, 4, 14);
  TpagCollectionItem& cartao = nfe.pag.New();
  cartao.indPag = TdocIndicadorPagamento::ipVista;
  // The method is fpOutro, described by the free text in xPag, yet the card fields are filled as
  // well, so both sets of keys appear in a single payment. The first payment leaves them all
  // unset.
  cartao.tPag = TdocFormaPagamento::fpOutro;
  cartao.xPag = "CARTEIRA DIGITAL";
  cartao.vPag = Val(120);
  cartao.CNPJPag = "33444555000166";
  cartao.UFPag = "SP";
  cartao.tpIntegra = TtpIntegra::tiPagIntegrado;
  cartao.CNPJ = "01027058000191";
  cartao.tBand = TdocBandeiraCartao::bcElo;
  cartao.cAut = "A1B2C3";
  cartao.CNPJReceb = "11222333000181";
  cartao.idTermPag = "TERM-01";
  nfe.pag.vTroco = Val(5.77);

  nfe.infIntermed.CNPJ = "22333444000195";
  nfe.infIntermed.idCadIntTran = "LOJA-VIRTUAL-01";
  TInfAdic& a = nfe.InfAdic;
  a.infAdFisco = "REGIME ESPECIAL 123";
  // A line break, a backslash escape and a leading blank: the INI text
  // must carry them as they are.
  a.infCpl = " PEDIDO 4455\nENTREGA C:\\x41 PELA MANHÃ";
  for (int i = 1; i <= 2; ++i) {
    TobsContCollectionItem& o = a.obsCont.New();
    o.xCampo = "Campo" + std::to_string(i);
    o.xTexto = "Texto " + std::to_string(i);
    TprocRefCollectionItem& pr = a.procRef.New();
    pr.nProc = "000123" + std::to_string(i);
    pr.indProc = i == 1 ? TdocIndicadorProcesso::ipJusticaFederal : TdocIndicadorProcesso::ipOutros;
    // The first process has no act type and the second has one, so both the empty and the filled
    // form of tpAto are exercised.
    pr.tpAto = i == 1 ? TtpAto::taNenhum : TtpAto::taTermoAcordo;
  }
  TobsFiscoCollectionItem& fisco = a.obsFisco.New();
  fisco.xCampo = "Regime";
  fisco.xTexto = "ESPECIAL";
  nfe.exporta.UFembarq = "SP";
  nfe.exporta.xLocEmbarq = "PORTO DE SANTOS";
  nfe.exporta.UFSaidaPais = "SP";
  nfe.exporta.xLocExporta = "PORTO DE SANTOS";
  nfe.exporta.xLocDespacho = "RECINTO ALFANDEGADO";
  nfe.compra.xNEmp = "NE-2025-01";
  nfe.compra.xPed = "PED-778";
  nfe.compra.xCont = "CONTRATO 12";
  Tcana& cana = nfe.cana;
  cana.safra = "2024/2025";
  cana.ref = "03/2025";
  // The daily quantities 12.5 and 25 add up to the month's 37.5, and with the earlier 100 to
  // 137.5. The deductions 1.50 and 3.00 give 4.50, which leaves 295.50 of the 300. Another pass of
  // the loop would need new totals below.
  for (int i = 1; i <= 2; ++i) {
    TForDiaCollectionItem& dia = cana.fordia.New();
    dia.dia = i;
    dia.qtde = Val(12.5 * i);
    TDeducCollectionItem& ded = cana.deduc.New();
    ded.xDed = "DEDUCAO " + std::to_string(i);
    ded.vDed = Val(1.5 * i);
  }
  cana.qTotMes = 37.5;
  cana.qTotAnt = 100;
  cana.qTotGer = 137.5;
  cana.vFor = Val(300);
  cana.vTotDed = Val(4.5);
  cana.vLiqFor = Val(295.5);
  nfe.infNFeSupl.qrCode =
      "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=352503|2|2|1|ABC";
  nfe.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";
  nfe.infRespTec.CNPJ = "11222333000181";
  nfe.infRespTec.xContato = "SUPORTE BALCORA";
  nfe.infRespTec.email = "suporte@balcora.com.br";
  nfe.infRespTec.fone = "1133334444";
  nfe.infRespTec.idCSRT = 1;
  // Base64 text can hold a plus sign and end in an equals sign. The latter is also the INI
  // separator, so only the first one on a line may split key from value.
  nfe.infRespTec.hashCSRT = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
  Tagropecuario& agro = nfe.agropecuario;
  for (int i = 1; i <= 2; ++i) {
    TdefensivoCollectionItem& def = agro.defensivo.New();
    def.nReceituario = "REC-" + std::to_string(i);
    // Subtracting one makes the last digit 0 and then 1, which keeps the CPF at 11 digits and the
    // two entries distinct.
    def.CPFRespTec = "1234567890" + std::to_string(i - 1);
  }
  agro.guiaTransito.UFGuia = "SP";
  agro.guiaTransito.tpGuia = TtpGuia::tpgGTA;
  agro.guiaTransito.serieGuia = "A";
  agro.guiaTransito.nGuia = "123456";
  TProcNFe& prot = nfe.procNFe;
  prot.tpAmb = TBalcTipoAmbiente::taHomologacao;
  prot.verAplic = "SP_NFE_PL009_V4";
  prot.chNFe = "35250311222333000181550010000030011123456780";
  // Receipt is 67 seconds after the issue time of 09:05:00, so the two instants cannot be mistaken
  // for each other, and the nonzero seconds show whether a format keeps them.
  prot.dhRecbto = platform::EncodeDateTime(2025, 3, 14, 9, 6, 7);
  prot.nProt = "135250000012345";
  prot.digVal = "Xk4bI2JfZ7o5lW1s9cA3pQeR0tU=";
  prot.cStat = 100;
  prot.xMotivo = "Autorizado o uso da NF-e";
}

// Builds the whole document on an empty TNFe; DoModelo passes it a fresh one for each XML it
// produces. The order of the calls fixes the order of the six items: beer, fuel, vehicle,
// medicine, credit transfer, service. Swapping the item calls would therefore change the expected
// texts. The signature has to stay a plain function taking TNFe&, since DoModelo stores it as a
// function pointer.
inline void NFeTodosOsGrupos(TNFe& nfe) {
  Cabecalho(nfe);
  ItemCompleto(nfe);
  ItemCombustivel(nfe);
  ItensEspeciais(nfe);
  ItemServico(nfe);
  Fechamento(nfe);
}

}  // namespace fiscal::testing
