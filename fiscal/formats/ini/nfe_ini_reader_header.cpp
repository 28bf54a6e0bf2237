// Reading the header sections of the NF-e INI text, with the older key
// names other programs write as aliases.
#include "fiscal/formats/exchange_values.h"
#include "fiscal/formats/ini/nfe_ini_groups.h"
#include "platform/ibge_states.h"
#include "platform/text_utils.h"

namespace fiscal::ini_nfe {

namespace {

// The first stem whose section exists, for one occurrence.
std::string Escolher(const TIniTexto& ini, const std::string& primeira,
                     const std::string& segunda) {
  // Only the first name is tested. When neither section exists the second name comes back, and the
  // reader built on it finds no keys, so the defaults given at each call apply.
  return ini.ExisteSecao(primeira) ? primeira : segunda;
}

// Fills the identification of the document. The caller's environment and emission type serve only
// as defaults for tpAmb and tpEmis, so a value in the text wins over them. cUF is not read here:
// LerEmitente sets it, and also completes cMunFG when this section leaves it at zero.
void LerIdentificacao(const TIniTexto& ini, int ambiente, int tp_emis, TIde& ide) {
  const TLeitorIni g(ini, Escolher(ini, "Identificacao", "ide"));
  ide.cNF = g.Inteiro({"cNF", "Codigo"});
  ide.natOp = g.Texto({"natOp", "NaturezaOperacao"});
  ide.indPag = g.Estrito({"indPag", "FormaPag"}, StrToIndicadorPagamento, "0");
  ide.modelo = g.Inteiro({"mod", "Modelo"}, 65);
  ide.serie = g.Inteiro({"Serie"}, 1);
  ide.nNF = g.Inteiro({"nNF", "Numero"});
  ide.dEmi = g.Data({"dhEmi", "dEmi", "Emissao"});
  ide.dSaiEnt = g.Data({"dhSaiEnt", "dSaiEnt", "Saida"});
  ide.dPrevEntrega = g.Data({"dPrevEntrega"});
  ide.tpNF = g.Codigo({"tpNF", "Tipo"}, StrToTpNF, "1");
  ide.idDest = g.Codigo({"idDest"}, StrToDestinoOperacao, "1");
  ide.cMunFG = g.Inteiro({"cMunFG"});
  ide.tpAmb = g.Codigo({"tpAmb"}, StrToTpAmb, std::to_string(ambiente));
  ide.tpImp = g.Codigo({"tpImp"}, StrToTpImp, "1");
  ide.tpEmis = g.Codigo({"tpEmis"}, StrToTpEmis, std::to_string(tp_emis));
  ide.finNFe = g.Codigo({"finNFe", "Finalidade"}, StrToFinalidadeNFe, "0");
  ide.indFinal = g.Codigo({"indFinal"}, StrToConsumidorFinal, "0");
  ide.indPres = g.Codigo({"indPres"}, StrToPresencaComprador, "0");
  ide.indIntermed = g.Codigo({"indIntermed"}, StrToIndIntermed);
  ide.procEmi = g.Codigo({"procEmi"}, StrToProcEmi, "0");
  ide.verProc = g.Texto({"verProc"}, "BalcNFe");
  ide.dhCont = g.Data({"dhCont"});
  ide.xJust = g.Texto({"xJust"});
  ide.cMunFGIBS = g.Inteiro({"cMunFGIBS"});
  ide.tpNFDebito = g.Estrito({"tpNFDebito"}, StrTotpNFDebito);
  ide.tpNFCredito = g.Estrito({"tpNFCredito"}, StrTotpNFCredito);
  ide.gCompraGov.tpEnteGov = g.Estrito({"tpEnteGov"}, StrTotpEnteGov);
  ide.gCompraGov.pRedutor = g.Decimal({"pRedutor"});
  ide.gCompraGov.tpOperGov = g.Estrito({"tpOperGov"}, StrTotpOperGov);
  ide.hSaiEnt = g.Data({"hSaiEnt"});
  // The prepayment notes are numbered with two digits, gPagAntecipado01 onwards, and the first
  // number without refNFe ends the list. With 01 and 03 in the text only 01 is read.
  for (int n = 1; n <= 99; ++n) {
    const TLeitorIni p(ini, Secao("gPagAntecipado", {{n, 2}}));
    if (!p.Presente({"refNFe"})) break;
    ide.gPagAntecipado.New().refNFe = p.Texto({"refNFe"});
  }
}

// Reads NFRef001 onwards, one referenced document per section. The kind comes from Tipo or,
// failing that, from the keys present, and it decides which part of the new item is filled.
void LerReferencias(const TIniTexto& ini, TNFrefCollection& refs) {
  for (int n = 1; n <= 999; ++n) {
    const TLeitorIni g(ini, Secao("NFRef", {{n, 3}}));
    // The default makes a section without Tipo look like one marked FIM. Both then go through the
    // deduction below, so FIM alone does not end the list; it ends when no identifying key is
    // present either.
    std::string tipo = g.Texto({"Tipo"}, "FIM");
    if (tipo.empty() || tipo == "FIM") {
      // The order of these tests matters. A producer's note can hold both IE and CNPJ, so IE is
      // tested first: with both keys the kind is NFP, with CNPJ alone it is NF. Testing CNPJ first
      // would turn the former into NF and lose its IE.
      if (g.Presente({"refNFe"}) || g.Presente({"refNFeSig"})) {
        tipo = "NFE";
      } else if (g.Presente({"refCTe"})) {
        tipo = "CTE";
      } else if (g.Presente({"nECF"})) {
        tipo = "ECF";
      } else if (g.Presente({"IE"})) {
        tipo = "NFP";
      } else if (g.Presente({"CNPJ"})) {
        tipo = "NF";
      } else {
        break;
      }
    }
    // The comparisons below use capitals, so a Tipo written as "nfe" still reaches its branch.
    tipo = platform::MaiusculasASCII(tipo);
    TNFrefCollectionItem& r = refs.New();
    // SAT comes only from an explicit Tipo, as the deduction above never yields it. It shares the
    // key fields of NFE.
    if (tipo == "NFE" || tipo == "SAT") {
      r.refNFe = g.Texto({"refNFe"});
      r.refNFeSig = g.Texto({"refNFeSig"});
    } else if (tipo == "NF") {
      r.RefNF.cUF = g.Inteiro({"cUF"});
      r.RefNF.AAMM = g.Texto({"AAMM"});
      r.RefNF.CNPJ = g.Texto({"CNPJ"});
      r.RefNF.modelo = g.Inteiro({"mod", "Modelo"});
      r.RefNF.serie = g.Inteiro({"Serie"});
      r.RefNF.nNF = g.Inteiro({"nNF"});
    } else if (tipo == "NFP") {
      r.RefNFP.cUF = g.Inteiro({"cUF"});
      r.RefNFP.AAMM = g.Texto({"AAMM"});
      r.RefNFP.CNPJCPF = g.Texto({"CNPJ", "CPF", "CNPJCPF"});
      r.RefNFP.IE = g.Texto({"IE"});
      r.RefNFP.modelo = g.Texto({"mod", "Modelo"});
      r.RefNFP.serie = g.Inteiro({"Serie"});
      r.RefNFP.nNF = g.Inteiro({"nNF"});
    } else if (tipo == "CTE") {
      r.refCTe = g.Texto({"refCTe"});
    } else if (tipo == "ECF") {
      // "modelo" is what earlier texts of this writer hold.
      r.RefECF.modelo = g.Codigo({"mod", "ModECF", "modelo"}, StrToECFModRef);
      r.RefECF.nECF = g.Texto({"nECF"});
      r.RefECF.nCOO = g.Texto({"nCOO"});
    }
  }
}

// The number and complement keep the document's own when not given.
template <class TEndereco>
void LerEndereco(const TLeitorIni& g, TEndereco& e) {
  // Shared by issuer and recipient, whose address classes differ, hence the template. The reader
  // passed in is already on the person's own section, because the address keys sit beside the name
  // and tax number.
  e.xLgr = g.Texto({"xLgr", "Logradouro"});
  if (const std::string nro = g.Texto({"nro", "Numero"}); !nro.empty()) e.nro = nro;
  if (const std::string xCpl = g.Texto({"xCpl", "Complemento"}); !xCpl.empty()) e.xCpl = xCpl;
  e.xBairro = g.Texto({"xBairro", "Bairro"});
  e.cMun = g.Inteiro({"cMun", "CidadeCod"});
  e.xMun = g.Texto({"xMun", "Cidade"});
  e.UF = g.Texto({"UF"});
  e.CEP = g.Inteiro({"CEP"});
  // Country code and name take their defaults independently of each other, so the text of a
  // foreign address has to give both.
  e.cPais = g.Inteiro({"cPais", "PaisCod"}, 1058);
  e.xPais = g.Texto({"xPais", "Pais"}, "BRASIL");
  e.fone = g.Texto({"Fone"});
}

// Takes the whole document rather than just the issuer, because two identification fields are
// derived from the issuer's data. It must run after LerIdentificacao, which assigns cMunFG
// outright.
void LerEmitente(const TIniTexto& ini, TNFe& nfe) {
  const TLeitorIni g(ini, Escolher(ini, "Emitente", "emit"));
  TEmit& emit = nfe.Emit;
  emit.CNPJCPF = g.Texto({"CNPJ", "CNPJCPF", "CPF"});
  emit.xNome = g.Texto({"xNome", "Razao"});
  emit.xFant = g.Texto({"xFant", "Fantasia"});
  emit.IE = g.Texto({"IE"});
  emit.IEST = g.Texto({"IEST"});
  emit.IM = g.Texto({"IM"});
  emit.CNAE = g.Texto({"CNAE"});
  emit.CRT = g.Codigo({"CRT"}, StrToCRT, "3");
  // Has to come before the two statements below, which use the UF and cMun it reads as their
  // defaults.
  LerEndereco(g, emit.EnderEmit);
  // The state code of the document is the issuer's.
  nfe.Ide.cUF = g.Inteiro({"cUF"}, platform::CodigoDaUF(emit.EnderEmit.UF));
  // Zero counts as not given. The order of choice is cMunFG of the identification section, then
  // cMunFG or CidadeCod of the issuer's section, then the city code of the issuer's address.
  if (nfe.Ide.cMunFG == 0) nfe.Ide.cMunFG = g.Inteiro({"cMunFG", "CidadeCod"}, emit.EnderEmit.cMun);
}

void LerAvulsa(const TIniTexto& ini, TAvulsa& a) {
  const TLeitorIni g(ini, "Avulsa");
  // The CNPJ decides whether the group is there. Without it nothing is assigned and the object
  // stays as it was passed in.
  if (g.Texto({"CNPJ"}).empty()) return;
  a.CNPJ = g.Texto({"CNPJ"});
  a.xOrgao = g.Texto({"xOrgao"});
  a.matr = g.Texto({"matr"});
  a.xAgente = g.Texto({"xAgente"});
  a.fone = g.Texto({"fone"});
  a.UF = g.Texto({"UF"});
  a.nDAR = g.Texto({"nDAR"});
  a.dEmi = g.Data({"dEmi"});
  a.vDAR = g.Fixo({"vDAR"});
  a.repEmi = g.Texto({"repEmi"});
  a.dPag = g.Data({"dPag"});
}

void LerDestinatario(const TIniTexto& ini, TDest& d) {
  const TLeitorIni g(ini, Escolher(ini, "Destinatario", "dest"));
  d.idEstrangeiro = g.Texto({"idEstrangeiro"});
  d.CNPJCPF = g.Texto({"CNPJ", "CNPJCPF", "CPF"});
  d.xNome = g.Texto({"xNome", "NomeRazao"});
  d.indIEDest = g.Codigo({"indIEDest"}, StrToDestIndIEDest, "1");
  d.IE = g.Texto({"IE"});
  exchange::ExigirIE(d.IE, "Destinatario/IE");
  d.ISUF = g.Texto({"ISUF"});
  d.IM = g.Texto({"IM"});
  d.Email = g.Texto({"Email"});
  LerEndereco(g, d.EnderDest);
}

// Read when the place has a street or a tax number.
template <class TLocal>
void LerLocal(const TIniTexto& ini, const char* secao, TLocal& l) {
  const TLeitorIni g(ini, secao);
  const std::string documento = g.Texto({"CNPJ", "CPF", "CNPJCPF"});
  // Leaving before the first assignment matters: otherwise a document without this place would
  // still receive the default country code and name, and would look as if it had one.
  if (g.Texto({"xLgr"}).empty() && documento.empty()) return;
  l.CNPJCPF = documento;
  l.xLgr = g.Texto({"xLgr"});
  l.nro = g.Texto({"nro"});
  l.xCpl = g.Texto({"xCpl"});
  l.xBairro = g.Texto({"xBairro"});
  l.cMun = g.Inteiro({"cMun"});
  l.xMun = g.Texto({"xMun"});
  l.UF = g.Texto({"UF"});
  l.xNome = g.Texto({"xNome"});
  l.CEP = g.Inteiro({"CEP"});
  l.cPais = g.Inteiro({"cPais", "PaisCod"}, 1058);
  l.xPais = g.Texto({"xPais", "Pais"}, "BRASIL");
  l.fone = g.Texto({"Fone"});
  l.Email = g.Texto({"Email"});
  l.IE = g.Texto({"IE"});
}

// Each number with three digits first, then with two.
void LerAutXML(const TIniTexto& ini, TautXMLCollection& aut) {
  // The list ends at the first number that gives no digits in either width.
  for (int n = 1; n <= 99; ++n) {
    std::string digitos;
    // For n = 7 the names tried are autXML007 and then autXML07. The width is chosen again for
    // each number, so a text may mix both forms.
    for (int largura : {3, 2}) {
      const TLeitorIni g(ini, Secao("autXML", {{n, largura}}));
      // The default FIM holds no digits, so a missing key, an empty one and a written FIM all come
      // out as an empty string. Punctuation is dropped too, and the stored number has digits only.
      digitos = platform::SomenteNumeros(g.Texto({"CNPJ", "CPF", "CNPJCPF"}, "FIM"));
      if (!digitos.empty()) break;
    }
    if (digitos.empty()) break;
    aut.New().CNPJCPF = digitos;
  }
}

}  // namespace

// Entry point for the header. LerIdentificacao has to run before LerEmitente, which tests the
// cMunFG already read and fills it from the issuer when it is zero. The other steps each fill
// their own part of the document.
void LerCabecalho(const TIniTexto& ini, int ambiente, int tpEmis, TNFe& nfe) {
  LerIdentificacao(ini, ambiente, tpEmis, nfe.Ide);
  LerReferencias(ini, nfe.Ide.NFref);
  LerEmitente(ini, nfe);
  LerAvulsa(ini, nfe.Avulsa);
  LerDestinatario(ini, nfe.Dest);
  LerLocal(ini, "Retirada", nfe.Retirada);
  LerLocal(ini, "Entrega", nfe.Entrega);
  LerAutXML(ini, nfe.autXML);
}

}  // namespace fiscal::ini_nfe
