// TDFeWebService: one call of a tax authority's web service, in a fixed
// order of steps: find the address and the SOAP action, build the request
// message, wrap it in a SOAP 1.2 envelope, save the request, post it over
// HTTPS with the client certificate, extract and read the answer, save
// it, log, clean up. Each step is a virtual operation the concrete
// services override (status, authorisation, receipt query, consultation,
// and the others). One object per service lives with its component and is
// reused for every call; its fields hold the last call's request and
// answer until the next.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fiscal {

class TBalcDFe;
class TConfiguracoes;
class TBalcXmlWriterOptions;
class TGeradorOpcoes;

class TDFeWebService {
 public:
  explicit TDFeWebService(TBalcDFe* AOwner);
  virtual ~TDFeWebService() = default;
  TDFeWebService(const TDFeWebService&) = delete;
  TDFeWebService& operator=(const TDFeWebService&) = delete;

  // The concrete service's class name, as the failure texts give it.
  virtual std::string ClassName() const { return "TDFeWebService"; }

  // Empties the request and answer texts; services reset their results.
  virtual void Clear();
  // One call; the service's own success, failures as exceptions.
  virtual bool Executar();

  const std::string& SoapVersion() const { return FPSoapVersion; }
  const std::string& SoapEnvelopeAtributtes() const { return FPSoapEnvelopeAtributtes; }
  const std::string& HeaderElement() const { return FPHeaderElement; }
  const std::string& BodyElement() const { return FPBodyElement; }
  const std::string& CabMsg() const { return FPCabMsg; }
  const std::string& DadosMsg() const { return FPDadosMsg; }
  const std::string& EnvelopeSoap() const { return FPEnvelopeSoap; }
  const std::string& RetornoWS() const { return FPRetornoWS; }
  const std::string& RetWS() const { return FPRetWS; }
  const std::string& Msg() const { return FPMsg; }
  const std::string& URL() const { return FPURL; }
  const std::string& VersaoServico() const { return FPVersaoServico; }
  const std::string& ArqEnv() const { return FPArqEnv; }
  const std::string& ArqResp() const { return FPArqResp; }
  const std::string& Servico() const { return FPServico; }
  const std::string& SoapAction() const { return FPSoapAction; }
  const std::string& MimeType() const { return FPMimeType; }
  const std::string& AuthorizationHeader() const { return FPAuthorizationHeader; }
  bool ValidateReturnCode() const { return FPValidateReturnCode; }

  // The content (without its own tags, trimmed unless `aparar` is false)
  // of the first of the named elements found in the answer: names compare
  // in any case, a start tag matches only with a blank or ">" after the
  // name, and a prefixed element ("soap:nfeResultMsg") is taken when no
  // unprefixed one is found. Empty when none is found.
  static std::string ExtrairResultado(std::string_view RetornoWS,
                                      std::initializer_list<std::string_view> Nomes,
                                      bool aparar = true);

 protected:
  // The holder raises a step's result through the step.
  friend class TWebServices;

  virtual void FazerLog(const std::string& Msg, bool Exibir);
  virtual void GerarException(const std::string& Msg, const std::exception* E = nullptr);
  virtual void InicializarServico();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  virtual void DefinirEnvelopeSoap();
  virtual void SalvarEnvio();
  virtual void EnviarDados();
  virtual bool TratarResposta();
  virtual void SalvarResposta();
  virtual void FinalizarServico() {}
  virtual void VerificarSemResposta();
  virtual std::string GetUrlWsd();
  virtual void AssinarXML(const std::string& ConteudoXML, const std::string& docElement,
                          const std::string& infElement, const std::string& MsgErro,
                          const std::string& SignatureNode = {},
                          const std::string& SelectionNamespaces = {},
                          const std::string& IdSignature = {});
  virtual std::string GerarMsgLog() { return {}; }
  virtual std::string GerarMsgErro(const std::exception&) { return {}; }
  virtual std::string GerarCabecalhoSoap();
  virtual std::string GerarVersaoDadosSoap();
  virtual std::string GerarUFSoap();
  virtual std::string GerarPrefixoArquivo();
  // Asked before the send loop sends the same request again (the
  // transmit-error hook asked for a retry): a service whose request must
  // not reach the authority twice finds out first what became of it, and
  // answers false to stop the retry.
  virtual bool PodeReenviar() { return true; }

  // The general settings' writer options (alert format, accents, blanks,
  // indentation) and the web-service line break; the positional writer's
  // form also takes the time-zone settings.
  void CopiarOpcoes(TGeradorOpcoes& Opcoes);
  void CopiarOpcoes(TBalcXmlWriterOptions& Opcoes);
  // "<Operação> não implementado para: " + the class name, as a failure.
  void NaoImplementado(const std::string& operacao);

  std::string FPSoapVersion;
  std::string FPSoapEnvelopeAtributtes;
  std::string FPHeaderElement;
  std::string FPBodyElement;
  std::string FPCabMsg;
  std::string FPDadosMsg;
  std::string FPEnvelopeSoap;
  std::string FPRetornoWS;
  std::string FPRetWS;
  std::string FPMsg;
  std::string FPURL;
  std::string FPVersaoServico;
  TConfiguracoes* FPConfiguracoes = nullptr;
  TBalcDFe* FPDFeOwner = nullptr;
  std::string FPArqEnv;
  std::string FPArqResp;
  std::string FPServico;
  std::string FPSoapAction;
  std::string FPMimeType;
  std::string FPAuthorizationHeader;
  bool FPValidateReturnCode = true;
};

}  // namespace fiscal
