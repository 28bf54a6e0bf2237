#include "tools/flow/flow_reports.h"

#include <memory>

#include "fiscal/print/base/band_report.h"
#include "platform/report/qt_report_engine.h"

namespace flow {

namespace {

class TMotorSobDemanda : public fiscal::TRLMotor {
 public:
  double LarguraTexto(const fiscal::TRLFonte& fonte, std::string_view texto) override {
    return Real().LarguraTexto(fonte, texto);
  }
  double AlturaLinha(const fiscal::TRLFonte& fonte) override { return Real().AlturaLinha(fonte); }
  std::vector<std::string> QuebrarTexto(const fiscal::TRLFonte& fonte, double largura,
                                        std::string_view texto) override {
    return Real().QuebrarTexto(fonte, largura, texto);
  }
  bool ImagemValida(std::string_view bytes) override { return Real().ImagemValida(bytes); }
  std::vector<int> Paginar(const std::vector<fiscal::TRLRelatorio*>& relatorios) override {
    return Real().Paginar(relatorios);
  }
  void GerarPDF(const std::vector<fiscal::TRLRelatorio*>& relatorios,
                const fiscal::TRLInfoPDF& info, std::ostream& saida) override {
    Real().GerarPDF(relatorios, info, saida);
  }
  void Imprimir(const std::vector<fiscal::TRLRelatorio*>& relatorios,
                const fiscal::TRLImpressao& impressao) override {
    Real().Imprimir(relatorios, impressao);
  }

 private:
  fiscal::TRLMotor& Real() {
    if (!FReal) FReal = platform::report::CriarMotorRelatoriosQt();
    FReal->Rastro = Rastro;
    return *FReal;
  }
  std::unique_ptr<fiscal::TRLMotor> FReal;
};

}  // namespace

void RegistrarMotorDeRelatorios() {
  static TMotorSobDemanda motor;
  fiscal::RegistrarMotorRelatorios(&motor);
}

}  // namespace flow
