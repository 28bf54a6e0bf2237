#include "platform/spool/spool_sink.h"

namespace platform {

namespace {

class TSemImpressoras : public TSpoolSink {
 public:
  bool ImpressoraExiste(const std::string&) override { return false; }
  void Enviar(const TTrabalhoSpool& trabalho) override {
    throw ESpoolError("Impressora não encontrada: " + trabalho.Impressora);
  }
  std::vector<std::string> Impressoras() override { return {}; }
};

TSemImpressoras gSemImpressoras;
TSpoolSink* gAtual = nullptr;

}  // namespace

TSpoolSink& Spooler() { return gAtual != nullptr ? *gAtual : gSemImpressoras; }

TSpoolSinkScope::TSpoolSinkScope(TSpoolSink& sink) : anterior_(gAtual) { gAtual = &sink; }

TSpoolSinkScope::~TSpoolSinkScope() { gAtual = anterior_; }

}  // namespace platform
