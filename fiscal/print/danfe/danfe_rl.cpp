#include "fiscal/print/danfe/danfe_rl.h"

#include <algorithm>
#include <sstream>

#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/base/report_output.h"
#include "fiscal/print/danfe/danfe_form.h"
#include "fiscal/print/danfe/danfe_forms.h"

namespace fiscal {

namespace {

// Groups items by file, in first-seen order, so that several documents
// asked for one file name all go into that file.
template <class T>
std::vector<std::pair<std::string, std::vector<T>>> PorArquivo(
    const std::vector<std::pair<std::string, T>>& itens) {
  std::vector<std::pair<std::string, std::vector<T>>> grupos;
  for (const auto& [arquivo, item] : itens) {
    auto it = std::find_if(grupos.begin(), grupos.end(), [&](const auto& g) { return g.first == arquivo; });
    if (it == grupos.end()) it = grupos.insert(grupos.end(), {arquivo, {}});
    it->second.push_back(item);
  }
  return grupos;
}

std::string JuntarArquivos(const std::vector<std::string>& arquivos) {
  std::string r;
  for (const auto& a : arquivos) r += (r.empty() ? "" : "\r\n") + a;
  return r;
}

// A string stream is emptied before a new PDF goes into it.
void Esvaziar(std::ostream& saida) {
  if (auto* s = dynamic_cast<std::ostringstream*>(&saida)) s->str("");
  else if (auto* s2 = dynamic_cast<std::stringstream*>(&saida)) s2->str("");
}

}  // namespace

void TBalcNFeDANFeRL::SetExibeEAN(bool valor) {
  exibe_ean_ = TipoDANFE() == TBalcTipoImpressao::tiRetrato ? false : valor;
}

void TBalcNFeDANFeRL::SetTipoDANFE(TBalcTipoImpressao AValue) {
  TBalcNFeDANFEClass::SetTipoDANFE(AValue);
  if (AValue == TBalcTipoImpressao::tiRetrato) exibe_ean_ = false;
}

std::string TBalcNFeDANFeRL::CaminhoPDF(const std::string& nome_padrao) {
  std::string pasta = PathPDF();
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  const std::string nome = Trim(NomeDocumento()).empty() ? nome_padrao : Trim(NomeDocumento());
  if (nome.find('/') != std::string::npos) return nome;
  return pasta + nome;
}

// --- DANFE ----------------------------------------------------------------------

void TBalcNFeDANFeRL::ImprimirDANFE(TNFe* ANFe) {
  TfrlDANFeRL::Imprimir(*this, ANFe != nullptr ? std::vector<TNFe*>{ANFe} : DocumentosDoComponente());
}

void TBalcNFeDANFeRL::ImprimirDANFECancelado(TNFe* ANFe) { TBalcNFeDANFEClass::ImprimirDANFECancelado(ANFe); }

void TBalcNFeDANFeRL::ImprimirDANFEPDF(TNFe* ANFe) {
  arquivo_pdf_.clear();
  if (ANFe != nullptr) {
    const std::string arquivo = CaminhoPDF(NumerosDaChave(ANFe->infNFe.ID) + "-nfe.pdf");
    TfrlDANFeRL::SalvarPDF(*this, {ANFe}, arquivo);
    arquivo_pdf_ = arquivo;
    return;
  }
  if (BalcNFe() == nullptr) return;
  arquivo_pdf_ = JuntarArquivos(GravarPDFs(
      MotorAtual(), *this, DocumentosDoComponente(),
      [&](TNFe& nfe) {
        return TDFeReportFortes::AjustarFiltroPDF(*this, CaminhoPDF(NumerosDaChave(nfe.infNFe.ID) + "-nfe.pdf"));
      },
      [&](TNFe& nfe) { return TfrlDANFeRL::MontarParaPDF(*this, nfe); },
      [&](TNFe& nfe, const TRLRelatorio&) { return TfrlDANFeRL::DefinirPropriedadesPDF(*this, nfe); }));
}

void TBalcNFeDANFeRL::ImprimirDANFEPDF(std::ostream* AStream, TNFe* ANFe) {
  if (AStream == nullptr) throw EBalcNFeException("AStream precisa estar definido");
  TNFe* documento = ANFe;
  // Every listed document in turn: the stream ends holding the last one.
  if (documento == nullptr && BalcNFe() != nullptr && BalcNFe()->NotasFiscaisCount() > 0)
    documento = &BalcNFe()->NotaFiscal(BalcNFe()->NotasFiscaisCount() - 1);
  if (documento == nullptr) return;
  Esvaziar(*AStream);
  TfrlDANFeRL::SalvarPDF(*this, *documento, *AStream);
}

// --- events -----------------------------------------------------------------------

TEventoNFe& TBalcNFeDANFeRL::Eventos() {
  if (BalcNFe() == nullptr) throw EBalcNFeException("Componente BalcNFe não atribuído");
  if (BalcNFe()->EventoNFe() == nullptr) throw EBalcNFeException("Arquivo de Evento não informado!");
  return *BalcNFe()->EventoNFe();
}

std::vector<std::pair<TInfEventoCollectionItem*, TNFe*>> TBalcNFeDANFeRL::EventosComDocumentos(TNFe* ANFe) {
  TEventoNFe& eventos = Eventos();
  std::vector<std::pair<TInfEventoCollectionItem*, TNFe*>> r;
  const bool procurar = ANFe == nullptr && BalcNFe()->NotasFiscaisCount() > 0;
  for (int i = 0; i < eventos.Evento.Count(); ++i) {
    auto& evento = eventos.Evento.Items(i);
    TNFe* documento = ANFe;
    if (procurar) {
      documento = nullptr;
      const std::string chave = NumerosDaChave(evento.InfEvento.chNFe);
      for (int k = 0; k < BalcNFe()->NotasFiscaisCount() && documento == nullptr; ++k)
        if (NumerosDaChave(BalcNFe()->NotaFiscal(k).infNFe.ID) == chave) documento = &BalcNFe()->NotaFiscal(k);
    }
    r.emplace_back(&evento, documento);
  }
  return r;
}

void TBalcNFeDANFeRL::ImprimirEVENTO(TNFe* ANFe) {
  for (auto& [evento, documento] : EventosComDocumentos(ANFe))
    TfrlDANFeEventoRL::Imprimir(*this, *evento, documento);
}

void TBalcNFeDANFeRL::ImprimirEVENTOPDF(TNFe* ANFe) {
  arquivo_pdf_.clear();
  using TPar = std::pair<TInfEventoCollectionItem*, TNFe*>;
  std::vector<std::pair<std::string, TPar>> itens;
  for (const auto& par : EventosComDocumentos(ANFe))
    itens.emplace_back(CaminhoPDF(NumerosDaChave(par.first->InfEvento.id) + "-procEventoNFe.pdf"), par);
  std::vector<std::string> feitos;
  for (const auto& [arquivo, eventos] : PorArquivo(itens)) {
    TfrlDANFeEventoRL::SalvarPDF(*this, eventos, arquivo);
    feitos.push_back(arquivo);
    arquivo_pdf_ = JuntarArquivos(feitos);
  }
}

void TBalcNFeDANFeRL::ImprimirEVENTOPDF(std::ostream* AStream, TNFe* ANFe) {
  if (AStream == nullptr) throw EBalcNFeException("AStream precisa estar definido");
  TEventoNFe& eventos = Eventos();
  if (ANFe == nullptr && BalcNFe()->NotasFiscaisCount() > 0) {
    for (auto& [evento, documento] : EventosComDocumentos(nullptr))
      TfrlDANFeEventoRL::SalvarPDF(*this, *evento, *AStream, documento);
    return;
  }
  // One event: the first that refers to the given document, else the
  // first one without a document.
  for (int i = 0; i < eventos.Evento.Count(); ++i) {
    auto& evento = eventos.Evento.Items(i);
    if (ANFe != nullptr && NumerosDaChave(evento.InfEvento.chNFe) == NumerosDaChave(ANFe->infNFe.ID)) {
      TfrlDANFeEventoRL::SalvarPDF(*this, evento, *AStream, ANFe);
      return;
    }
  }
  if (eventos.Evento.Count() > 0) TfrlDANFeEventoRL::SalvarPDF(*this, eventos.Evento.Items(0), *AStream, nullptr);
}

// --- voiding --------------------------------------------------------------------------

TinutNFe& TBalcNFeDANFeRL::Inutilizacao() {
  if (BalcNFe() == nullptr) throw EBalcNFeException("Componente BalcNFe não atribuído");
  if (BalcNFe()->InutNFe() == nullptr) throw EBalcNFeException("Objeto de inutilização não atribuído.");
  return *BalcNFe()->InutNFe();
}

void TBalcNFeDANFeRL::ImprimirINUTILIZACAO(TNFe* ANFe) {
  TfrmNFeDAInutRL::Imprimir(*this, Inutilizacao(), ANFe);
}

void TBalcNFeDANFeRL::ImprimirINUTILIZACAOPDF(TNFe* ANFe) {
  TinutNFe& inut = Inutilizacao();
  arquivo_pdf_ = CaminhoPDF(NumerosDaChave(inut.ID) + "-procInutNFe.pdf");
  TfrmNFeDAInutRL::SalvarPDF(*this, inut, arquivo_pdf_, ANFe);
}

void TBalcNFeDANFeRL::ImprimirINUTILIZACAOPDF(std::ostream* AStream, TNFe* ANFe) {
  if (AStream == nullptr) throw EBalcNFeException("AStream precisa estar definido");
  TfrmNFeDAInutRL::SalvarPDF(*this, Inutilizacao(), *AStream, ANFe);
}

}  // namespace fiscal
