#include "fiscal/print/base/danfe_report.h"

#include "fiscal/print/base/nfe_exception.h"

namespace fiscal {

// --- link -----------------------------------------------------------------

TBalcNFeLink::~TBalcNFeLink() {
  if (danfe_ != nullptr) danfe_->balc_nfe_ = nullptr;
}

void TBalcNFeLink::SetDANFE(TBalcDFeDANFeReport* ADANFE) {
  if (ADANFE == danfe_) return;
  if (ADANFE == nullptr) {
    danfe_->balc_nfe_ = nullptr;
    danfe_ = nullptr;
    return;
  }
  ADANFE->SetBalcNFe(this);
}

TBalcDFeDANFeReport::~TBalcDFeDANFeReport() {
  if (balc_nfe_ != nullptr && balc_nfe_->danfe_ == this) balc_nfe_->danfe_ = nullptr;
}

void TBalcDFeDANFeReport::SetBalcNFe(TBalcDFeComponente* AValue) {
  if (AValue == balc_nfe_) return;
  TBalcNFeLink* novo = nullptr;
  if (AValue != nullptr) {
    novo = dynamic_cast<TBalcNFeLink*>(AValue);
    if (novo == nullptr) throw EBalcNFeException("BalcDANFE.NFE deve ser do tipo TBalcNFe");
  }
  if (balc_nfe_ != nullptr && balc_nfe_->danfe_ != nullptr) {
    // The previous component loses its renderer.
    if (balc_nfe_->danfe_ != this) balc_nfe_->danfe_->balc_nfe_ = nullptr;
    balc_nfe_->danfe_ = nullptr;
  }
  balc_nfe_ = novo;
  if (novo != nullptr) {
    if (novo->danfe_ != nullptr && novo->danfe_ != this) novo->danfe_->balc_nfe_ = nullptr;
    novo->danfe_ = this;
  }
}

// --- print operations -------------------------------------------------------

void TBalcDFeDANFeReport::NaoImplementado(const std::string& operacao) const {
  throw EBalcNFeException(operacao + " não implementado em: " + NomeClasse());
}

void TBalcDFeDANFeReport::ImprimirDANFE(TNFe*) { NaoImplementado("ImprimirDANFE"); }

void TBalcDFeDANFeReport::ImprimirDANFECancelado(TNFe* ANFe) {
  Cancelada = true;
  try {
    ImprimirDANFE(ANFe);
  } catch (...) {
    Cancelada = false;
    throw;
  }
  Cancelada = false;
}

void TBalcDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TBalcDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TBalcDFeDANFeReport::ImprimirDANFEPDF(std::ostream*, TNFe*) {
  NaoImplementado("ImprimirDANFEPDF");
}
void TBalcDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) {
  NaoImplementado("ImprimirDANFEResumidoPDF");
}
void TBalcDFeDANFeReport::ImprimirDANFEResumidoPDF(std::ostream*, TNFe*) {
  NaoImplementado("ImprimirDANFEResumidoPDF");
}
void TBalcDFeDANFeReport::ImprimirEVENTO(TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TBalcDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TBalcDFeDANFeReport::ImprimirEVENTOPDF(std::ostream*, TNFe*) {
  NaoImplementado("ImprimirEVENTOPDF");
}
void TBalcDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TBalcDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) {
  NaoImplementado("ImprimirINUTILIZACAOPDF");
}
void TBalcDFeDANFeReport::ImprimirINUTILIZACAOPDF(std::ostream*, TNFe*) {
  NaoImplementado("ImprimirINUTILIZACAOPDF");
}
void TBalcDFeDANFeReport::ImprimirCupomVerde(const std::string&, const std::string&, TNFe*) {
  NaoImplementado("ImprimirCupomVerde");
}

std::vector<TNFe*> TBalcDFeDANFeReport::DocumentosDoComponente() const {
  std::vector<TNFe*> r;
  if (balc_nfe_ != nullptr)
    for (int i = 0; i < balc_nfe_->NotasFiscaisCount(); ++i) r.push_back(&balc_nfe_->NotaFiscal(i));
  return r;
}

// --- PDF folder -------------------------------------------------------------

std::string TBalcDFeDANFeReport::GetSeparadorPathPDF(const std::string& APath) {
  if (balc_nfe_ == nullptr || balc_nfe_->NotasFiscaisCount() == 0) return APath;
  int indice = IndexImpressaoIndividual;
  if (indice < 0 || indice >= balc_nfe_->NotasFiscaisCount()) indice = 0;
  const TNFe& nfe = balc_nfe_->NotaFiscal(indice);
  const platform::TDateTime data = balc_nfe_->EmissaoPathNFe() ? nfe.Ide.dEmi : platform::Now();
  std::string modelo;
  if (nfe.Ide.modelo == 55) modelo = "NFe";
  else if (nfe.Ide.modelo == 65) modelo = "NFCe";
  else if (nfe.Ide.modelo == 0) modelo = balc_nfe_->GetNomeModeloDFe();
  const std::string literal = balc_nfe_->AdicionarLiteral() ? modelo : std::string();
  return balc_nfe_->GetPath(APath, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, modelo);
}

}  // namespace fiscal
