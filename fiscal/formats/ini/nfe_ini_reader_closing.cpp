// Reading the sections after the items of the NF-e INI text. The
// authorisation protocol is not read: the text cannot authorise anything.
#include "fiscal/formats/ini/nfe_ini_groups.h"
#include "fiscal/model/document/nfe_payment.h"

namespace fiscal::ini_nfe {

namespace {

using platform::Currency;

// Copies the totals, transport, billing, payment, additional data, sugar cane and final sections
// from the parsed text into the document. Each part binds a TLeitorIni to one section and asks for
// a value by one or more key names. Repeated groups sit in numbered sections counted from 1, and a
// loop ends at the first number whose identifying keys are missing, so a gap hides what follows
// it. Escolher settles which of two section names to use, with n as 0 for a section without a
// number; if neither exists it returns the second, where no key will be found.
std::string Escolher(const TIniTexto& ini, std::string_view primeira, std::string_view segunda,
                     int n = 0) {
  const std::string a = n == 0 ? std::string(primeira) : Secao(primeira, {{n, 3}});
  return ini.ExisteSecao(a) ? a : (n == 0 ? std::string(segunda) : Secao(segunda, {{n, 3}}));
}

// Takes the totals as the text gives them: nothing is summed or compared with the items here.
// Three sections feed it, "Total", "ISSQNtot" and "retTrib", and LerReformaTotais adds its own
// part. Where a key has two names, both spellings are accepted for the same field.
void LerTotal(const TIniTexto& ini, TTotal& total) {
  const TLeitorIni g(ini, "Total");
  TICMSTot& t = total.ICMSTot;
  t.vBC = g.Fixo({"vBC", "BaseICMS"});
  t.vICMS = g.Fixo({"vICMS", "ValorICMS"});
  t.vICMSDeson = g.Fixo({"vICMSDeson"});
  t.vFCP = g.Fixo({"vFCP", "ValorFCP"});
  t.vICMSUFDest = g.Fixo({"vICMSUFDest"});
  t.vICMSUFRemet = g.Fixo({"vICMSUFRemet"});
  t.vFCPUFDest = g.Fixo({"vFCPUFDest"});
  t.vBCST = g.Fixo({"vBCST", "BaseICMSSubstituicao"});
  t.vST = g.Fixo({"vST", "ValorICMSSubstituicao"});
  t.vFCPST = g.Fixo({"vFCPST", "ValorFCPST"});
  t.vFCPSTRet = g.Fixo({"vFCPSTRet", "ValorFCPSTRet"});
  t.qBCMono = g.Fixo({"qBCMono"});
  t.vICMSMono = g.Fixo({"vICMSMono"});
  t.qBCMonoReten = g.Fixo({"qBCMonoReten"});
  t.vICMSMonoReten = g.Fixo({"vICMSMonoReten"});
  t.qBCMonoRet = g.Fixo({"qBCMonoRet"});
  t.vICMSMonoRet = g.Fixo({"vICMSMonoRet"});
  t.vProd = g.Fixo({"vProd", "ValorProduto"});
  t.vFrete = g.Fixo({"vFrete", "ValorFrete"});
  t.vSeg = g.Fixo({"vSeg", "ValorSeguro"});
  t.vDesc = g.Fixo({"vDesc", "ValorDesconto"});
  t.vII = g.Fixo({"vII", "ValorII"});
  t.vIPI = g.Fixo({"vIPI", "ValorIPI"});
  t.vIPIDevol = g.Fixo({"vIPIDevol", "ValorIPIDevol"});
  t.vPIS = g.Fixo({"vPIS", "ValorPIS"});
  t.vCOFINS = g.Fixo({"vCOFINS", "ValorCOFINS"});
  t.vOutro = g.Fixo({"vOutro", "ValorOutrasDespesas"});
  t.vNF = g.Fixo({"vNF", "ValorNota"});
  t.vTotTrib = g.Fixo({"vTotTrib"});
  total.vNFTot = g.Decimal({"vNFTot"});
  LerReformaTotais(ini, total);

  const TLeitorIni iss(ini, "ISSQNtot");
  TISSQNtot& s = total.ISSQNtot;
  s.vServ = iss.Fixo({"vServ", "ValorServicos"});
  s.vBC = iss.Fixo({"vBC", "ValorBaseISS"});
  s.vISS = iss.Fixo({"vISS", "ValorISSQN"});
  s.vPIS = iss.Fixo({"vPIS", "ValorPISISS"});
  s.vCOFINS = iss.Fixo({"vCOFINS", "ValorCONFINSISS"});
  s.dCompet = iss.Data({"dCompet"});
  s.vDeducao = iss.Fixo({"vDeducao"});
  s.vOutro = iss.Fixo({"vOutro"});
  s.vDescIncond = iss.Fixo({"vDescIncond"});
  s.vDescCond = iss.Fixo({"vDescCond"});
  s.vISSRet = iss.Fixo({"vISSRet"});
  std::string regime = iss.Texto({"cRegTrib"}, "0");
  // The default above covers a missing key; this covers a key written with nothing after the "=",
  // which reads as an empty text.
  if (regime.empty()) regime = "0";
  bool ok = false;
  s.cRegTrib = StrToCRegTrib(ok, regime);

  const TLeitorIni ret(ini, "retTrib");
  TretTrib& r = total.retTrib;
  r.vRetPIS = ret.Fixo({"vRetPIS"});
  r.vRetCOFINS = ret.Fixo({"vRetCOFINS"});
  r.vRetCSLL = ret.Fixo({"vRetCSLL"});
  r.vBCIRRF = ret.Fixo({"vBCIRRF"});
  r.vIRRF = ret.Fixo({"vIRRF"});
  r.vBCRetPrev = ret.Fixo({"vBCRetPrev"});
  r.vRetPrev = ret.Fixo({"vRetPrev"});
}

// Carrier, withheld ICMS and vehicle share one section, while trailers, volumes and seals have
// numbered sections of their own. Trailers and volumes are appended to the lists in the model, so
// a second reading into the same document would repeat them.
void LerTransporte(const TIniTexto& ini, TTransp& t) {
  const TLeitorIni g(ini, Escolher(ini, "Transportador", "transp"));
  // A missing key is read as code "0".
  t.modFrete = g.Codigo({"modFrete", "FretePorConta"}, StrToModalidadeFrete, "0");
  t.Transporta.CNPJCPF = g.Texto({"CNPJCPF"});
  t.Transporta.xNome = g.Texto({"xNome", "NomeRazao"});
  t.Transporta.IE = g.Texto({"IE"});
  t.Transporta.xEnder = g.Texto({"xEnder", "Endereco"});
  t.Transporta.xMun = g.Texto({"xMun", "Cidade"});
  t.Transporta.UF = g.Texto({"UF"});
  t.retTransp.vServ = g.Fixo({"vServ", "ValorServico"});
  t.retTransp.vBCRet = g.Fixo({"vBCRet", "ValorBase"});
  t.retTransp.pICMSRet = g.Fixo({"pICMSRet", "Aliquota"});
  t.retTransp.vICMSRet = g.Fixo({"vICMSRet", "Valor"});
  t.retTransp.CFOP = g.Texto({"CFOP"});
  t.retTransp.cMunFG = g.Inteiro({"cMunFG", "CidadeCod"});
  t.veicTransp.placa = g.Texto({"Placa"});
  // The vehicle's state needs a key of its own, because "UF" in this section is already the
  // carrier's.
  t.veicTransp.UF = g.Texto({"UFPlaca"});
  t.veicTransp.RNTC = g.Texto({"RNTC"});
  t.vagao = g.Texto({"vagao"});
  t.balsa = g.Texto({"balsa"});
  for (int n = 1; n <= 999; ++n) {
    const TLeitorIni s(ini, Secao("Reboque", {{n, 3}}));
    // The plate identifies a trailer: with sections 1 and 3 present but not 2, one trailer is
    // read. Testing before New keeps an empty entry out of the list.
    if (!s.Presente({"placa"})) break;
    TReboqueCollectionItem& r = t.Reboque.New();
    r.placa = s.Texto({"placa"});
    r.UF = s.Texto({"UF"});
    r.RNTC = s.Texto({"RNTC"});
  }
  for (int n = 1; n <= 999; ++n) {
    // The name is chosen anew for each number, so a text may mix "Volume" and "vol" sections.
    const TLeitorIni s(ini, Escolher(ini, "Volume", "vol", n));
    // No single key is required of a volume, so a non-empty text under any of these names is
    // enough. The text is tested and not the amount: a weight written as "0.000" still makes a
    // volume, while a section whose listed keys are all empty ends the list, even if seals exist
    // for that number.
    bool algum = false;
    for (const char* chave : {"qVol", "Quantidade", "esp", "Especie", "marca", "nVol", "Numeracao",
                              "pesoL", "PesoLiquido", "pesoB", "PesoBruto"}) {
      if (!s.Texto({chave}).empty()) algum = true;
    }
    if (!algum) break;
    TVolCollectionItem& v = t.Vol.New();
    v.qVol = s.Inteiro({"qVol", "Quantidade"});
    v.esp = s.Texto({"esp", "Especie"});
    v.marca = s.Texto({"marca"});
    v.nVol = s.Texto({"nVol", "Numeracao"});
    v.pesoL = s.Fixo({"pesoL", "PesoLiquido"});
    v.pesoB = s.Fixo({"pesoB", "PesoBruto"});
    // Seals carry two numbers, the volume and the seal within it, so the count starts again at 1
    // for each volume. They are read while the volume is at hand and go straight into its own
    // list.
    for (int k = 1; k <= 999; ++k) {
      const std::string lacres = Secao("lacres", {{n, 3}, {k, 3}});
      // Here too the section name is chosen for each seal, with "lacres" tried before "Lacre".
      const TLeitorIni l(ini, ini.ExisteSecao(lacres) ? lacres : Secao("Lacre", {{n, 3}, {k, 3}}));
      if (!l.Presente({"nLacre"})) break;
      v.Lacres.New().nLacre = l.Texto({"nLacre"});
    }
  }
}

// Reads the invoice, its instalments, the payments and the intermediary. Instalments and payments
// are separate lists with separate numbering, so either may be present without the other.
void LerCobrancaPagamento(const TIniTexto& ini, TNFe& nfe) {
  const TLeitorIni fat(ini, Escolher(ini, "Fatura", "fat"));
  nfe.Cobr.Fat.nFat = fat.Texto({"nFat", "Numero"});
  nfe.Cobr.Fat.vOrig = fat.Fixo({"vOrig", "ValorOriginal"});
  nfe.Cobr.Fat.vDesc = fat.Fixo({"vDesc", "ValorDesconto"});
  nfe.Cobr.Fat.vLiq = fat.Fixo({"vLiq", "ValorLiquido"});
  for (int n = 1; n <= 999; ++n) {
    const TLeitorIni g(ini, Escolher(ini, "Duplicata", "dup", n));
    // An instalment may have no number: its date or value is enough.
    if (!g.Presente({"nDup", "Numero"}) && !g.Presente({"dVenc", "DataVencimento"}) &&
        !g.Presente({"vDup", "Valor"})) {
      break;
    }
    TDupCollectionItem& d = nfe.Cobr.Dup.New();
    d.nDup = g.Texto({"nDup", "Numero"});
    d.dVenc = g.Data({"dVenc", "DataVencimento"});
    d.vDup = g.Fixo({"vDup", "Valor"});
  }
  for (int n = 1; n <= 999; ++n) {
    const TLeitorIni g(ini, Secao("pag", {{n, 3}}));
    // The spelling "tpag" finds the same key as "tPag" below, since the container folds letter
    // case on look-up.
    if (!g.Presente({"tpag"})) break;
    TpagCollectionItem& p = nfe.pag.New();
    p.tPag = g.Codigo({"tPag"}, StrToFormaPagamento);
    p.xPag = g.Texto({"xPag"});
    p.vPag = g.Fixo({"vPag"});
    p.dPag = g.Data({"dPag"});
    p.CNPJPag = g.Texto({"CNPJPag"});
    p.UFPag = g.Texto({"UFPag"});
    p.indPag = g.Estrito({"indPag"}, StrToIndicadorPagamento);
    p.tpIntegra = g.Codigo({"tpIntegra"}, StrToPagTpIntegra);
    p.CNPJ = g.Texto({"CNPJ"});
    // No brand stays no brand, not the first brand of the table.
    const std::string bandeira = g.Texto({"tBand"});
    bool ok = false;
    p.tBand = bandeira.empty() ? kSemBandeira : StrToBandeiraCartao(ok, bandeira);
    p.cAut = g.Texto({"cAut"});
    p.CNPJReceb = g.Texto({"CNPJReceb"});
    p.idTermPag = g.Texto({"idTermPag"});
    const Currency troco = g.Fixo({"vTroco"});
    // Change is one value for the whole payment list, though any payment section may give it.
    // Replacing it just for amounts above zero keeps a later payment without change from erasing
    // it: 5.00 followed by 0.00 leaves 5.00. If several are above zero, the last one stays.
    if (troco > Currency()) nfe.pag.vTroco = troco;
  }
  const TLeitorIni intermed(ini, "infIntermed");
  nfe.infIntermed.CNPJ = intermed.Texto({"CNPJ"});
  nfe.infIntermed.idCadIntTran = intermed.Texto({"idCadIntTran"});
}

// Serves both lists of remarks. The list type needs a New that returns a reference to an item with
// xCampo and xTexto. A remark without a field name ends the list, even if it has a text.
template <class TLista>
void LerObservacoes(const TIniTexto& ini, std::string_view stem, std::string_view alternativa,
                    TLista& lista) {
  for (int n = 1; n <= 999; ++n) {
    const TLeitorIni g(ini, Escolher(ini, stem, alternativa, n));
    if (!g.Presente({"xCampo", "Campo"})) break;
    auto& o = lista.New();
    o.xCampo = g.Texto({"xCampo", "Campo"});
    o.xTexto = g.Texto({"xTexto", "Texto"});
  }
}

void LerAdicionais(const TIniTexto& ini, TNFe& nfe) {
  TInfAdic& a = nfe.InfAdic;
  const TLeitorIni g(ini, Escolher(ini, "DadosAdicionais", "infAdic"));
  a.infAdFisco = g.Texto({"infAdFisco", "Fisco"});
  a.infCpl = g.Texto({"infCpl", "Complemento"});
  // The numbered alternative "InfAdic" does not clash with the "infAdic" section read above,
  // although names ignore letter case, because the number is part of the section name.
  LerObservacoes(ini, "obsCont", "InfAdic", a.obsCont);
  // There is one name for this list, so it is passed twice and the choice makes no difference.
  LerObservacoes(ini, "obsFisco", "obsFisco", a.obsFisco);
  for (int n = 1; n <= 999; ++n) {
    const TLeitorIni s(ini, Secao("procRef", {{n, 3}}));
    // The process number identifies a reference; the other two keys alone do not make one.
    if (!s.Presente({"nProc"})) break;
    TprocRefCollectionItem& p = a.procRef.New();
    p.nProc = s.Texto({"nProc"});
    p.indProc = s.Codigo({"indProc"}, StrToIndicadorProcesso, "0");
    p.tpAto = s.Codigo({"tpAto"}, StrTotpAto);
  }
  // Either state is enough: the writer writes both keys, one may be empty.
  const TLeitorIni e(ini, "Exporta");
  if (e.Presente({"UFembarq", "UFSaidaPais"}) || e.Presente({"UFSaidaPais"})) {
    // The places are read along with the states, so a section giving places but no state leaves
    // the export group as it was.
    nfe.exporta.UFembarq = e.Texto({"UFembarq"});
    nfe.exporta.xLocEmbarq = e.Texto({"xLocEmbarq"});
    nfe.exporta.UFSaidaPais = e.Texto({"UFSaidaPais"});
    nfe.exporta.xLocExporta = e.Texto({"xLocExporta"});
    nfe.exporta.xLocDespacho = e.Texto({"xLocDespacho"});
  }
  const TLeitorIni c(ini, "Compra");
  // Tests the texts and not the presence of the keys: a section whose three keys are all empty
  // leaves the purchase group untouched. One filled key is enough to read all three.
  if (!c.Texto({"xNEmp"}).empty() || !c.Texto({"xPed"}).empty() || !c.Texto({"xCont"}).empty()) {
    nfe.compra.xNEmp = c.Texto({"xNEmp"});
    nfe.compra.xPed = c.Texto({"xPed"});
    nfe.compra.xCont = c.Texto({"xCont"});
  }
}

// The totals come from the single section "cana", the daily supplies and the deductions from
// numbered ones. As with the other totals, nothing is worked out from the lists.
void LerCana(const TIniTexto& ini, Tcana& c) {
  const TLeitorIni g(ini, "cana");
  c.safra = g.Texto({"safra"});
  c.ref = g.Texto({"ref"});
  c.qTotMes = g.Decimal({"qTotMes"});
  c.qTotAnt = g.Decimal({"qTotAnt"});
  c.qTotGer = g.Decimal({"qTotGer"});
  c.vFor = g.Fixo({"vFor"});
  c.vTotDed = g.Fixo({"vTotDed"});
  c.vLiqFor = g.Fixo({"vLiqFor"});
  for (int n = 1; n <= 999; ++n) {
    const TLeitorIni s(ini, Secao("forDia", {{n, 3}}));
    // The day identifies the entry: a quantity without a day ends the list.
    if (!s.Presente({"dia"})) break;
    TForDiaCollectionItem& d = c.fordia.New();
    d.dia = s.InteiroEstrito({"dia"});
    d.qtde = s.Fixo({"qtde"});
  }
  for (int n = 1; n <= 999; ++n) {
    const TLeitorIni s(ini, Secao("deduc", {{n, 3}}));
    if (!s.Presente({"xDed"})) break;
    TDeducCollectionItem& d = c.deduc.New();
    d.xDed = s.Texto({"xDed"});
    d.vDed = s.Fixo({"vDed"});
  }
}

// Groups with a section of their own are filled just when that section exists; otherwise the model
// keeps what it held.
void LerFinal(const TIniTexto& ini, TNFe& nfe) {
  const TLeitorIni supl(ini, "infNFeSupl");
  if (supl.Existe()) {
    nfe.infNFeSupl.qrCode = supl.Texto({"qrCode"});
    nfe.infNFeSupl.urlChave = supl.Texto({"urlChave"});
  }
  const TLeitorIni resp(ini, "infRespTec");
  if (resp.Existe()) {
    nfe.infRespTec.CNPJ = resp.Texto({"CNPJ"});
    nfe.infRespTec.xContato = resp.Texto({"xContato"});
    nfe.infRespTec.email = resp.Texto({"email"});
    nfe.infRespTec.fone = resp.Texto({"fone"});
  }
  // These sections are numbered with two digits, not three, hence the limit of 99.
  for (int n = 1; n <= 99; ++n) {
    const TLeitorIni s(ini, Secao("defensivo", {{n, 2}}));
    if (!s.Presente({"nReceituario"})) break;
    TdefensivoCollectionItem& d = nfe.agropecuario.defensivo.New();
    d.nReceituario = s.Texto({"nReceituario"});
    d.CPFRespTec = s.Texto({"CPFRespTec"});
  }
  const TLeitorIni guia(ini, "guiaTransito");
  if (guia.Existe()) {
    TguiaTransito& g = nfe.agropecuario.guiaTransito;
    g.UFGuia = guia.Texto({"UFGuia"});
    g.tpGuia = guia.Estrito({"tpGuia"}, StrTotpGuia);
    g.serieGuia = guia.Texto({"serieGuia"});
    // A missing number becomes "0" and not an empty text.
    g.nGuia = guia.Texto({"nGuia"}, "0");
  }
}

}  // namespace

// Each part fills its own branches of the document. An exception in one of them ends the reading:
// the parts before it stay filled and those after it are not reached.
void LerFechamento(const TIniTexto& ini, TNFe& nfe) {
  LerTotal(ini, nfe.Total);
  LerTransporte(ini, nfe.Transp);
  LerCobrancaPagamento(ini, nfe);
  LerAdicionais(ini, nfe);
  LerCana(ini, nfe.cana);
  LerFinal(ini, nfe);
}

}  // namespace fiscal::ini_nfe
