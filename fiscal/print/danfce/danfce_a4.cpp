#include "fiscal/print/danfce/danfce_a4.h"

#include <algorithm>

#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/base/report_output.h"
#include "platform/balc_exception.h"

namespace fiscal {

const char* const kComponenteNaoAtribuidoA4 = "Componente BalcNFe não atribuí\u00ADdo";

TRLMotor& TBalcNFeDANFCeFortesA4::MotorAtual() { return Motor != nullptr ? *Motor : MotorRelatorios(); }

TNFe& TBalcNFeDANFCeFortesA4::Escolher(TNFe* ANFe) {
  if (ANFe != nullptr) return *(FpNFe = ANFe);
  if (BalcNFe() == nullptr) throw platform::EBalcException(kComponenteNaoAtribuidoA4);
  if (BalcNFe()->NotasFiscaisCount() == 0) throw platform::EBalcException("Nenhum documento para imprimir");
  return *(FpNFe = &BalcNFe()->NotaFiscal(0));
}

std::string TBalcNFeDANFCeFortesA4::TituloJob() const {
  if (!NomeDocumento().empty()) return NomeDocumento();
  return NumerosDaChave(FpNFe->infNFe.ID) + (Cancelada ? "-cancelado" : "") + "-nfe.xml";
}

std::string TBalcNFeDANFCeFortesA4::ArquivoDoDocumento() {
  std::string pasta = PathPDF();
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  std::string nome = TituloJob();
  const auto ponto = nome.find_last_of('.');
  if (ponto != std::string::npos && nome.find('/', ponto) == std::string::npos) nome.resize(ponto);
  return pasta + nome + ".pdf";
}

void TBalcNFeDANFCeFortesA4::ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro filtro,
                                                 std::ostream* stream) {
  TRLMotor& motor = MotorAtual();
  TRLRelatorio relatorio = MontarRelatorio(*FpNFe);
  TRLImpressao impressao = TDFeReportFortes::AjustarReport(*this);
  if (filtro == TBalcNFeDANFCeFortesA4Filtro::fiNenhum) {
    ImprimirRelatorios(motor, {&relatorio}, impressao);
    return;
  }
  if (filtro != TBalcNFeDANFCeFortesA4Filtro::fiPDF) return;
  relatorio.Titulo = TituloJob();
  const TRLInfoPDF info{relatorio.Titulo, "", "Projeto Balcora", "", ""};
  if (stream != nullptr) {
    GravarPDF(motor, {&relatorio}, info, *stream);
    return;
  }
  const std::string arquivo = TDFeReportFortes::AjustarFiltroPDF(*this, ArquivoDoDocumento());
  GravarPDF(motor, {&relatorio}, info, arquivo);
  arquivo_pdf_ = arquivo;
}

void TBalcNFeDANFCeFortesA4::ImprimirDANFE(TNFe* ANFe) {
  Escolher(ANFe);
  ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro::fiNenhum, nullptr);
}

void TBalcNFeDANFCeFortesA4::ImprimirDANFEResumido(TNFe* ANFe) { ImprimirDANFE(ANFe); }

void TBalcNFeDANFCeFortesA4::ImprimirDANFEPDF(TNFe* ANFe) {
  if (BalcNFe() == nullptr) throw platform::EBalcException(kComponenteNaoAtribuidoA4);
  if (ANFe != nullptr) {
    Escolher(ANFe);
    ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro::fiPDF, nullptr);
    return;
  }
  // Every listed document; those that come to the same file go into it
  // together instead of each overwriting the one before.
  arquivo_pdf_.clear();
  std::vector<std::pair<std::string, std::vector<TRLRelatorio>>> grupos;
  try {
    for (int i = 0; i < BalcNFe()->NotasFiscaisCount(); ++i) {
      IndexImpressaoIndividual = i;
      FpNFe = &BalcNFe()->NotaFiscal(i);
      const std::string arquivo = TDFeReportFortes::AjustarFiltroPDF(*this, ArquivoDoDocumento());
      TRLRelatorio relatorio = MontarRelatorio(*FpNFe);
      relatorio.Titulo = TituloJob();
      auto it = std::find_if(grupos.begin(), grupos.end(), [&](const auto& g) { return g.first == arquivo; });
      if (it == grupos.end()) it = grupos.insert(grupos.end(), {arquivo, {}});
      it->second.push_back(std::move(relatorio));
    }
    for (auto& [arquivo, relatorios] : grupos) {
      std::vector<TRLRelatorio*> job;
      for (auto& r : relatorios) job.push_back(&r);
      GravarPDF(MotorAtual(), job, {relatorios.front().Titulo, "", "Projeto Balcora", "", ""}, arquivo);
      arquivo_pdf_ = arquivo;
    }
  } catch (...) {
    IndexImpressaoIndividual = 0;
    throw;
  }
  IndexImpressaoIndividual = 0;
}

void TBalcNFeDANFCeFortesA4::ImprimirDANFEPDF(std::ostream* AStream, TNFe* ANFe) {
  if (AStream == nullptr) throw EBalcNFeException("AStream precisa estar definido");
  Escolher(ANFe);
  ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro::fiPDF, AStream);
}

void TBalcNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(TNFe* ANFe) {
  Escolher(ANFe);
  ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro::fiPDF, nullptr);
}

void TBalcNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(std::ostream* AStream, TNFe* ANFe) {
  ImprimirDANFEPDF(AStream, ANFe);
}

}  // namespace fiscal
