// The item lines: det, its product group prod with the repeated NVE, DI/adi,
// detExport and rastro, and the frame of imposto.
#include <cmath>
#include <string>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "fiscal/xml/nfe_xml_writer_item_util.h"
#include "platform/date_time.h"
#include "platform/document_validator.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;
using item_xml::AlertaOcorrencias;
using item_xml::Append;
using item_xml::AppendAll;
using item_xml::Valor;

constexpr std::string_view kSemGtin = "SEM GTIN";
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
constexpr std::string_view kXProdHomologacao =
    "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
constexpr std::string_view kDescDrawback = "Número do Drawback";

// Barcodes are mandatory ("SEM GTIN" when none) for layout 4.00 documents
// issued after 1 December 2018.
bool ExigeSemGtin(const TNFe& nfe) {
  return nfe.infNFe.Versao >= 4.00 && std::floor(nfe.Ide.dEmi) > platform::EncodeDate(2018, 12, 1);
}

void PreencherSemGtin(const TNFe& nfe, std::string& codigo) {
  if (ExigeSemGtin(nfe) && platform::Aparar(codigo).empty()) codigo = kSemGtin;
}

// The validator's own message for a barcode other than "SEM GTIN".
void ValidarCodigoBarras(TNFeXmlWriter& w, std::string_view id, std::string_view tag,
                         std::string_view descricao, const std::string& codigo) {
  const std::string texto = platform::Aparar(codigo);
  if (texto.empty() || texto == kSemGtin) return;
  w.wAlerta(id, tag, descricao,
            platform::ErroDocumento(platform::TBalcValTipoDocto::docGTIN, texto));
}

}  // namespace

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarDet() {
  TNodeList dets;
  for (int i = 0; i < NFe.Det.Count(); ++i) {
    const TDetCollectionItem& item = NFe.Det.Items(i);
    TNode det = CreateElement("det");
    det->SetAttribute("nItem", std::to_string(item.Prod.nItem));
    Append(*det, GerarDetProd(i));
    Append(*det, GerarDetImposto(i));
    if (item.pDevol > platform::Currency()) Append(*det, GerarDetImpostoDevol(i));
    Append(*det, AddNode(T::tcStr, "V01", "infAdProd", 1, 500, 0, item.infAdProd,
                         "Informações adicionais do Produto"));
    Append(*det, GerarDetObsItem(i));
    Append(*det,
           AddNode(T::tcDe2, "V01", "vItem", 1, 15, 0, Valor(item.vItem), "Valor total do Item"));
    Append(*det, GerarDetDFeReferenciado(i));
    dets.push_back(std::move(det));
  }
  if (NFe.Det.Count() > 990) AlertaOcorrencias(*this, "H02", "nItem", 990);
  return dets;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetProd(int i) {
  TProd& Prod = NFe.Det.Items(i).Prod;
  const double Versao = NFe.infNFe.Versao;

  PreencherSemGtin(NFe, Prod.cEAN);
  if (Prod.nItem == 1 && NFe.Ide.modelo == 65 &&
      NFe.Ide.tpAmb == TBalcTipoAmbiente::taHomologacao) {
    Prod.xProd = kXProdHomologacao;
  }

  TNode prod = CreateElement("prod");
  Append(*prod,
         AddNode(T::tcStr, "I02", "cProd", 1, 60, 1, Prod.cProd, "Código do produto ou serviço"));
  Append(*prod, AddNode(T::tcStr, "I03", "cEAN", 0, 14, 1, Prod.cEAN, "Código de Barra do Item"));
  ValidarCodigoBarras(*this, "I03", "cEAN", "Código de Barra do Item", Prod.cEAN);
  Append(*prod, AddNode(T::tcStr, "I03a", "cBarra", 3, 30, 0, Prod.cBarra,
                        "Código de Barras próprio ou de terceiros"));
  Append(*prod, AddNode(T::tcStr, "I04", "xProd", 1, 120, 1, Prod.xProd,
                        "Descrição do Produto ou Serviço"));
  Append(*prod,
         AddNode(T::tcStr, "I05", "NCM", 2, 8, Versao >= 2.00 ? 1 : 0, Prod.NCM, "Código NCM"));
  AppendAll(*prod, GerarDetProdNVE(i));

  const std::string cest = platform::SomenteNumeros(Prod.CEST);
  constexpr std::string_view kDescCEST = "Código Identificador da Substitução Tributária";
  if (Versao >= 4.00) {
    if (!cest.empty()) {
      Append(*prod, AddNode(T::tcStr, "I05c", "CEST", 7, 7, 1, cest, kDescCEST));
      Append(*prod, AddNode(T::tcStr, "I05d", "indEscala", 1, 1, 0, IndEscalaToStr(Prod.indEscala),
                            "Indicador de Escala de Produção"));
      Append(*prod, AddNode(T::tcStr, "I05e", "CNPJFab", 14, 14, 0, Prod.CNPJFab,
                            "CNPJ do Fabricante da Mercadoria"));
    }
    Append(*prod, AddNode(T::tcStr, "I05f", "cBenef", 8, 10, 0, Prod.cBenef,
                          "Código de Benefício Fiscal na UF aplicado ao item"));
    AppendAll(*prod, GerarDetProdgCred(i));
  } else {
    Append(*prod, AddNode(T::tcStr, "I05w", "CEST", 7, 7, 0, cest, kDescCEST));
  }

  Append(*prod, AddNode(T::tcStr, "I06", "tpCredPresIBSZFM", 1, 1, 0,
                        TpCredPresIBSZFMToStr(Prod.tpCredPresIBSZFM),
                        "Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o "
                        "cálculo do crédito presumido na ZFM"));
  Append(*prod, AddNode(T::tcStr, "I06", "EXTIPI", 2, 3, 0, Prod.EXTIPI, "EX_TIPI"));
  Append(*prod,
         AddNode(T::tcEsp, "I08", "CFOP", 4, 4, 1, platform::SomenteNumeros(Prod.CFOP), "CFOP"));
  Append(*prod, AddNode(T::tcStr, "I09", "uCom", 1, 6, 1, Prod.uCom, "Unidade Comercial"));
  Append(*prod,
         AddNode(T::tcDe4, "I10", "qCom", 0, 15, 1, Valor(Prod.qCom), "Quantidade Comercial"));
  Append(*prod, AddNode(FormatoValor10ou4, "I10a", "vUnCom", 0, 21, 1, Prod.vUnCom,
                        "Valor Unitário de Comercialização"));
  Append(*prod, AddNode(T::tcDe2, "I11", "vProd", 0, 15, 1, Valor(Prod.vProd),
                        "Valor Total Bruto dos Produtos ou Serviços"));

  PreencherSemGtin(NFe, Prod.cEANTrib);
  Append(*prod, AddNode(T::tcStr, "I12", "cEANTrib", 0, 14, 1, Prod.cEANTrib,
                        "Código de Barra do Item Tributação"));
  ValidarCodigoBarras(*this, "I12", "cEANTrib", "Código de Barra do Item Tributação",
                      Prod.cEANTrib);
  Append(*prod, AddNode(T::tcStr, "I12a", "cBarraTrib", 3, 30, 0, Prod.cBarraTrib,
                        "Código de Barras próprio ou de terceiros (Tributação)"));
  Append(*prod, AddNode(T::tcStr, "I13", "uTrib", 1, 6, 1, Prod.uTrib, "Unidade Tributável"));
  Append(*prod,
         AddNode(T::tcDe4, "I14", "qTrib", 0, 15, 1, Valor(Prod.qTrib), "Quantidade Tributável"));
  Append(*prod, AddNode(FormatoValor10ou4, "I14a", "vUnTrib", 0, 21, 1, Prod.vUnTrib,
                        "Valor unitário de Tributação"));
  Append(*prod,
         AddNode(T::tcDe2, "I15", "vFrete", 0, 15, 0, Valor(Prod.vFrete), "Valor Total do Frete"));
  Append(*prod,
         AddNode(T::tcDe2, "I16", "vSeg", 0, 15, 0, Valor(Prod.vSeg), "Valor Total do Seguro"));
  Append(*prod,
         AddNode(T::tcDe2, "I17", "vDesc", 0, 15, 0, Valor(Prod.vDesc), "Valor do desconto"));
  Append(*prod, AddNode(T::tcDe2, "I17a", "vOutro", 0, 15, 0, Valor(Prod.vOutro),
                        "Outras Despesas Acessórias"));
  if (Versao >= 2.00) {
    Append(*prod, AddNode(T::tcStr, "I17b", "indTot", 1, 1, 1, IndicadorTotalToStr(Prod.IndTot),
                          "Indicador de soma no total da NFe"));
  }
  if (Versao >= 4.00 && Prod.indBemMovelUsado == TIndicadorEx::tieSim) {
    Append(*prod, AddNode(T::tcStr, "I17c", "indBemMovelUsado", 1, 1, 1,
                          IndicadorExToStr(Prod.indBemMovelUsado),
                          "Indicador de fornecimento de bem móvel usado"));
  }
  AppendAll(*prod, GerarDetProdDI(i));
  AppendAll(*prod, GerarDetProddetExport(i));
  Append(*prod, AddNode(T::tcStr, "I30", "xPed", 1, 15, 0, Prod.xPed, "Pedido"));
  Append(*prod,
         AddNode(T::tcStr, "I31", "nItemPed", 1, 6, 0, platform::SomenteNumeros(Prod.nItemPed),
                 "Item do Pedido de Compra da DI – adição"));
  Append(*prod,
         AddNode(T::tcStr, "I70", "nFCI", 36, 36, 0, Prod.nFCI, "Número de Controle da FCI"));
  if (Versao >= 4.00) AppendAll(*prod, GerarDetProdRastro(i));
  Append(*prod, GerarDetProdVeicProd(i));
  AppendAll(*prod, GerarDetProdMed(i));
  AppendAll(*prod, GerarDetProdArma(i));
  Append(*prod, GerarDetProdComb(i));
  Append(*prod, AddNode(T::tcStr, "L109", "nRECOPI", 20, 20, 0, Prod.nRECOPI, "Número do RECOPI"));
  const std::string recopi = platform::Aparar(Prod.nRECOPI);
  if (!recopi.empty() && !ValidarRECOPI(recopi)) {
    wAlerta("L109", "nRECOPI", "Número do RECOPI", kConteudoInvalido);
  }
  return prod;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarDetProdNVE(int i) {
  const TNVECollection& lista = NFe.Det.Items(i).Prod.NVE;
  constexpr std::string_view kDesc = "Nomenclatura de Valor Aduaneiro e Estatística";
  TNodeList nodes;
  for (int j = 0; j < lista.Count(); ++j) {
    const std::string& nve = lista.Items(j).NVE;
    nodes.push_back(AddNode(T::tcStr, "I05a", "NVE", 6, 6, 0, nve, kDesc));
    if (!ValidarNVE(nve)) wAlerta("I05a", "NVE", kDesc, kConteudoInvalido);
  }
  if (lista.Count() > 8) AlertaOcorrencias(*this, "I05a", "NVE", 8);
  return nodes;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarDetProdDI(int i) {
  const TDICollection& lista = NFe.Det.Items(i).Prod.DI;
  const double Versao = NFe.infNFe.Versao;
  TNodeList nodes;
  for (int j = 0; j < lista.Count(); ++j) {
    const TDICollectionItem& DI = lista.Items(j);
    TNode di = CreateElement("DI");
    Append(*di, AddNode(T::tcStr, "I19", "nDI", 1, 15, 1, DI.nDi,
                        "Numero do Documento de Importação DI/DSI/DA"));
    Append(*di, AddNode(T::tcDat, "I20", "dDI", 10, 10, 1, TXmlDateTime{DI.dDi},
                        "Data de registro da DI/DSI/DA"));
    Append(*di,
           AddNode(T::tcStr, "I21", "xLocDesemb", 1, 60, 1, DI.xLocDesemb, "Local de Desembaraço"));
    constexpr std::string_view kDescUFDesemb = "Sigla da UF onde ocorreu o Desembaraço Aduaneiro";
    Append(*di, AddNode(T::tcStr, "I22", "UFDesemb", 2, 2, 1, DI.UFDesemb, kDescUFDesemb));
    if (!ValidarUF(DI.UFDesemb)) wAlerta("I22", "UFDesemb", kDescUFDesemb, kConteudoInvalido);
    Append(*di, AddNode(T::tcDat, "I23", "dDesemb", 10, 10, 1, TXmlDateTime{DI.dDesemb},
                        "Data do Desembaraço Aduaneiro"));
    if (Versao >= 3.00) {
      Append(*di, AddNode(T::tcStr, "I23a", "tpViaTransp", 2, 2, 1,
                          TipoViaTranspToStr(DI.tpViaTransp), "Via de Transporte Internacional"));
      // Freight surcharge for the merchant navy: always present by sea.
      const int occ_afrmm = DI.tpViaTransp == TdocTipoViaTransp::tvMaritima ? 1 : 0;
      Append(*di, AddNode(T::tcDe2, "I23b", "vAFRMM", 0, 15, occ_afrmm, Valor(DI.vAFRMM),
                          "Valor da AFRMM"));
      Append(*di, AddNode(T::tcStr, "I23c", "tpIntermedio", 1, 1, 1,
                          TipoIntermedioToStr(DI.tpIntermedio), "Forma de Importação"));
      Append(*di, AddNodeCNPJCPF("I23d", "I23d1", DI.CNPJ, false, true));
      Append(*di, AddNode(T::tcStr, "I23e", "UFTerceiro", 2, 2, 0, DI.UFTerceiro, "Sigla da UF"));
      if (!DI.UFTerceiro.empty() && !ValidarUF(DI.UFTerceiro)) {
        wAlerta("I23e", "UFTerceiro", "Sigla da UF", kConteudoInvalido);
      }
    }
    Append(*di, AddNode(T::tcStr, "I24", "cExportador", 1, 60, 1, DI.cExportador,
                        "Código do exportador"));
    AppendAll(*di, GerarDetProdDIadi(i, j));
    nodes.push_back(std::move(di));
  }
  if (lista.Count() > 100) AlertaOcorrencias(*this, "I18", "DI", 100);
  return nodes;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarDetProdDIadi(int i, int j) {
  const TAdiCollection& lista = NFe.Det.Items(i).Prod.DI.Items(j).adi;
  TNodeList nodes;
  for (int k = 0; k < lista.Count(); ++k) {
    const TAdiCollectionItem& adi = lista.Items(k);
    TNode node = CreateElement("adi");
    Append(*node, AddNode(T::tcInt, "I26", "nAdicao", 1, 3, 0, adi.nAdicao, "Numero da Adição"));
    Append(*node, AddNode(T::tcInt, "I27", "nSeqAdic", 1, 3, 1, adi.nSeqAdi,
                          "Numero seqüencial do item dentro da adição"));
    Append(*node, AddNode(T::tcStr, "I28", "cFabricante", 1, 60, 1, adi.cFabricante, "Fabricante"));
    Append(*node, AddNode(T::tcDe2, "I29", "vDescDI", 0, 15, 0, Valor(adi.vDescDI),
                          "Valor do desconto do item da DI – adição"));
    Append(*node, AddNode(T::tcStr, "I29a", "nDraw", 9, 20, 0, adi.nDraw, kDescDrawback));
    const std::string draw = platform::Aparar(adi.nDraw);
    if (!draw.empty() && !ValidarDrawback(draw)) {
      wAlerta("I29a", "nDraw", kDescDrawback, kConteudoInvalido);
    }
    nodes.push_back(std::move(node));
  }
  if (lista.Count() > 999) AlertaOcorrencias(*this, "I25", "adi", 999);
  return nodes;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarDetProddetExport(int i) {
  const TdetExportCollection& lista = NFe.Det.Items(i).Prod.detExport;
  TNodeList nodes;
  for (int j = 0; j < lista.Count(); ++j) {
    const TdetExportCollectionItem& exp = lista.Items(j);
    TNode node = CreateElement("detExport");
    Append(*node, AddNode(T::tcStr, "I51", "nDraw", 9, 20, 0, exp.nDraw, kDescDrawback));
    const std::string draw = platform::Aparar(exp.nDraw);
    if (!draw.empty() && !ValidarDrawback(draw)) {
      wAlerta("I51", "nDraw", kDescDrawback, kConteudoInvalido);
    }
    if (!exp.nRE.empty() || !exp.chNFe.empty()) {
      TBalcXmlNode* ind = node->AppendChild(CreateElement("exportInd"));
      constexpr std::string_view kDescRE = "Número do Registro de Exportação";
      constexpr std::string_view kDescChave = "Chave de acesso das NF-e referenciadas";
      Append(*ind, AddNode(T::tcStr, "I53", "nRE", 12, 12, 1, exp.nRE, kDescRE));
      if (!ValidarNumeroRE(exp.nRE)) wAlerta("I53", "nRE", kDescRE, kConteudoInvalido);
      const std::string chave = platform::SomenteNumeros(exp.chNFe);
      Append(*ind, AddNode(T::tcEsp, "I54", "chNFe", 44, 44, 1, chave, kDescChave));
      if (!ValidarChave(chave)) wAlerta("I54", "chNFe", kDescChave, kConteudoInvalido);
      Append(*ind,
             AddNode(T::tcDe4, "I55", "qExport", 0, 15, 1, Valor(exp.qExport), "Qtde Exportada"));
    }
    nodes.push_back(std::move(node));
  }
  if (lista.Count() > 500) AlertaOcorrencias(*this, "I50", "detExport", 500);
  return nodes;
}

TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarDetProdRastro(int i) {
  const TRastroCollection& lista = NFe.Det.Items(i).Prod.rastro;
  TNodeList nodes;
  for (int j = 0; j < lista.Count(); ++j) {
    const TRastroCollectionItem& r = lista.Items(j);
    TNode node = CreateElement("rastro");
    Append(*node,
           AddNode(T::tcStr, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento"));
    Append(*node, AddNode(T::tcDe3, "I82", "qLote", 0, 11, 1, Valor(r.qLote),
                          "Quantidade de produto no Lote do medicamento"));
    Append(*node,
           AddNode(T::tcDat, "I83", "dFab", 10, 10, 1, TXmlDateTime{r.dFab}, "Data de fabricação"));
    Append(*node,
           AddNode(T::tcDat, "I84", "dVal", 10, 10, 1, TXmlDateTime{r.dVal}, "Data de validade"));
    Append(*node, AddNode(T::tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação"));
    nodes.push_back(std::move(node));
  }
  if (lista.Count() > 500) AlertaOcorrencias(*this, "I80", "rastro", 500);
  return nodes;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImposto(int i) {
  const TImposto& Imposto = NFe.Det.Items(i).Imposto;
  const double Versao = NFe.infNFe.Versao;
  TNode imposto = CreateElement("imposto");
  Append(*imposto, AddNode(T::tcDe2, "M02", "vTotTrib", 1, 15, 0, Valor(Imposto.vTotTrib),
                           "Valor Aproximado Total de Tributos"));

  // Credit and debit notes carry only the reform taxes, except a return.
  const bool nota_credito_debito = NFe.Ide.finNFe == TdocFinalidadeNFe::fnCredito ||
                                   NFe.Ide.finNFe == TdocFinalidadeNFe::fnDebito;
  if (!nota_credito_debito || NFe.Ide.tpNFCredito == TtpNFCredito::tcRetorno) {
    const bool servico = Imposto.ISSQN.cSitTrib != TdocISSQNcSitTrib::ISSQNcSitTribVazio ||
                         (Versao > 3.00 && !Imposto.ISSQN.cListServ.empty());
    if (servico) {
      if (Versao >= 3.00) Append(*imposto, GerarDetImpostoIPI(i));
      Append(*imposto, GerarDetImpostoISSQN(i));
    } else {
      Append(*imposto, GerarDetImpostoICMS(i));
      Append(*imposto, GerarDetImpostoIPI(i));
      Append(*imposto, GerarDetImpostoII(i));
    }
    Append(*imposto, GerarDetImpostoPIS(i));
    Append(*imposto, GerarDetImpostoPISST(i));
    Append(*imposto, GerarDetImpostoCOFINS(i));
    Append(*imposto, GerarDetImpostoCOFINSST(i));
    if (Imposto.ICMSUFDest.pICMSInterPart > platform::Currency()) {
      Append(*imposto, GerarDetImpostoICMSUFDest(i));
    }
  }
  Append(*imposto, GerarDetImpostoIS(i));
  Append(*imposto, GerarDetImpostoIBSCBS(i));
  return imposto;
}

}  // namespace fiscal
