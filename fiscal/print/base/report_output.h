// The end of every graphic print: the reports of a job printed (or shown)
// or written as one PDF, into a file or a stream.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/print/base/band_report.h"
#include "fiscal/print/base/dfe_report.h"

namespace fiscal {

void ImprimirRelatorios(TRLMotor& motor, const std::vector<TRLRelatorio*>& relatorios,
                        const TRLImpressao& impressao);
void GravarPDF(TRLMotor& motor, const std::vector<TRLRelatorio*>& relatorios,
               const TRLInfoPDF& info, std::ostream& saida);
// Raises "Erro ao gerar PDF. Arquivo: <name> não pode ser gravado" when the
// file cannot be written; a half-written file is removed.
void GravarPDF(TRLMotor& motor, const std::vector<TRLRelatorio*>& relatorios,
               const TRLInfoPDF& info, const std::string& arquivo);

// The report as a PDF into the stream or, without one, into the file (its
// folder checked and created); returns the file written ("" for a stream).
std::string GravarPDF(TRLMotor& motor, const TBalcDFeReport& renderizador, TRLRelatorio& relatorio,
                      const TRLInfoPDF& info, std::ostream* stream, const std::string& arquivo);

// The PDFs of several documents: each document's file comes from `arquivo`
// (called with IndexImpressaoIndividual set to the document's position),
// its report from `relatorio`; documents that come to the same file all go
// into it, one after the other, with the information `info` gives for the
// first. Returns the files in the order first written; the index is back
// at 0 afterwards, also on failure.
std::vector<std::string> GravarPDFs(TRLMotor& motor, TBalcDFeReport& renderizador,
                                    const std::vector<TNFe*>& documentos,
                                    const std::function<std::string(TNFe&)>& arquivo,
                                    const std::function<TRLRelatorio(TNFe&)>& relatorio,
                                    const std::function<TRLInfoPDF(TNFe&, const TRLRelatorio&)>& info);

}  // namespace fiscal
