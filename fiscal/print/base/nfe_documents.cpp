/*
 * Passes the print calls of a document list on to the linked renderer and answers the link's
 * requests for folders, web addresses and the contingency key. The print methods go through
 * Renderizador, which raises EBalcNFeException when DANFE() is null, before anything is printed.
 * The event batch and the voiding object stay null until their Criar method has run, and this
 * object owns them.
 */
#include "fiscal/print/base/nfe_documents.h"

#include "fiscal/print/base/danfe_report.h"
#include "fiscal/print/base/nfe_exception.h"
#include "platform/date_time.h"
#include "platform/text_utils.h"

namespace fiscal {

TEventoNFe& TBalcNFeDocumentos::CriarEventoNFe() {
  // A later call returns the same batch with the events it already holds; it is not emptied.
  if (!evento_) evento_ = std::make_unique<TEventoNFe>();
  return *evento_;
}

TinutNFe& TBalcNFeDocumentos::CriarInutNFe() {
  if (!inut_) inut_ = std::make_unique<TinutNFe>();
  return *inut_;
}

std::string TBalcNFeDocumentos::GetPath(std::string_view APath, std::string_view ALiteral,
                                        std::string_view, std::string_view, platform::TDateTime,
                                        std::string_view) {
  std::string r(APath);
  // Only "/" counts as a closing separator: "out" with the literal "NFe" gives "out/NFe/", and an
  // empty path gives "NFe/".
  if (!r.empty() && r.back() != '/') r += '/';
  if (!ALiteral.empty()) r += std::string(ALiteral) + "/";
  return r;
}

std::string TBalcNFeDocumentos::GetURLQRCode(const TNFe& FNFe) {
  if (Composicao != nullptr) return Composicao->GetURLQRCode(FNFe);
  return FNFe.infNFeSupl.qrCode;
}

std::string TBalcNFeDocumentos::GetURLConsultaNFCe(int CUF, TBalcTipoAmbiente TipoAmbiente,
                                                   double Versao) {
  if (Composicao != nullptr) return Composicao->GetURLConsultaNFCe(CUF, TipoAmbiente, Versao);
  return {};
}

std::string TBalcNFeDocumentos::GerarChaveContingencia(const TNFe& FNFe) {
  const auto& tot = FNFe.Total.ICMSTot;
  // Rounds to cents from a raw value in ten-thousandths: 12.3450 is 123450, plus 50 and divided by
  // 100 gives 1235.
  const long long centavos = (tot.vNF.raw() + 50) / 100;
  std::string dados = platform::PreencherEsquerda(std::to_string(FNFe.Ide.cUF), 2) +
                      TpEmisToStr(FNFe.Ide.tpEmis) +
                      platform::PreencherEsquerda(platform::SomenteNumeros(FNFe.Dest.CNPJCPF), 14) +
                      platform::PreencherEsquerda(std::to_string(centavos < 0 ? 0 : centavos), 14) +
                      (tot.vICMS > platform::Currency() ? "1" : "2") +
                      (tot.vST > platform::Currency() ? "1" : "2") +
                      platform::PreencherEsquerda(
                          std::to_string(platform::DecodeDateTime(FNFe.Ide.dEmi).day), 2);
  // Weights run 2 to 9 from the rightmost figure and start over, so `dados` must hold nothing but
  // figures here.
  int soma = 0, peso = 2;
  for (auto it = dados.rbegin(); it != dados.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  // A sum of 25 leaves 3 and gives 8; remainders 0 and 1 would give 11 and 10, which become 0.
  int digito = 11 - soma % 11;
  if (digito >= 10) digito = 0;
  return dados + std::to_string(digito);
}

TBalcDFeDANFeReport& TBalcNFeDocumentos::Renderizador(const std::string& mensagem) {
  if (DANFE() == nullptr) throw EBalcNFeException(mensagem);
  return *DANFE();
}

void TBalcNFeDocumentos::Imprimir() {
  Renderizador("Componente DANFE não associado.").ImprimirDANFE(nullptr);
}

void TBalcNFeDocumentos::ImprimirPDF() {
  Renderizador("Componente DANFE não associado.").ImprimirDANFEPDF(nullptr);
}

void TBalcNFeDocumentos::ImprimirPDF(int index) {
  // The renderer is checked before the index is used, so a missing renderer is the error reported
  // first.
  auto& danfe = Renderizador("Componente DA" + GetNomeModeloDFe() + " não associado.");
  TNFe& nfe = NotaFiscal(index);
  danfe.IndexImpressaoIndividual = index;
  danfe.ImprimirDANFEPDF(&nfe);
}

void TBalcNFeDocumentos::ImprimirEvento() {
  Renderizador("Componente DANFE não associado.").ImprimirEVENTO(nullptr);
}

void TBalcNFeDocumentos::ImprimirEventoPDF() {
  Renderizador("Componente DANFE não associado.").ImprimirEVENTOPDF(nullptr);
}

}  // namespace fiscal
