// The PDFs of the print commands: the Qt report engine registered for the
// renderers, and the renderer's own file moved to the name asked for.
#pragma once

#include <functional>
#include <string>

#include "fiscal/print/base/dfe_report.h"

namespace nfe_tool {

// Registers the report engine (once per run).
void PrepararMotorRelatorios();

// Runs `gerar` with the renderer writing into a private folder (its file
// names are the ones the renderer gives by default), then moves the file
// it wrote to `saida`. Returns the process exit code.
int GerarPDFEm(fiscal::TBalcDFeReport& renderizador, const std::string& saida,
               const std::function<void()>& gerar);

}  // namespace nfe_tool
