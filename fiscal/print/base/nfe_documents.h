// TBalcNFeDocumentos: a fiscal component reduced to what printing needs:
// the documents, the event batch and the voiding object of one print job,
// the line-break mark and the model, and the print calls of the document
// list. It stands in for the fiscal component in the harness, the tests and
// wherever documents are printed from files.
#pragma once

#include <memory>
#include <string>

#include "fiscal/print/base/nfe_component_link.h"

namespace fiscal {

class TBalcNFeDocumentos : public TBalcNFeLink {
 public:
  TBalcNFeDocumentos() = default;
  ~TBalcNFeDocumentos() override = default;

  platform::TBalcObjectList<TNFe> NotasFiscais;
  // 55 (NF-e) or 65 (NFC-e).
  int ModeloDF = 55;
  std::string Quebra = "|";
  bool EmissaoPath = false;
  bool Literal = false;
  // The NFC-e composer of the fiscal services; without one the QR code is
  // the text the document holds and no consultation address is known.
  TComposicaoNFCe* Composicao = nullptr;

  // Creates the event batch or voiding object (empty) when missing.
  TEventoNFe& CriarEventoNFe();
  TinutNFe& CriarInutNFe();

  int NotasFiscaisCount() const override { return NotasFiscais.Count(); }
  TNFe& NotaFiscal(int index) override { return NotasFiscais.Items(index); }
  TEventoNFe* EventoNFe() override { return evento_.get(); }
  TinutNFe* InutNFe() override { return inut_.get(); }
  std::string QuebradeLinha() const override { return Quebra; }
  std::string GetNomeModeloDFe() const override { return ModeloDF == 65 ? "NFCe" : "NFe"; }
  bool EmissaoPathNFe() const override { return EmissaoPath; }
  bool AdicionarLiteral() const override { return Literal; }
  // The path, followed by the literal as a sub-folder when one is given.
  std::string GetPath(std::string_view APath, std::string_view ALiteral, std::string_view CNPJ,
                      std::string_view IE, platform::TDateTime Data,
                      std::string_view ModeloDescr) override;
  std::string GetURLQRCode(const TNFe& FNFe) override;
  std::string GetURLConsultaNFCe(int CUF, TBalcTipoAmbiente TipoAmbiente, double Versao) override;
  // cUF (2), tpEmis (1), issuer CNPJ/CPF (14), vNF in cents (14), own ICMS
  // shown (1: 1 yes, 2 no), ST ICMS shown (1), day of issue (2) and a
  // module-11 check digit.
  std::string GerarChaveContingencia(const TNFe& FNFe) override;

  // The document list's print calls: through the linked renderer, or
  // "Componente DANFE não associado." without one.
  void Imprimir();
  void ImprimirPDF();
  // One document's PDF: the renderer's individual index is set to its
  // position; without a renderer "Componente DA" + the model name +
  // " não associado.".
  void ImprimirPDF(int index);
  void ImprimirEvento();
  void ImprimirEventoPDF();

 private:
  TBalcDFeDANFeReport& Renderizador(const std::string& mensagem);

  std::unique_ptr<TEventoNFe> evento_;
  std::unique_ptr<TinutNFe> inut_;
};

}  // namespace fiscal
