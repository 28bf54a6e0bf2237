// The derived values of an event: authority code and descriptions.
#include "fiscal/model/document/event_model.h"

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/event_descriptions.h"

namespace fiscal {

int TInfEvento::cOrgao() const {
  return cOrgao_ != 0 ? cOrgao_ : ExtrairUFChaveAcesso(chNFe);
}

std::string TInfEvento::DescEvento() const { return DescEventoDoTipo(tpEvento); }

std::string TInfEvento::TipoEvento() const { return TpEventoToStr(tpEvento); }

void TInfEvento::CopiarIdentificacao(const TInfEvento& de) {
  id = de.id;
  // Reads through the method, so a derived code becomes a stored one: with 0 stored and a key
  // opening with 35, the copy holds 35 and no longer follows its own chNFe.
  cOrgao_ = de.cOrgao();
  tpAmb = de.tpAmb;
  CNPJ = de.CNPJ;
  chNFe = de.chNFe;
  dhEvento = de.dhEvento;
  nSeqEvento = de.nSeqEvento;
  versaoEvento = de.versaoEvento;
}

std::string TInfEvento::DescricaoTipoEvento(TBalcTipoEvento tipo) {
  // The qualifier is needed: without it the name would find this member and call itself without
  // end.
  return fiscal::DescricaoTipoEvento(tipo);
}

}  // namespace fiscal
