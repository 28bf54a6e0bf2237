// TNFeEnvEvento: sends the component's event batch (cancellation,
// correction letter, manifestation and the other event types) to the
// right authoriser. Each event is signed on its own, the batch and every
// event's detail are checked against the published schemas before
// anything is sent, each answer entry is paired with the event of its key,
// and an event the authority registered becomes a processed event
// (procEventoNFe), saved in the event folder when the settings ask.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/services/webservices/nfe_web_service.h"
#include "fiscal/xml/nfe_event_answer.h"
#include "fiscal/xml/nfe_event_batch.h"

namespace fiscal {

class TNFeEnvEvento : public TNFeWebService {
 public:
  // `AEvento`: the component's event batch (not owned).
  TNFeEnvEvento(TBalcNFe* AOwner, TEventoNFe* AEvento);
  std::string ClassName() const override { return "TNFeEnvEvento"; }
  void Clear() override;

  std::int64_t idLote = 0;

  int cStat() const { return cStat_; }
  const std::string& xMotivo() const { return xMotivo_; }
  TBalcTipoAmbiente TpAmb() const { return tpAmb_; }
  const TRetEventoNFe& EventoRetorno() const { return *evento_retorno_; }

  // The event folder of the settings for the batch's first event type,
  // that CNPJ and IE, without a date.
  std::string CaminhoEvento(const std::string& ACNPJ, const std::string& AIE) const;

  // The schema of an event type's detail; schErro for a type without one.
  static TSchemaNFe SchemaDoEvento(TBalcTipoEvento tipo);

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarMsgLog() override;
  std::string GerarPrefixoArquivo() override;

 private:
  // Writes the batch with the environment and version of this call, and
  // puts back what the caller's batch held.
  std::string GerarLote();
  void ValidarLote(const std::string& lote_gerado, const std::vector<TSchemaNFe>& schemas);

  TEventoNFe* evento_;
  int cStat_ = 0;
  std::string xMotivo_;
  TBalcTipoAmbiente tpAmb_ = TBalcTipoAmbiente::taHomologacao;
  std::string cnpj_;
  std::string ie_;
  std::unique_ptr<TRetEventoNFe> evento_retorno_;
  // The signed evento element of each event, in the batch's order.
  std::vector<std::string> assinados_;
};

}  // namespace fiscal
