/*
 * Turns a status code and its text into a fresh outcome record, folding the three accepted codes
 * into 100 and keeping any other code as received.
 */
#include "app/core/base/app_records.h"

namespace app {

TRetorno_NFe_Sefaz ClassificarRetornoSefaz(int cStat, const std::string& xMotivo) {
  TRetorno_NFe_Sefaz r;
  r.xMotivo = xMotivo;
  // Created empty because the field's default is a null pointer, which a reader could not append
  // to or iterate.
  r.mensagem = std::make_shared<std::vector<std::string>>();
  r.cStat = cStat;
  if (cStat == 100 || cStat == 150 || cStat == 124) {
    r.cStat = 100;
    r.retorno = 0;
  } else if (cStat == 110) {
    r.retorno = 5;
  } else if (cStat >= 200 && cStat <= 999) {
    r.retorno = 4;
  } else {
    r.retorno = 6;
  }
  return r;
}

}  // namespace app
