// ide: identification of the document and its referenced documents.
#include <cstdio>
#include <string>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/text_utils.h"
#include "platform/time_zone.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";

void Append(TBalcXmlNode* parent, TNFeXmlWriter::TNode node) {
  if (node) parent->AppendChild(std::move(node));
}

// yyyy-mm-ddThh:nn:ss
std::string DataHora(platform::TDateTime value) {
  const platform::DateTimeParts p = platform::DecodeDateTime(value);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

TdocVersaoDF VersaoDoLayout(double versao) {
  if (versao >= 4.00) return TdocVersaoDF::ve400;
  if (versao >= 3.10) return TdocVersaoDF::ve310;
  if (versao >= 3.00) return TdocVersaoDF::ve300;
  return TdocVersaoDF::ve200;
}

}  // namespace

std::string TNFeXmlWriter::FormatarDataHoraUF(platform::TDateTime value) const {
  // An unknown state code gives no abbreviation, which counts as DF.
  return DataHora(value) + platform::GetUTC(CUFtoUF(NFe.Ide.cUF), value);
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarIde() {
  const TIde& ide = NFe.Ide;
  const double versao = NFe.infNFe.Versao;
  TNode node = CreateElement("ide");
  TBalcXmlNode* n = node.get();

  Append(n, AddNode(T::tcInt, "B02", "cUF", 2, 2, 1, ide.cUF, "Código IBGE da UF"));
  if (!ValidarCodigoUF(ide.cUF)) wAlerta("B02", "cUF", "Código IBGE da UF", kConteudoInvalido);
  Append(n, AddNode(T::tcInt, "B03", "cNF", 8, 8, 1, ide.cNF, "Código do Documento Fiscal"));
  Append(n, AddNode(T::tcStr, "B04", "natOp", 1, 60, 1, ide.natOp,
                    "Descrição da Natureza da Operação"));
  if (versao < 4.00) {
    Append(n, AddNode(T::tcStr, "B05", "indPag", 1, 1, 1, IndicadorPagamentoToStr(ide.indPag),
                      "Indicador da forma de pagamento"));
  }
  Append(n, AddNode(T::tcInt, "B06", "mod", 2, 2, 1, ide.modelo, "Modelo do Documento Fiscal"));
  Append(n, AddNode(T::tcInt, "B07", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal"));
  Append(n, AddNode(T::tcInt, "B08", "nNF", 1, 9, 1, ide.nNF, "Numero do Documento Fiscal"));
  if (versao >= 3.00) {
    // A zero date would give a year the layout refuses: written empty and
    // reported instead.
    const std::string dh_emi = ide.dEmi == 0 ? std::string() : FormatarDataHoraUF(ide.dEmi);
    Append(n, AddNode(T::tcStr, "B09", "dhEmi", 25, 25, 1, dh_emi, "Data de emissão"));
    if (ide.modelo == 55 && ide.dSaiEnt != 0) {
      Append(n, AddNode(T::tcStr, "B10", "dhSaiEnt", 25, 25, 0, FormatarDataHoraUF(ide.dSaiEnt),
                        "Data de saída ou entrada da mercadoria/produto"));
    }
  } else {
    Append(n, AddNode(T::tcDat, "B09", "dEmi", 10, 10, 1, TXmlDateTime{ide.dEmi},
                      "Data de emissão"));
    Append(n, AddNode(T::tcDat, "B10", "dSaiEnt", 10, 10, 0, TXmlDateTime{ide.dSaiEnt},
                      "Data de saída ou entrada da mercadoria/produto"));
    if (ide.dSaiEnt > 0) {
      Append(n, AddNode(T::tcHor, "B10a", "hSaiEnt", 8, 8, 0, TXmlDateTime{ide.hSaiEnt},
                        "Hora de saída ou entrada da mercadoria/produto"));
    }
  }
  Append(n, AddNode(T::tcDat, "B09", "dPrevEntrega", 10, 10, 0, TXmlDateTime{ide.dPrevEntrega},
                    "Data de previsão de entrega"));
  Append(n, AddNode(T::tcStr, "B11", "tpNF", 1, 1, 1, TipoNFeToStr(ide.tpNF),
                    "Tipo do Documento Fiscal"));
  if (versao >= 3.00) {
    Append(n, AddNode(T::tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoToStr(ide.idDest),
                      "Destino da Operação"));
  }
  Append(n, AddNode(T::tcInt, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG"));
  if (!ValidarMunicipio(ide.cMunFG)) {
    wAlerta("B12", "cMunFG", "Código do Município FG", kConteudoInvalido);
  }
  if (ide.cMunFGIBS > 0) {
    constexpr std::string_view kDescricao =
        "Código do Município de consumo, fato gerador do IBS / CBS";
    Append(n, AddNode(T::tcInt, "B12a", "cMunFGIBS", 7, 7, 0, ide.cMunFGIBS, kDescricao));
    if (!ValidarMunicipio(ide.cMunFGIBS)) wAlerta("B12a", "cMunFGIBS", kDescricao, kConteudoInvalido);
  }
  if (versao < 3.00) {
    for (auto& ref : GerarIdeNFref()) Append(n, std::move(ref));
  }
  Append(n, AddNode(T::tcStr, "B21", "tpImp", 1, 1, 1, TipoImpressaoToStr(ide.tpImp),
                    "Formato de Impressão do Documento Auxiliar"));
  Append(n, AddNode(T::tcStr, "B22", "tpEmis", 1, 1, 1, TpEmisToStr(ide.tpEmis),
                    "Tipo de Emissão"));
  Append(n, AddNode(T::tcInt, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador"));
  Append(n, AddNode(T::tcStr, "B24", "tpAmb", 1, 1, 1, TpAmbToStr(ide.tpAmb),
                    "Identificação do Ambiente"));
  Append(n, AddNode(T::tcStr, "B25", "finNFe", 1, 1, 1, FinalidadeNFeToStr(ide.finNFe),
                    "Finalidade de emissão da NFe"));
  if (versao >= 4.00 && ide.finNFe == TdocFinalidadeNFe::fnDebito &&
      ide.tpNFDebito != TtpNFDebito::tdNenhum) {
    Append(n, AddNode(T::tcStr, "B25a", "tpNFDebito", 2, 2, 0, tpNFDebitoToStr(ide.tpNFDebito),
                      "Tipo de Nota de Débito"));
  }
  if (versao >= 4.00 && ide.finNFe == TdocFinalidadeNFe::fnCredito &&
      ide.tpNFCredito != TtpNFCredito::tcNenhum) {
    Append(n, AddNode(T::tcStr, "B25b", "tpNFCredito", 2, 2, 0, tpNFCreditoToStr(ide.tpNFCredito),
                      "Tipo de Nota de Crédito"));
  }
  if (versao >= 3.00) {
    Append(n, AddNode(T::tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
                      "Indicador de Operação com Consumidor Final"));
    Append(n, AddNode(T::tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorToStr(ide.indPres),
                      "Indicador de Presença do Consumidor Final"));
  }
  if (versao >= 4.00) {
    const std::string ind = ide.indIntermed == TindIntermed::iiSemOperacao
                                ? std::string()
                                : IndIntermedToStr(ide.indIntermed);
    Append(n, AddNode(T::tcStr, "B25b", "indIntermed", 1, 1, 0, ind,
                      "Indicador de Intermediador/marketplace"));
  }
  Append(n, AddNode(T::tcStr, "B26", "procEmi", 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi),
                    "Processo de emissão do DF-e"));
  Append(n, AddNode(T::tcStr, "B27", "verProc", 1, 20, 1, ide.verProc,
                    "Versão do processo de emissão"));
  if (ide.dhCont > 0 || !ide.xJust.empty()) {
    constexpr std::string_view kDescricao = "Data e Hora da entrada em contingência";
    if (ide.dhCont <= 0) {
      // A justification without a date: the zero date-time is no valid
      // layout date, so the element is written empty and reported.
      Append(n, AddNode(T::tcStr, "B28", "dhCont", versao >= 3.00 ? 25 : 19,
                        versao >= 3.00 ? 25 : 19, 1, std::string(), kDescricao));
    } else if (versao >= 3.00) {
      Append(n, AddNode(T::tcStr, "B28", "dhCont", 25, 25, 1, FormatarDataHoraUF(ide.dhCont),
                        kDescricao));
    } else {
      Append(n, AddNode(T::tcStr, "B28", "dhCont", 19, 19, 1, DataHora(ide.dhCont), kDescricao));
    }
    Append(n, AddNode(T::tcStr, "B29", "xJust", 1, 256, 1, ide.xJust,
                      "Justificativa da entrada em contingência"));
  }
  if (versao >= 3.00) {
    for (auto& ref : GerarIdeNFref()) Append(n, std::move(ref));
  }
  Append(n, GerarIdegCompraGov());
  Append(n, GerarIdegPagAntecipado());
  return node;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarIdeNFref() {
  TNodeList result;
  const TNFrefCollection& refs = NFe.Ide.NFref;
  for (int i = 0; i < refs.Count(); ++i) {
    const TNFrefCollectionItem& ref = refs.Items(i);
    TNode node = CreateElement("NFref");
    if (!ref.refNFe.empty() || !ref.refNFeSig.empty()) Append(node.get(), GerarRefNFe(i));
    if (ref.RefNF.nNF > 0) Append(node.get(), GerarRefNF(i));
    if (ref.RefNFP.nNF > 0) Append(node.get(), GerarRefNFP(i));
    if (!ref.refCTe.empty()) Append(node.get(), GerarRefCTe(i));
    if (!ref.RefECF.nCOO.empty()) Append(node.get(), GerarRefECF(i));
    result.push_back(std::move(node));
  }
  if (refs.Count() > 999) {
    wAlerta("B12a", "NFref", "Quantidade de Documento Fiscal",
            "Número de ocorrências maior que o máximo permitido - Máximo 999");
  }
  return result;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarRefNFe(int i) {
  const TNFrefCollectionItem& ref = NFe.Ide.NFref.Items(i);
  constexpr std::string_view kDescricao = "Chave de acesso das NF-e referenciadas";
  if (!ref.refNFe.empty()) {
    TNode node = AddNode(T::tcEsp, "B13", "refNFe", 44, 44, 1,
                         platform::SomenteNumeros(ref.refNFe), kDescricao);
    if (!ValidarChave(ref.refNFe)) wAlerta("B13", "refNFe", kDescricao, kConteudoInvalido);
    return node;
  }
  return AddNode(T::tcEsp, "B13", "refNFeSig", 44, 44, 1, platform::SomenteNumeros(ref.refNFeSig),
                 kDescricao);
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarRefNF(int i) {
  const TRefNF& ref = NFe.Ide.NFref.Items(i).RefNF;
  TNode node = CreateElement("refNF");
  TBalcXmlNode* n = node.get();
  Append(n, AddNode(T::tcInt, "B15", "cUF", 2, 2, 1, ref.cUF, "Código IBGE da UF"));
  if (!ValidarCodigoUF(ref.cUF)) wAlerta("B15", "cUF", "Código IBGE da UF", kConteudoInvalido);
  Append(n, AddNode(T::tcEsp, "B16", "AAMM", 4, 4, 1, ref.AAMM, "Ano e Mês"));
  if (!ValidarAAMM(ref.AAMM)) wAlerta("B16", "AAMM", "Ano e Mês", "Periodo inválido");
  Append(n, AddNodeCNPJ("B17", ref.CNPJ, 1058, true));
  Append(n, AddNode(T::tcInt, "B18", "mod", 2, 2, 1, ref.modelo, "Modelo do Documento Fiscal"));
  if (!ValidarModeloNFRef(ref.modelo, VersaoDoLayout(NFe.infNFe.Versao))) {
    wAlerta("B18", "mod", "Modelo do Documento Fiscal", "Modelo de documento inválido");
  }
  Append(n, AddNode(T::tcInt, "B19", "serie", 1, 3, 1, ref.serie, "Série do Documento Fiscal"));
  Append(n, AddNode(T::tcInt, "B20", "nNF", 1, 9, 1, ref.nNF, "Numero do Documento Fiscal"));
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarRefNFP(int i) {
  const TRefNFP& ref = NFe.Ide.NFref.Items(i).RefNFP;
  TNode node = CreateElement("refNFP");
  TBalcXmlNode* n = node.get();
  Append(n, AddNode(T::tcInt, "B20b", "cUF", 2, 2, 1, ref.cUF, "Código IBGE da UF"));
  if (!ValidarCodigoUF(ref.cUF)) wAlerta("B20b", "cUF", "Código IBGE da UF", kConteudoInvalido);
  Append(n, AddNode(T::tcEsp, "B20c", "AAMM", 4, 4, 1, ref.AAMM, "Ano e Mês"));
  if (!ValidarAAMM(ref.AAMM)) wAlerta("B20c", "AAMM", "Ano e Mês", "Periodo inválido");
  Append(n, AddNodeCNPJCPF("B20d", "B20e", ref.CNPJCPF, true, true));
  Append(n, AddNode(T::tcStr, "B20f", "IE", 1, 14, 1, ref.IE, "Inscrição Estadual"));
  Append(n, AddNode(T::tcInt, "B20f", "mod", 2, 2, 1, ref.modelo, "Modelo do Documento Fiscal"));
  Append(n, AddNode(T::tcInt, "B20g", "serie", 1, 3, 1, ref.serie, "Série do Documento Fiscal"));
  Append(n, AddNode(T::tcInt, "B20h", "nNF", 1, 9, 1, ref.nNF, "Numero do Documento Fiscal"));
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarRefCTe(int i) {
  const std::string& key = NFe.Ide.NFref.Items(i).refCTe;
  constexpr std::string_view kDescricao = "Chave de acesso do CT-e referenciado";
  TNode node =
      AddNode(T::tcEsp, "B20i", "refCTe", 44, 44, 1, platform::SomenteNumeros(key), kDescricao);
  if (!ValidarChave(key)) wAlerta("B20i", "refCTe", kDescricao, kConteudoInvalido);
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarRefECF(int i) {
  const TRefECF& ref = NFe.Ide.NFref.Items(i).RefECF;
  TNode node = CreateElement("refECF");
  TBalcXmlNode* n = node.get();
  Append(n, AddNode(T::tcStr, "B20k", "mod", 2, 2, 1, ECFModRefToStr(ref.modelo),
                    "Modelo do Documento Fiscal"));
  Append(n, AddNode(T::tcInt, "B20l", "nECF", 3, 3, 1, ref.nECF,
                    "Número de ordem seqüencial do ECF"));
  Append(n, AddNode(T::tcInt, "B20m", "nCOO", 6, 6, 1, ref.nCOO,
                    "Número do Contador de Ordem de Operação - COO"));
  return node;
}

}  // namespace fiscal
