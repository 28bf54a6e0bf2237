// The end of every graphic print: the reports of a job printed (or shown)
// or written as one PDF, into a file or a stream.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "fiscal/print/base/band_report.h"

namespace fiscal {

void ImprimirRelatorios(TRLMotor& motor, const std::vector<TRLRelatorio*>& relatorios,
                        const TRLImpressao& impressao);
void GravarPDF(TRLMotor& motor, const std::vector<TRLRelatorio*>& relatorios,
               const TRLInfoPDF& info, std::ostream& saida);
// Raises "Erro ao gerar PDF. Arquivo: <name> não pode ser gravado" when the
// file cannot be written; a half-written file is removed.
void GravarPDF(TRLMotor& motor, const std::vector<TRLRelatorio*>& relatorios,
               const TRLInfoPDF& info, const std::string& arquivo);

}  // namespace fiscal
