// Tfrmconfignf ("Configurações avançadas para a transmissão das notas
// fiscais"): the transmission settings of "confnf.xml" (the back-ends,
// waits and retries of the fiscal components) and the workstation's TLS
// protocol. Opened modally from the NFC-e and NF-e tabs.
#pragma once

#include <string>

#include "app/core/forms/form.h"

namespace app {

class Tdm;
class Tdmbalc;
class TArmazemConfig;

inline constexpr const char* kFormConfigNF = "Tfrmconfignf";

class Tfrmconfignf : public TFormulario {
 public:
  Tfrmconfignf(Tdmbalc& Automacao, TArmazemConfig& Armazem);

  // Every activation shows the stored values.
  void FormActivate();
  void btsalvarClick();
  void btdefaultClick();

 private:
  void MostrarArquivo();

  Tdmbalc& FAutomacao;
  TArmazemConfig& FArmazem;
};

}  // namespace app
