#include "tools/flow/flow_devices.h"

namespace flow {

TDispositivosDoRoteiro::TDispositivosDoRoteiro(const std::string& Pasta)
    : FDispositivos(Pasta), FImpressoras(Pasta), FEscopoImpressoras(FImpressoras) {}

bool TDispositivosDoRoteiro::Passo(const std::string& Nome,
                                   const std::vector<std::string>& Argumentos,
                                   std::string& Motivo) {
  std::vector<std::string> palavras{Nome};
  palavras.insert(palavras.end(), Argumentos.begin(), Argumentos.end());
  try {
    FDispositivos.Executar(palavras);
  } catch (const platform::EPalavrasDispositivo& e) {
    Motivo = e.what();
    return false;
  }
  return true;
}

}  // namespace flow
