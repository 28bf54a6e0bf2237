/*
 * Hands finished reports to the engine, which prints them or renders them as PDF. The stream form
 * of GravarPDF passes straight through to the engine, while the file form renders into memory,
 * writes a .tmp file beside the target and renames it. GravarPDFs builds the reports of all
 * documents first, grouped by file name, and then writes one PDF per group. While it builds, the
 * renderer's IndexImpressaoIndividual follows the current document.
 */
#include "fiscal/print/base/report_output.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/report_helpers.h"

namespace fiscal {

void ImprimirRelatorios(TRLMotor& motor, const std::vector<TRLRelatorio*>& relatorios,
                        const TRLImpressao& impressao) {
  if (relatorios.empty()) return;
  motor.Imprimir(relatorios, impressao);
}

void GravarPDF(TRLMotor& motor, const std::vector<TRLRelatorio*>& relatorios,
               const TRLInfoPDF& info, std::ostream& saida) {
  motor.GerarPDF(relatorios, info, saida);
}

void GravarPDF(TRLMotor& motor, const std::vector<TRLRelatorio*>& relatorios,
               const TRLInfoPDF& info, const std::string& arquivo) {
  // The whole PDF is made first, so that a failure leaves no half file.
  std::ostringstream pdf;
  motor.GerarPDF(relatorios, info, pdf);
  const std::string temporario = arquivo + ".tmp";
  {
    std::ofstream out(temporario, std::ios::binary | std::ios::trunc);
    const std::string bytes = pdf.str();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails late, as on a full disk, shows in the
    // stream state tested next.
    out.close();
    if (!out) {
      std::remove(temporario.c_str());
      throw EBalcNFeException("Erro ao gerar PDF. Arquivo: " + arquivo + " não pode ser gravado");
    }
  }
  // The temporary lies in the target's folder, so the rename needs no copy between file systems,
  // and an older PDF of that name stays whole until this step.
  std::error_code erro;
  std::filesystem::rename(temporario, arquivo, erro);
  if (erro) {
    std::remove(temporario.c_str());
    throw EBalcNFeException("Erro ao gerar PDF. Arquivo: " + arquivo + " não pode ser gravado");
  }
}

std::string GravarPDF(TRLMotor& motor, const TBalcDFeReport& renderizador, TRLRelatorio& relatorio,
                      const TRLInfoPDF& info, std::ostream* stream, const std::string& arquivo) {
  if (stream != nullptr) {
    GravarPDF(motor, {&relatorio}, info, *stream);
    return {};
  }
  const std::string nome = TDFeReportFortes::AjustarFiltroPDF(renderizador, arquivo);
  GravarPDF(motor, {&relatorio}, info, nome);
  return nome;
}

std::vector<std::string> GravarPDFs(TRLMotor& motor, TBalcDFeReport& renderizador,
                                    const std::vector<TNFe*>& documentos,
                                    const std::function<std::string(TNFe&)>& arquivo,
                                    const std::function<TRLRelatorio(TNFe&)>& relatorio,
                                    const std::function<TRLInfoPDF(TNFe&, const TRLRelatorio&)>& info) {
  struct TGrupo {
    std::string arquivo;
    std::vector<TNFe*> documentos;
    std::vector<TRLRelatorio> relatorios;
  };
  std::vector<TGrupo> grupos;
  std::vector<std::string> feitos;
  try {
    for (std::size_t i = 0; i < documentos.size(); ++i) {
      renderizador.IndexImpressaoIndividual = static_cast<int>(i);
      const std::string nome = arquivo(*documentos[i]);
      auto it = std::find_if(grupos.begin(), grupos.end(), [&](const TGrupo& g) { return g.arquivo == nome; });
      // Names are compared as exact text. Names A, B, A give two groups: A with the first and
      // third documents, then B with the second.
      if (it == grupos.end()) it = grupos.insert(grupos.end(), TGrupo{nome, {}, {}});
      it->documentos.push_back(documentos[i]);
      it->relatorios.push_back(relatorio(*documentos[i]));
    }
    for (auto& g : grupos) {
      std::vector<TRLRelatorio*> job;
      // The pointers are taken only now that the vector has stopped growing; a later push_back
      // could move the reports and leave the pointers dangling.
      for (auto& r : g.relatorios) job.push_back(&r);
      GravarPDF(motor, job, info(*g.documentos.front(), g.relatorios.front()), g.arquivo);
      feitos.push_back(g.arquivo);
    }
  } catch (...) {
    renderizador.IndexImpressaoIndividual = 0;
    throw;
  }
  renderizador.IndexImpressaoIndividual = 0;
  return feitos;
}

}  // namespace fiscal
