#include "platform/document_validator.h"

#include "platform/gtin_validator.h"
#include "platform/state_registration_validator.h"
#include "platform/tax_number_validator.h"
#include "platform/text_utils.h"

namespace platform {

std::string TBalcValidador::Limpo() const {
  std::string out;
  for (char c : Aparar(Documento))
    if (IgnorarChar.find(c) == std::string::npos) out += c;
  return out;
}

bool TBalcValidador::Validar() {
  msg_erro_.clear();
  const std::string doc = Limpo();
  if (doc.empty() && PermiteVazio) return true;
  switch (TipoDocto) {
    case TBalcValTipoDocto::docCPF: msg_erro_ = ErroCPF(doc); break;
    case TBalcValTipoDocto::docCNPJ: msg_erro_ = ErroCNPJ(doc); break;
    case TBalcValTipoDocto::docInscEstadual:
      msg_erro_ = ErroInscricaoEstadual(doc, Complemento);
      break;
    case TBalcValTipoDocto::docGTIN: msg_erro_ = ErroGTIN(doc); break;
    case TBalcValTipoDocto::docPrefixoGTIN: msg_erro_ = ErroPrefixoGTIN(doc); break;
  }
  return msg_erro_.empty();
}

std::string TBalcValidador::Formatar() const {
  switch (TipoDocto) {
    case TBalcValTipoDocto::docCPF: return FormatarCPF(Limpo());
    case TBalcValTipoDocto::docCNPJ: return FormatarCNPJ(Limpo());
    case TBalcValTipoDocto::docInscEstadual: return FormatarInscricaoEstadual(Limpo(), Complemento);
    default: return Limpo();
  }
}

std::string ErroDocumento(TBalcValTipoDocto tipo, const std::string& documento,
                          const std::string& complemento) {
  TBalcValidador v;
  v.TipoDocto = tipo;
  v.Documento = documento;
  v.Complemento = complemento;
  v.Validar();
  return v.MsgErro();
}

}  // namespace platform
