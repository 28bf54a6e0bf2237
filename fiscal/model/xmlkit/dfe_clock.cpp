/*
 * Reads the clock once and, outside the system mode, shifts that reading from the computer's
 * offset to the wanted one, with both offsets taken for the same instant.
 */
#include "fiscal/model/xmlkit/dfe_clock.h"

namespace fiscal {

platform::TDateTime DataHoraAtualComFuso(const platform::TTimeZoneConf& conf,
                                         std::string_view uf_emitente) {
  const platform::TDateTime agora = platform::Now();
  if (conf.ModoDeteccao == platform::TTimeZoneModoDeteccao::tzSistema) return agora;
  const int sistema = platform::OffsetMinutosDoSistema(agora);
  const int alvo = platform::OffsetMinutosDoTexto(platform::GetUTC(uf_emitente, agora, conf));
  return platform::ConverterFuso(agora, sistema, alvo);
}

}  // namespace fiscal
