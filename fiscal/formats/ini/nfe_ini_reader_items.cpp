// Reading the item sections of the NF-e INI text. Items and their lists
// end at the first number whose identifying key is missing.
#include "fiscal/formats/ini/nfe_ini_groups.h"

namespace fiscal::ini_nfe {

namespace {

using platform::Currency;

// The first stem whose section exists, for one occurrence.
std::string Escolher(const TIniTexto& ini, std::string_view primeira, std::string_view segunda,
                     std::initializer_list<std::pair<int, int>> numeros) {
  // The numbers are appended to either stem in the same way: item 1 is looked up as Produto001
  // and, if that section is missing, read from det001. The choice is made per occurrence, so one
  // text may use both stems.
  const std::string nome = Secao(primeira, numeros);
  return ini.ExisteSecao(nome) ? nome : Secao(segunda, numeros);
}

// Copies the product's own keys from the reader that LerItens has already placed on the section.
// The item number is the number in the section name, not a key in the text.
void LerProduto(const TLeitorIni& g, int n, TDetCollectionItem& det) {
  TProd& p = det.Prod;
  p.nItem = n;
  p.cProd = g.Texto({"cProd", "Codigo"});
  // An empty code leaves the field with the value the new item already has, instead of overwriting
  // it with an empty text. cEANTrib below is treated the same way.
  if (const std::string ean = g.Texto({"cEAN", "EAN"}); !ean.empty()) p.cEAN = ean;
  p.cBarra = g.Texto({"cBarra"});
  p.xProd = g.Texto({"xProd", "Descricao"});
  p.NCM = g.Texto({"NCM"});
  p.CEST = g.Texto({"CEST"});
  p.indEscala = g.Codigo({"indEscala"}, StrToIndEscala);
  p.CNPJFab = g.Texto({"CNPJFab"});
  p.cBenef = g.Texto({"cBenef"});
  p.tpCredPresIBSZFM = g.Estrito({"tpCredPresIBSZFM"}, StrToTpCredPresIBSZFM);
  p.EXTIPI = g.Texto({"EXTIPI"});
  p.CFOP = g.Texto({"CFOP"});
  p.uCom = g.Texto({"uCom", "Unidade"});
  p.qCom = g.Fixo({"qCom", "Quantidade"});
  p.vUnCom = g.Decimal({"vUnCom", "ValorUnitario"});
  p.vProd = g.Fixo({"vProd", "ValorTotal"});
  if (const std::string ean = g.Texto({"cEANTrib"}); !ean.empty()) p.cEANTrib = ean;
  p.cBarraTrib = g.Texto({"cBarraTrib"});
  // The taxed unit, quantity and price default to the commercial ones.
  p.uTrib = g.Texto({"uTrib"}, p.uCom);
  // These defaults rely on the commercial fields having been read above. With a quantity of 10, a
  // price of 2.5 and no taxed keys, qTrib becomes 10 and vUnTrib 2.5.
  p.qTrib = g.Fixo({"qTrib"}, p.qCom);
  p.vUnTrib = g.Decimal({"vUnTrib"}, p.vUnCom);
  p.vFrete = g.Fixo({"vFrete"});
  p.vSeg = g.Fixo({"vSeg"});
  p.vDesc = g.Fixo({"vDesc", "ValorDesconto"});
  p.vOutro = g.Fixo({"vOutro"});
  p.IndTot = g.Codigo({"indTot"}, StrToIndicadorTotal, "1");
  p.xPed = g.Texto({"xPed"});
  p.nItemPed = g.Texto({"nItemPed"});
  p.nFCI = g.Texto({"nFCI"});
  p.nRECOPI = g.Texto({"nRECOPI"});
  p.indBemMovelUsado = g.Codigo({"indBemMovelUsado"}, StrToIndicadorOpcional);
  det.infAdProd = g.Texto({"infAdProd"});
  // A first value for the returned goods. LerListas replaces this and vIPIDevol when the item has
  // an impostoDevol section holding pDevol.
  det.pDevol = g.Fixo({"pDevol"});
  det.vIPIDevol = g.Fixo({"vIPIDevol"});
  det.Imposto.vTotTrib = g.Fixo({"vTotTrib"});
  det.vItem = g.Fixo({"vItem"});
}

// Reads the import declarations of item n and, inside each, its additions. Each level adds three
// digits to the name: DI001002 is the second declaration of item 1, and LADI001002003 is the third
// addition of that declaration.
void LerDI(const TIniTexto& ini, int n, TProd& p) {
  for (int k = 1; k <= 999; ++k) {
    const TLeitorIni g(ini, Secao("DI", {{n, 3}, {k, 3}}));
    // The declaration number identifies the entry, and the test comes before New so that the end
    // of the list does not leave an empty entry behind.
    if (g.Texto({"nDi", "NumeroDI"}).empty()) break;
    TDICollectionItem& di = p.DI.New();
    di.nDi = g.Texto({"nDi", "NumeroDI"});
    di.dDi = g.Data({"dDi", "DataRegistroDI"});
    di.xLocDesemb = g.Texto({"xLocDesemb", "LocalDesembaraco"});
    di.UFDesemb = g.Texto({"UFDesemb", "UFDesembaraco"});
    di.dDesemb = g.Data({"dDesemb", "DataDesembaraco"});
    di.cExportador = g.Texto({"cExportador", "CodigoExportador"});
    di.tpViaTransp = g.Codigo({"tpViaTransp"}, StrToTipoViaTransp);
    di.vAFRMM = g.Fixo({"vAFRMM"});
    di.tpIntermedio = g.Codigo({"tpIntermedio"}, StrToTipoIntermedio);
    di.CNPJ = g.Texto({"CNPJ"});
    di.UFTerceiro = g.Texto({"UFTerceiro"});
    for (int m = 1; m <= 999; ++m) {
      const TLeitorIni a(ini, Escolher(ini, "LADI", "adi", {{n, 3}, {k, 3}, {m, 3}}));
      if (!a.Presente({"nAdicao", "NumeroAdicao"})) break;
      TAdiCollectionItem& adi = di.adi.New();
      adi.nAdicao = a.InteiroEstrito({"nAdicao", "NumeroAdicao"});
      // Without a sequence in the text the position in the list serves, so the section ending in
      // 003 gets 3.
      adi.nSeqAdi = a.Inteiro({"nSeqAdi"}, m);
      adi.cFabricante = a.Texto({"cFabricante", "CodigoFabricante"});
      adi.vDescDI = a.Fixo({"vDescDI", "DescontoADI"});
      adi.nDraw = a.Texto({"nDraw"});
    }
  }
}

// Reads the optional groups hanging from the item, each from sections of its own that carry the
// item number. A list stops at its first gap; a single group is skipped when its identifying key
// is missing.
void LerListas(const TIniTexto& ini, int n, TDetCollectionItem& det) {
  TProd& p = det.Prod;
  // The credit number has a single digit, hence the limit of 9: the second credit of item 1 is in
  // gCred0012. The other lists here use three digits and go up to 999.
  for (int k = 1; k <= 9; ++k) {
    const TLeitorIni g(ini, Secao("gCred", {{n, 3}, {k, 1}}));
    if (g.Texto({"cCredPresumido"}).empty()) break;
    TCredPresumidoCollectionItem& c = p.CredPresumido.New();
    c.cCredPresumido = g.Texto({"cCredPresumido"});
    c.pCredPresumido = g.Decimal({"pCredPresumido"});
    c.vCredPresumido = g.Decimal({"vCredPresumido"});
  }
  for (int k = 1; k <= 999; ++k) {
    const TLeitorIni g(ini, Secao("NVE", {{n, 3}, {k, 3}}));
    if (g.Texto({"NVE"}).empty()) break;
    p.NVE.New().NVE = g.Texto({"NVE"});
  }
  for (int k = 1; k <= 999; ++k) {
    const TLeitorIni g(ini, Secao("rastro", {{n, 3}, {k, 3}}));
    if (g.Texto({"nLote"}).empty()) break;
    TRastroCollectionItem& r = p.rastro.New();
    r.nLote = g.Texto({"nLote"});
    r.qLote = g.Fixo({"qLote"});
    r.dFab = g.Data({"dFab"});
    r.dVal = g.Data({"dVal"});
    r.cAgreg = g.Texto({"cAgreg"});
  }
  LerDI(ini, n, p);
  for (int k = 1; k <= 999; ++k) {
    const TLeitorIni g(ini, Secao("detExport", {{n, 3}, {k, 3}}));
    // An export entry has no single mandatory key here. Any one of the three keeps it, and the
    // list ends when all three are missing.
    if (!g.Presente({"nRE"}) && !g.Presente({"chNFe"}) && !g.Presente({"nDraw"})) break;
    TdetExportCollectionItem& d = p.detExport.New();
    d.nDraw = g.Texto({"nDraw"});
    d.nRE = g.Texto({"nRE"});
    d.chNFe = g.Texto({"chNFe"});
    d.qExport = g.Fixo({"qExport"});
  }
  const TLeitorIni devol(ini, Secao("impostoDevol", {{n, 3}}));
  // The separate section takes precedence over the values LerProduto found in the product section.
  // Without pDevol here those earlier values stay, so this has to run after LerProduto.
  if (devol.Presente({"pDevol"})) {
    det.pDevol = devol.Fixo({"pDevol"});
    det.vIPIDevol = devol.Fixo({"vIPIDevol"});
  }
  const TLeitorIni v(ini, Escolher(ini, "Veiculo", "veicProd", {{n, 3}}));
  // An item has at most one vehicle, so this is a test and not a loop. The chassis key marks the
  // group, and without it veicProd is left untouched.
  if (v.Presente({"Chassi"})) {
    TveicProd& vp = p.veicProd;
    vp.tpOP = v.Codigo({"tpOP"}, StrToTipoOperacao, "0");
    vp.chassi = v.Texto({"Chassi"});
    vp.cCor = v.Texto({"cCor"});
    vp.xCor = v.Texto({"xCor"});
    vp.pot = v.Texto({"pot"});
    vp.Cilin = v.Texto({"Cilin", "CM3"});
    vp.pesoL = v.Texto({"pesoL"});
    vp.pesoB = v.Texto({"pesoB"});
    vp.nSerie = v.Texto({"nSerie"});
    vp.tpComb = v.Texto({"tpComb"});
    vp.nMotor = v.Texto({"nMotor"});
    vp.CMT = v.Texto({"CMT", "CMKG"});
    vp.dist = v.Texto({"dist"});
    vp.anoMod = v.Inteiro({"anoMod"});
    vp.anoFab = v.Inteiro({"anoFab"});
    vp.tpPint = v.Texto({"tpPint"});
    vp.tpVeic = v.Inteiro({"tpVeic"});
    vp.espVeic = v.Inteiro({"espVeic"});
    vp.VIN = v.Texto({"VIN"});
    vp.condVeic = v.Codigo({"condVeic"}, StrToCondicaoVeiculo, "1");
    vp.cMod = v.Texto({"cMod"});
    vp.cCorDENATRAN = v.Texto({"cCorDENATRAN"});
    vp.lota = v.Inteiro({"lota"});
    vp.tpRest = v.Inteiro({"tpRest"});
  }
  for (int k = 1; k <= 999; ++k) {
    const TLeitorIni g(ini, Escolher(ini, "Medicamento", "med", {{n, 3}, {k, 3}}));
    if (!g.Presente({"cProdANVISA"})) break;
    TMedCollectionItem& m = p.med.New();
    m.cProdANVISA = g.Texto({"cProdANVISA"});
    m.xMotivoIsencao = g.Texto({"xMotivoIsencao"});
    m.nLote = g.Texto({"nLote"});
    m.qLote = g.Fixo({"qLote"});
    m.dFab = g.Data({"dFab"});
    m.dVal = g.Data({"dVal"});
    m.vPMC = g.Fixo({"vPMC"});
  }
  for (int k = 1; k <= 999; ++k) {
    const TLeitorIni g(ini, Secao("Arma", {{n, 3}, {k, 3}}));
    // The serial number identifies the weapon. A section with other keys but no nSerie ends the
    // list.
    if (!g.Presente({"nSerie"})) break;
    TArmaCollectionItem& a = p.arma.New();
    a.tpArma = g.Codigo({"tpArma"}, StrToTipoArma, "0");
    a.nSerie = g.Texto({"nSerie"});
    a.nCano = g.Texto({"nCano"});
    a.descr = g.Texto({"descr"});
  }
}

// Reads the fuel group of item n and its sub-sections. Everything depends on the cProdANP key of
// the main section: without it CIDE, encerrante and the rest are not looked at, even if their
// sections exist.
void LerCombustivel(const TIniTexto& ini, int n, TComb& c) {
  const TLeitorIni g(ini, Escolher(ini, "Combustivel", "comb", {{n, 3}}));
  if (!g.Presente({"cProdANP"})) return;
  c.cProdANP = g.Inteiro({"cProdANP"});
  c.pMixGN = g.Fixo({"pMixGN"});
  c.descANP = g.Texto({"descANP"});
  c.pGLP = g.Fixo({"pGLP"});
  c.pGNn = g.Fixo({"pGNn"});
  c.pGNi = g.Fixo({"pGNi"});
  c.vPart = g.Fixo({"vPart"});
  c.CODIF = g.Texto({"CODIF"});
  c.qTemp = g.Fixo({"qTemp"});
  c.UFcons = g.Texto({"UFCons"});
  c.pBio = g.Fixo({"pBio"});
  // The origins have a two-digit number after the item's three, so origComb00102 is the second
  // origin of item 1.
  for (int k = 1; k <= 99; ++k) {
    const TLeitorIni o(ini, Secao("origComb", {{n, 3}, {k, 2}}));
    if (!o.Presente({"cUFOrig"})) break;
    TorigCombCollectionItem& orig = c.origComb.New();
    orig.indImport = o.Codigo({"indImport"}, StrToindImport, "0");
    orig.cUFOrig = o.Inteiro({"cUFOrig"});
    orig.pOrig = o.Fixo({"pOrig"});
  }
  // This section, encerrante and ICMSComb are read without a presence test, so their fields are
  // always assigned once the fuel group is there.
  const TLeitorIni cide(ini, Secao("CIDE", {{n, 3}}));
  c.CIDE.qBCProd = cide.Fixo({"qBCprod"});
  c.CIDE.vAliqProd = cide.Fixo({"vAliqProd"});
  c.CIDE.vCIDE = cide.Fixo({"vCIDE"});
  const TLeitorIni enc(ini, Secao("encerrante", {{n, 3}}));
  c.encerrante.nBico = enc.Inteiro({"nBico"});
  c.encerrante.nBomba = enc.Inteiro({"nBomba"});
  c.encerrante.nTanque = enc.Inteiro({"nTanque"});
  c.encerrante.vEncIni = enc.Fixo({"vEncIni"});
  c.encerrante.vEncFin = enc.Fixo({"vEncFin"});
  const TLeitorIni icms(ini, Secao("ICMSComb", {{n, 3}}));
  c.ICMS.vBCICMS = icms.Fixo({"vBCICMS"});
  c.ICMS.vICMS = icms.Fixo({"vICMS"});
  c.ICMS.vBCICMSST = icms.Fixo({"vBCICMSST"});
  c.ICMS.vICMSST = icms.Fixo({"vICMSST"});
  const TLeitorIni inter(ini, Secao("ICMSInter", {{n, 3}}));
  // Here and in ICMSCons below, the tax base is the key that marks the group. A section holding
  // only the tax value is passed over.
  if (inter.Presente({"vBCICMSSTDest"})) {
    c.ICMSInter.vBCICMSSTDest = inter.Fixo({"vBCICMSSTDest"});
    c.ICMSInter.vICMSSTDest = inter.Fixo({"vICMSSTDest"});
  }
  const TLeitorIni cons(ini, Secao("ICMSCons", {{n, 3}}));
  if (cons.Presente({"vBCICMSSTCons"})) {
    c.ICMSCons.vBCICMSSTCons = cons.Fixo({"vBCICMSSTCons"});
    c.ICMSCons.vICMSSTCons = cons.Fixo({"vICMSSTCons"});
    c.ICMSCons.UFcons = cons.Texto({"UFCons"});
  }
}

// Reads the item's notes and its referenced document. The notes are assigned without a test, while
// the reference is touched only when its section exists.
void LerFinalDoItem(const TIniTexto& ini, int n, TDetCollectionItem& det) {
  const TLeitorIni cont(ini, Secao("obsContItem", {{n, 3}}));
  det.obsCont.xCampo = cont.Texto({"xCampo"});
  det.obsCont.xTexto = cont.Texto({"xTexto"});
  const TLeitorIni fisco(ini, Secao("obsFiscoItem", {{n, 3}}));
  det.obsFisco.xCampo = fisco.Texto({"xCampo"});
  det.obsFisco.xTexto = fisco.Texto({"xTexto"});
  const TLeitorIni ref(ini, Secao("DFeReferenciado", {{n, 3}}));
  if (ref.Existe()) {
    det.DFeReferenciado.chaveAcesso = ref.Texto({"chaveAcesso"});
    det.DFeReferenciado.nItem = ref.Inteiro({"nItem"});
  }
}

}  // namespace

// Entry point for the items. Each pass adds one item and lets the readers fill it in place through
// the reference that New returns.
void LerItens(const TIniTexto& ini, TNFe& nfe) {
  for (int n = 1; n <= 999; ++n) {
    const TLeitorIni g(ini, Escolher(ini, "Produto", "det", {{n, 3}}));
    // The presence of the product code ends the loop, so items must be numbered without gaps. With
    // sections 001, 002 and 004 only two items are read. The test precedes New, so no empty item
    // is added at the end.
    if (!g.Presente({"cProd", "Codigo"})) break;
    TDetCollectionItem& det = nfe.Det.New();
    LerProduto(g, n, det);
    // Has to follow LerProduto, whose pDevol and vIPIDevol it may replace.
    LerListas(ini, n, det);
    LerCombustivel(ini, n, det.Prod.comb);
    LerImposto(ini, n, det.Imposto);
    LerFinalDoItem(ini, n, det);
  }
}

}  // namespace fiscal::ini_nfe
