#include "fiscal/print/base/report_output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/print/base/nfe_exception.h"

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
    out.close();
    if (!out) {
      std::remove(temporario.c_str());
      throw EBalcNFeException("Erro ao gerar PDF. Arquivo: " + arquivo + " não pode ser gravado");
    }
  }
  std::error_code erro;
  std::filesystem::rename(temporario, arquivo, erro);
  if (erro) {
    std::remove(temporario.c_str());
    throw EBalcNFeException("Erro ao gerar PDF. Arquivo: " + arquivo + " não pode ser gravado");
  }
}

}  // namespace fiscal
