// TNotasFiscais: the fiscal component's list of documents. It runs the
// entries' operations over all of them (generate, sign, validate, check
// signatures, print, save) and loads documents from files, streams, texts,
// INI and JSON.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/services/documents/nota_fiscal.h"

namespace fiscal {

class TBalcDFe;
class TBalcNFe;
class TBalcDFeDANFeReport;

class TNotasFiscais {
 public:
  // The owner must be a TBalcNFe ("AOwner deve ser do tipo TBalcNFe").
  explicit TNotasFiscais(TBalcDFe* AOwner);
  TNotasFiscais(const TNotasFiscais&) = delete;
  TNotasFiscais& operator=(const TNotasFiscais&) = delete;

  TBalcNFe& BalcNFe() const { return *owner_; }

  NotaFiscal& Add();
  NotaFiscal& Insert(int Index);
  NotaFiscal& Items(int Index);
  const NotaFiscal& Items(int Index) const;
  NotaFiscal& operator[](int Index) { return Items(Index); }
  int Count() const { return static_cast<int>(itens_.size()); }
  void Clear() { itens_.clear(); }
  void Delete(int Index);

  void GerarNFe();
  void Assinar();
  // The first failure raises.
  void Validar();
  bool VerificarAssinatura(std::string& Erros);
  void Imprimir();
  void ImprimirCancelado();
  void ImprimirResumido();
  void ImprimirPDF();
  void ImprimirPDF(std::ostream& AStream);
  void ImprimirResumidoPDF();
  void ImprimirResumidoPDF(std::ostream& AStream);

  // One entry per document found; true when the list is not empty after.
  bool LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe = false);
  bool LoadFromStream(std::istream& AStream, bool AGerarNFe = false);
  bool LoadFromString(std::string_view AXMLString, bool AGerarNFe = false);
  bool LoadFromIni(std::string_view AIniString);
  bool LoadFromJSON(std::string_view AJSONString);

  // The INI or JSON text of the first entry; empty for an empty list.
  std::string GerarIni();
  std::string GerarJSON();
  bool GravarXML(std::string_view APathNomeArquivo = {});
  bool GravarTXT(std::string_view APathNomeArquivo = {});

 private:
  void Renumerar();
  TBalcDFeDANFeReport& Renderizador();

  TBalcNFe* owner_;
  std::vector<std::unique_ptr<NotaFiscal>> itens_;
};

}  // namespace fiscal
