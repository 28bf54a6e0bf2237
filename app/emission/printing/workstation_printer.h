// What the printing layer reads of the workstation: its `path` row and
// custom escape sets in the local database, the automation module's
// component and working folder. Each read is fresh, so a settings change
// counts from the next job.
#pragma once

#include <optional>
#include <string>

namespace platform {
class TBalcPosPrinter;
}

namespace app {

class Tdm;
class Tdmbalc;

// The running program's data modules; EBalcException when one was not
// created.
Tdm& DadosDaImpressao();
Tdmbalc& AutomacaoDaImpressao();
platform::TBalcPosPrinter& ComponenteImpressora();

// The display text of a `path` column; empty when null or without a row.
std::string ValorPath(const std::string& coluna);

// The whole number of a text, `padrao` when it is none.
int InteiroOuPadrao(const std::string& texto, int padrao = 0);

// A row of `iescpos`, its escape texts as stored (not decoded).
struct TEscapesCustom {
  std::string inicializar, gaveta, guilhotina, barras;
  std::string ativa_negrito, desativa_negrito;
  std::string ativa_comprimido, desativa_comprimido;
  std::string ativa_expandido, desativa_expandido;
  std::optional<int> largura, avanco;  // none when null
};

// The escape set of that code (as text); none when no row has it.
std::optional<TEscapesCustom> EscapesCustom(const std::string& codigo);

}  // namespace app
