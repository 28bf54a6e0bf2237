// NotaFiscal: one document of the fiscal component's list: its model, the
// writer and readers that move it between the model and XML, INI and JSON
// text, its XML before and after signing and the messages of its last
// validation. It generates, signs, validates, checks its signature,
// saves, mails and prints its document.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/document/nfe_root.h"

namespace fiscal {

class TBalcNFe;
class TConfiguracoesNFe;
class TNFeXmlWriter;
class TNFeXmlReader;
class TNFeIniReader;
class TNFeIniWriter;
class TNFeJSONReader;
class TNFeJSONWriter;

class NotaFiscal {
 public:
  // A new entry of the component's list, its document given the settings'
  // defaults (model, layout, environment, emission type).
  explicit NotaFiscal(TBalcNFe& AOwner);
  ~NotaFiscal();
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  TNFe& NFe() { return *nfe_; }
  const TNFe& NFe() const { return *nfe_; }

  // --- texts ---
  const std::string& XMLOriginal() const { return xml_original_; }
  // Stored as UTF-8 led by its declaration; XMLAssinado follows it when
  // the text holds a signature, else becomes empty.
  void SetXMLOriginal(std::string_view AValue);
  // Signs the document first when it has no signed text yet.
  const std::string& XMLAssinado();
  // The signed text as it is (empty while unsigned).
  const std::string& TextoAssinado() const { return xml_assinado_; }
  // Reading gives XMLOriginal; writing loads the text (LerXML).
  const std::string& XML() const { return xml_original_; }
  void SetXML(std::string_view AValue) { LerXML(AValue); }

  const std::string& Alertas() const { return alertas_; }
  const std::string& ErroValidacao() const { return erro_validacao_; }
  const std::string& ErroValidacaoCompleto() const { return erro_validacao_completo_; }
  const std::string& NomeArq() const { return nome_arq_; }
  void SetNomeArq(std::string_view AValue) { nome_arq_ = AValue; }

  // --- the authority's status merged into procNFe ---
  int cStat() const { return nfe_->procNFe.cStat; }
  const std::string& Msg() const { return nfe_->procNFe.xMotivo; }
  bool Confirmada() const;
  bool Processada() const;
  bool Cancelada() const;
  // The digits of infNFe.ID.
  std::string NumID() const;

  // --- operations ---
  std::string GerarXML();
  void Assinar();
  // Raises EBalcNFeException with the short or the full message.
  void Validar();
  bool VerificarAssinatura();
  bool LerXML(std::string_view AXML);
  bool LerArqIni(std::string_view AIniString);
  std::string GerarNFeIni();
  std::string GerarJSON();
  bool LerJSON(std::string_view AJSONString);
  bool GravarXML(std::string_view NomeArquivo = {}, std::string_view PathArquivo = {});
  std::string GerarTXT() const { return {}; }
  bool GravarTXT(std::string_view NomeArquivo = {}, std::string_view PathArquivo = {});
  // The XML (generated first when empty) in place of the buffer's bytes.
  bool GravarStream(std::string& AStream);
  void EnviarEmail(std::string_view sPara, std::string_view sAssunto,
                   const std::vector<std::string>* sMensagem = nullptr, bool EnviaPDF = true,
                   const std::vector<std::string>* sCC = nullptr,
                   const std::vector<std::string>* Anexos = nullptr,
                   const std::vector<std::string>* sReplyTo = nullptr, bool ManterPDFSalvo = true,
                   const std::vector<std::string>* sBCC = nullptr);
  void Imprimir();
  void ImprimirPDF();
  bool ImprimirPDF(std::ostream& AStream);
  // The full file name of the document's XML: the name when it has a
  // folder, else the folder (the argument, or the document folder of the
  // settings) and the name (the argument, or NumID + "-nfe.xml").
  std::string CalcularNomeArquivoCompleto(std::string_view NomeArquivo = {},
                                          std::string_view PathArquivo = {});

  // The entry's position in its list (set by the list).
  int Index = 0;

 private:
  TBalcNFe& owner_;
  std::unique_ptr<TNFe> nfe_;
  std::unique_ptr<TNFeXmlWriter> writer_;
  std::unique_ptr<TNFeXmlReader> reader_;
  std::unique_ptr<TNFeIniReader> ini_reader_;
  std::unique_ptr<TNFeIniWriter> ini_writer_;
  std::unique_ptr<TNFeJSONReader> json_reader_;
  std::unique_ptr<TNFeJSONWriter> json_writer_;
  std::string xml_assinado_;
  std::string xml_original_;
  std::string alertas_;
  std::string erro_validacao_;
  std::string erro_validacao_completo_;
  std::string nome_arq_;
};

}  // namespace fiscal
