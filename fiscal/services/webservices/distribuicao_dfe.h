// TDistribuicaoDFe: asks the national environment for the documents
// addressed to a CNPJ or CPF (distDFeInt), by last received sequence
// number, by one sequence number or by access key. Every document of the
// answer (summaries and full processed documents and events) is named,
// placed in its download folder and saved as the file settings ask; the
// full names given are kept in ListaArqs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fiscal/services/webservices/nfe_web_service.h"
#include "fiscal/xml/nfe_distribution_messages.h"

namespace fiscal {

class TDistribuicaoDFe : public TNFeWebService, private TDistribuicaoDono {
 public:
  explicit TDistribuicaoDFe(TBalcNFe* AOwner);
  std::string ClassName() const override { return "TDistribuicaoDFe"; }
  void Clear() override;

  int cUFAutor = 0;
  std::string CNPJCPF;
  std::string ultNSU;
  std::string NSU;
  std::string chNFe;

  // The file name of the last document handled.
  const std::string& NomeArq() const { return nome_arq_; }
  // Folder + "/" + name of every document of the last answer that has one.
  const std::vector<std::string>& ListaArqs() const { return lista_arqs_; }
  const TRetDistDFeInt& retDistDFeInt() const { return *ret_; }
  TRetDistDFeInt& retDistDFeInt() { return *ret_; }

  // The download folder of a document of the answer; empty for a kind
  // this service does not save.
  std::string CaminhoDistribuicao(const TdocZipCollectionItem& AItem);

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarMsgLog() override;
  std::string GerarMsgErro(const std::exception& E) override;

 private:
  // What the answer reader asks of its owner.
  std::string GerarPathDistribuicao(const TdocZipCollectionItem& item) override;
  bool SalvarArquivos() const override;
  void Gravar(const std::string& NomeArquivo, const std::string& Conteudo) override;

  std::string nome_arq_;
  std::vector<std::string> lista_arqs_;
  std::unique_ptr<TRetDistDFeInt> ret_;
};

}  // namespace fiscal
