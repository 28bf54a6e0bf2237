// TBalcDFe: the base of the fiscal components. It owns the settings tree,
// the certificate, signing and HTTPS facade (SSL), the services table with
// its look-ups, the cache of schema files, and the links to a mail and an
// integrator component; it saves files, finds schema files, logs and
// raises the engine's errors, and sends e-mail. The model-specific
// component (TBalcNFe) derives from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/dfe_ssl.h"
#include "fiscal/services/settings_tree.h"
#include "platform/balc_mail.h"
#include "platform/ini_file.h"

namespace fiscal {

// Linked but not used by the NF-e operations.
class TBalcIntegrador;

class TBalcDFe {
 public:
  using TOnGerarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;
  using TOnTransmit =
      std::function<void(const std::string& Dados, const std::string& URL,
                         const std::string& SoapAction, const std::string& MimeType,
                         std::string& Resposta, int& HTTPResultCode, int& InternalErrorCode)>;
  using TOnTransmitError = std::function<void(
      int HttpError, int InternalError, const std::string& URL, const std::string& DadosEnviados,
      const std::string& SoapAction, bool& Retentar, bool& Tratado)>;
  using TOnTransmitted = std::function<void(const std::string& XML, int HTTPResultCode)>;
  using TOnStatusChange = std::function<void(TBalcDFe& Sender)>;

  // A generic component with a generic settings tree.
  TBalcDFe();
  virtual ~TBalcDFe();
  TBalcDFe(const TBalcDFe&) = delete;
  TBalcDFe& operator=(const TBalcDFe&) = delete;

  TConfiguracoes& Configuracoes() { return *configuracoes_; }
  const TConfiguracoes& Configuracoes() const { return *configuracoes_; }
  TDFeSSL& SSL() { return *ssl_; }
  const TDFeSSL& SSL() const { return *ssl_; }

  platform::TBalcMail* MAIL() const { return mail_; }
  void SetMAIL(platform::TBalcMail* value) { mail_ = value; }
  TBalcIntegrador* Integrador() const { return integrador_; }
  void SetIntegrador(TBalcIntegrador* value) { integrador_ = value; }
  // A linked component being destroyed is unlinked.
  void Notification(const void* AComponent);

  TOnGerarLog OnGerarLog;
  TOnTransmit OnTransmit;
  TOnTransmitError OnTransmitError;
  TOnTransmitted OnTransmitted;
  TOnStatusChange OnStatusChange;
  // Kept by the facade, which raises it before every signing.
  const TDFeSSL::TDFeSSLAntesDeAssinar& OnAntesDeAssinar() const { return ssl_->AntesDeAssinar; }
  void SetOnAntesDeAssinar(TDFeSSL::TDFeSSLAntesDeAssinar value) {
    ssl_->AntesDeAssinar = std::move(value);
  }

  // --- saving, logging, errors ---
  // Saves an XML text under NomeArquivo's folder, else aPath, else
  // PathSalvar, as UTF-8 led by its declaration (bytes that are not UTF-8
  // are read as Windows-1252, whatever ConteudoEhUTF8 says). Errors are
  // logged and raised unless the log handler takes them (then false).
  bool Gravar(std::string_view NomeArquivo, std::string_view ConteudoXML,
              std::string_view aPath = {}, bool ConteudoEhUTF8 = true);
  void FazerLog(std::string_view Msg, bool& Tratado);
  // Logs "ERRO: " + the message and raises it as EBalcDFeException unless
  // the log handler marks it handled.
  void GerarException(std::string_view Msg, const std::exception* E = nullptr);
  // Sends through MAIL; "Componente BalcMail não associado" without one.
  virtual void EnviarEmail(std::string_view sPara, std::string_view sAssunto,
                           const std::vector<std::string>* sMensagem = nullptr,
                           const std::vector<std::string>* sCC = nullptr,
                           const std::vector<std::string>* Anexos = nullptr,
                           const std::string* StreamNFe = nullptr, std::string_view NomeArq = {},
                           const std::vector<std::string>* sReplyTo = nullptr,
                           const std::vector<std::string>* sBCC = nullptr);

  // --- the model's names (empty in the base) ---
  virtual std::string NomeServicoToNomeSchema(std::string_view NomeServico) const;
  virtual std::string GetNomeModeloDFe() const;
  virtual std::string GetNameSpaceURI() const;

  // --- services table ---
  // Builds the in-memory table from WebServices.Params (read first when
  // empty); with `SomenteSeNaoLido`, only when not built yet.
  virtual void LerParamsIni(bool SomenteSeNaoLido);
  // The address of service N in section S, best version not above Versao
  // (Versao becomes the version found, 0 when only the plain key serves).
  void LerServicoChaveDeParams(std::string_view NomeSessao, std::string_view NomeServico,
                               double& Versao, std::string& URL);
  // The same look-up, for the WSDL and SOAP-action sections.
  void LerDeParams(std::string_view NomeSessao, std::string_view NomeServico, double& Versao,
                   std::string& Servico);
  // The full resolution through the sections' "Usar" redirections, with
  // the version settled by the schema folder.
  void LerServicoDeParams(std::string_view ModeloDFe, std::string_view UF,
                          TBalcTipoAmbiente TipoAmbiente, std::string_view NomeServico,
                          double& Versao, std::string& URL, std::string& Servico,
                          std::string& SoapAction);
  void LerServicoDeParams(std::string_view ModeloDFe, std::string_view UF,
                          TBalcTipoAmbiente TipoAmbiente, std::string_view NomeServico,
                          double& Versao, std::string& URL);
  virtual double LerVersaoDeParams(std::string_view ModeloDFe, std::string_view UF,
                                   TBalcTipoAmbiente TipoAmbiente, std::string_view NomeServico,
                                   double VersaoBase);
  virtual std::string LerURLDeParams(std::string_view ModeloDFe, std::string_view UF,
                                     TBalcTipoAmbiente TipoAmbiente, std::string_view NomeServico,
                                     double VersaoBase);

  // --- schema files ---
  // Full path of the schema file for the name and version (Versao becomes
  // the version found), or empty. Raises when the folder has no ".xsd".
  virtual std::string AchaArquivoSchema(std::string_view NomeSchema, double& Versao);
  // "4.00" of "nfe_v4.00.xsd"; empty without "_v".
  virtual std::string LerVersaoDeNomeSchema(std::string_view NomeArquivo) const;
  // "0.00" with a point; empty for 0 or less.
  virtual std::string VersaoSchemaDoubleToStr(double Versao) const;
  // Point or comma; 0 when unreadable.
  virtual double VersaoSchemaStrToDouble(std::string_view Versao) const;

 protected:
  // For the model's component: the tree it owns, created for it.
  explicit TBalcDFe(std::unique_ptr<TConfiguracoes> (*CreateConfiguracoes)(TBalcDFe*));

 private:
  std::unique_ptr<TDFeSSL> ssl_;
  std::unique_ptr<TConfiguracoes> configuracoes_;
  platform::TBalcMail* mail_ = nullptr;
  TBalcIntegrador* integrador_ = nullptr;
  std::vector<std::string> schemas_;
  std::string pasta_schemas_;
  platform::TBalcIniFile servicos_ini_;
  bool servicos_lidos_ = false;
  std::string separador_versao_ = "_v";
};

}  // namespace fiscal
