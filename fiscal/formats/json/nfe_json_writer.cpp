// The frame of the NF-e JSON text: NFe holding infNFe (Id, versao and the
// groups in the layout's order) and, for an NFC-e with its QR code,
// infNFeSupl.
#include "fiscal/formats/json/nfe_json_writer.h"

#include "fiscal/formats/json/nfe_json_groups.h"
#include "platform/text_utils.h"

namespace fiscal {

using json_nfe::TJson;

std::string TNFeJSONWriter::GerarJSON() const {
  TJson infNFe = TJson::object();
  infNFe["Id"] = NFe.infNFe.ID;
  infNFe["versao"] = json_nfe::TextoVersao(NFe.infNFe.Versao);
  json_nfe::GravarIdentificacao(infNFe, NFe);
  json_nfe::GravarItens(infNFe, NFe);
  json_nfe::GravarFechamento(infNFe, NFe);

  TJson nfe = TJson::object();
  nfe["infNFe"] = std::move(infNFe);
  if (!platform::Aparar(NFe.infNFeSupl.qrCode).empty()) {
    TJson supl = TJson::object();
    supl["qrCode"] = NFe.infNFeSupl.qrCode;
    supl["urlChave"] = NFe.infNFeSupl.urlChave;
    nfe["infNFeSupl"] = std::move(supl);
  }
  TJson raiz = TJson::object();
  raiz["NFe"] = std::move(nfe);
  // Bytes that are not UTF-8 cannot be JSON text: they become U+FFFD.
  return raiz.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

}  // namespace fiscal
