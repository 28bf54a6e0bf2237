// TNFeXmlReader: fills one TNFe from the XML of an NF-e / NFC-e (bare NFe,
// or nfeProc with the authorisation protocol). A missing group keeps what
// the model held; a missing tag in a present group reads as the kind's
// empty value. Strict code conversions raise and stop the reading, leaving
// the groups read so far in the model.
//
// One class, several source files: each group of the layout has its own
// method, given the group's element (null when absent: nothing is read).
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/model/xmlkit/tipo_campo.h"
#include "fiscal/model/xmlkit/xml_node.h"
#include "fiscal/model/xmlkit/xml_reader_base.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal {

class TNFeXmlReader : public TBalcXmlReader {
 public:
  // The document is not owned and must outlive the reader.
  explicit TNFeXmlReader(TNFe* AOwner);
  ~TNFeXmlReader() override = default;

  // Reads Arquivo into NFe; raises on a malformed text, a missing infNFe
  // or attribute, or an unknown code of a strict conversion.
  bool LerXml() override;

  TNFe* NFe;

 private:
  // --- typed reads of a child by exact name (absent parent or child reads
  // as the kind's empty value) ---
  static const TBalcXmlNode* Filho(const TBalcXmlNode* APai, std::string_view ANome);
  static const TBalcXmlNode* FilhoAnyNs(const TBalcXmlNode* APai, std::string_view ANome);
  std::string LerStr(const TBalcXmlNode* APai, std::string_view ATag,
                     TBalcTipoCampo ATipo = TBalcTipoCampo::tcStr) const;
  int LerInt(const TBalcXmlNode* APai, std::string_view ATag) const;
  double LerDouble(const TBalcXmlNode* APai, std::string_view ATag, TBalcTipoCampo ATipo) const;
  platform::Currency LerCurrency(const TBalcXmlNode* APai, std::string_view ATag,
                                 TBalcTipoCampo ATipo = TBalcTipoCampo::tcDe2) const;
  platform::TDateTime LerData(const TBalcXmlNode* APai, std::string_view ATag,
                              TBalcTipoCampo ATipo = TBalcTipoCampo::tcDat) const;

  // --- codes through the lenient conversions (ok flag, text) ---
  // A missing or empty tag gives what the conversion gives for the empty
  // text; any other text the conversion does not know stops the reading
  // with the strict readers' message, naming the group and the tag.
  template <class TConversao>
  auto LerCodigo(const TBalcXmlNode* APai, std::string_view ATag, TConversao AConverter) const {
    const std::string texto = LerStr(APai, ATag);
    bool ok = false;
    auto valor = AConverter(ok, std::string_view(texto));
    if (!ok && !texto.empty()) RecusarCodigo(APai, ATag, texto);
    return valor;
  }
  // As LerCodigo for a code read as an integer and converted by its digits
  // ("01" is 1); a missing tag converts 0.
  template <class TConversao>
  auto LerCodigoNumerico(const TBalcXmlNode* APai, std::string_view ATag,
                         TConversao AConverter) const {
    const std::string texto = LerStr(APai, ATag);
    bool ok = false;
    auto valor = AConverter(ok, std::to_string(LerInt(APai, ATag)));
    if (!ok && !texto.empty()) RecusarCodigo(APai, ATag, texto);
    return valor;
  }
  // Raises "Valor string inválido para <group>/<tag>: <text>".
  [[noreturn]] static void RecusarCodigo(const TBalcXmlNode* APai, std::string_view ATag,
                                         std::string_view ATexto);

  // --- frame, identification, parties, totals, transport, closing ---
  void LerProtNFe(const TBalcXmlNode* ANode);
  void LerInfNFeSupl(const TBalcXmlNode* ANode);
  void LerIde(const TBalcXmlNode* ANode);
  void LerNFref(const TBalcXmlNode* ANode);
  void LerGCompraGov(const TBalcXmlNode* ANode);
  void LerEmit(const TBalcXmlNode* ANode);
  void LerEnderEmit(const TBalcXmlNode* ANode);
  void LerAvulsa(const TBalcXmlNode* ANode);
  void LerDest(const TBalcXmlNode* ANode);
  void LerEnderDest(const TBalcXmlNode* ANode);
  void LerRetirada(const TBalcXmlNode* ANode);
  void LerEntrega(const TBalcXmlNode* ANode);
  void LerTotal(const TBalcXmlNode* ANode);
  void LerTransp(const TBalcXmlNode* ANode);
  void LerVol(const TBalcXmlNode* ANode);
  // Billing and payment, from infNFe itself.
  void LerCobrPag(const TBalcXmlNode* AInfNFe);
  void LerInfIntermed(const TBalcXmlNode* ANode);
  void LerInfAdic(const TBalcXmlNode* ANode);
  void LerExporta(const TBalcXmlNode* ANode);
  void LerCompra(const TBalcXmlNode* ANode);
  void LerCana(const TBalcXmlNode* ANode);
  void LerInfRespTec(const TBalcXmlNode* ANode);
  void LerAgropecuario(const TBalcXmlNode* ANode);

  // --- items and item taxes ---
  void LerDet(const TBalcXmlNode* ANode);
  void LerProd(const TBalcXmlNode* ANode, TDetCollectionItem& AItem);
  void LerDI(const TBalcXmlNode* ANode, TProd& AProd);
  void LerDetExport(const TBalcXmlNode* ANode, TProd& AProd);
  void LerRastro(const TBalcXmlNode* ANode, TProd& AProd);
  void LerVeicProd(const TBalcXmlNode* ANode, TProd& AProd);
  void LerMed(const TBalcXmlNode* ANode, TProd& AProd);
  void LerArma(const TBalcXmlNode* ANode, TProd& AProd);
  void LerComb(const TBalcXmlNode* ANode, TProd& AProd);
  void LerObsItem(const TBalcXmlNode* ANode, TDetCollectionItem& AItem);
  void LerImposto(const TBalcXmlNode* ANode, TDetCollectionItem& AItem);
  void LerICMS(const TBalcXmlNode* ANode, TICMS& AICMS);
  void LerIS(const TBalcXmlNode* ANode, TgIS& AIS);
  void LerICMSUFDest(const TBalcXmlNode* ANode, TICMSUFDest& AICMSUFDest);
  void LerIPI(const TBalcXmlNode* ANode, TIPI& AIPI);
  void LerII(const TBalcXmlNode* ANode, TII& AII);
  void LerPIS(const TBalcXmlNode* ANode, TPIS& APIS);
  void LerPISST(const TBalcXmlNode* ANode, TPISST& APISST);
  void LerCOFINS(const TBalcXmlNode* ANode, TCOFINS& ACOFINS);
  void LerCOFINSST(const TBalcXmlNode* ANode, TCOFINSST& ACOFINSST);
  void LerISSQN(const TBalcXmlNode* ANode, TISSQN& AISSQN);
  void LerIBSCBS(const TBalcXmlNode* ANode, TIBSCBS& AIBSCBS);
  void LerGIBSCBS(const TBalcXmlNode* ANode, TgIBSCBS& AGrupo);
  // Deferral, refund and reduction of gIBSUF, gIBSMun and gCBS.
  void LerGDifDevTribRed(const TBalcXmlNode* ANode, TgDif& ADif, TgDevTrib& ADevTrib,
                         TgRed& ARed);
  void LerGIBSCBSMono(const TBalcXmlNode* ANode, TgIBSCBSMono& AGrupo);
  void LerGCredPresOper(const TBalcXmlNode* ANode, TgCredPresOper& AGrupo);
  // competApur ("yyyy-mm") as the first day of that month; 0 when empty.
  platform::TDateTime LerCompetApur(const TBalcXmlNode* ANode) const;
  void LerIBSCBSTot(const TBalcXmlNode* ANode);
  void LerISTot(const TBalcXmlNode* ANode);
};

}  // namespace fiscal
