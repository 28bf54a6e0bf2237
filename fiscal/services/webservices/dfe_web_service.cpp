/*
 * Runs a web service call as a chain of overridable steps that hand their data on through the FP
 * fields: FPDadosMsg is wrapped into FPEnvelopeSoap, the raw answer lands in FPRetornoWS and the
 * part cut out of it in FPRetWS. Executar fixes the order, and InicializarServico must come first
 * because the later steps use the address, service and action it sets. The base steps for address,
 * action, message and answer only raise a failure, so a concrete service has to supply them.
 * Logging and saving do nothing without an owner, while signing and sending require one.
 */
#include "fiscal/services/webservices/dfe_web_service.h"

#include <cctype>
#include <cstdio>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/xmlkit/tag_writer_options.h"
#include "fiscal/model/xmlkit/xml_writer_base.h"
#include "fiscal/services/balc_dfe.h"
#include "fiscal/services/xml_utf8_text.h"
#include "platform/date_time.h"
#include "platform/text_utils.h"
#include "platform/time_zone.h"

namespace fiscal {

namespace {

// The cast matters: isalnum is undefined for a negative char, which a byte of an accented letter
// can be. The colon is left out because the callers treat it as the prefix separator.
bool LetraDeNome(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
}

bool IgualSemCaixa(std::string_view a, std::string_view b) {
  return platform::MaiusculasASCII(a) == platform::MaiusculasASCII(b);
}

// The first start tag of `nome` (with a prefix when `com_prefixo`): the
// position after its '>' and whether it closes itself ("<x/>").
bool AcharInicio(std::string_view texto, std::string_view nome, bool com_prefixo,
                 std::size_t& conteudo, bool& vazio) {
  for (std::size_t i = texto.find('<'); i != std::string_view::npos; i = texto.find('<', i + 1)) {
    std::size_t p = i + 1;
    // End tags, declarations and comment openings are not start tags; the scan goes on at the next
    // "<".
    if (p < texto.size() && (texto[p] == '/' || texto[p] == '?' || texto[p] == '!')) continue;
    std::size_t fim_nome = p;
    while (fim_nome < texto.size() && (LetraDeNome(texto[fim_nome]) || texto[fim_nome] == ':'))
      ++fim_nome;
    std::string_view nome_tag = texto.substr(p, fim_nome - p);
    const auto dois_pontos = nome_tag.rfind(':');
    if (com_prefixo) {
      // Each pass takes one kind of name. With com_prefixo, "soap:nfeResultMsg" is compared as
      // "nfeResultMsg" and a name without a colon is passed over; without it, a name with a colon
      // is passed over.
      if (dois_pontos == std::string_view::npos || dois_pontos == 0) continue;
      nome_tag = nome_tag.substr(dois_pontos + 1);
    } else if (dois_pontos != std::string_view::npos) {
      continue;
    }
    if (!IgualSemCaixa(nome_tag, nome)) continue;
    if (fim_nome >= texto.size() || (texto[fim_nome] != '>' && texto[fim_nome] != ' ' &&
                                     texto[fim_nome] != '\t' && texto[fim_nome] != '\r' &&
                                     texto[fim_nome] != '\n' && texto[fim_nome] != '/'))
      continue;
    const auto maior = texto.find('>', fim_nome);
    // With no ">" left in the rest of the text, no later tag could be complete either, so the
    // search ends.
    if (maior == std::string_view::npos) return false;
    conteudo = maior + 1;
    vazio = texto[maior - 1] == '/';
    return true;
  }
  return false;
}

// The position of the end tag that closes the element whose content starts
// at `conteudo` (same local name, any prefix, any case).
std::size_t AcharFim(std::string_view texto, std::string_view nome, std::size_t conteudo) {
  // Depth counting keeps a nested element of the same name from ending the search early. For name
  // "a" and content "<a>1</a>2</a>" the depth goes 1, 2, 1, 0 and the last end tag is returned.
  int profundidade = 1;
  for (std::size_t i = texto.find('<', conteudo); i != std::string_view::npos;
       i = texto.find('<', i + 1)) {
    const bool fecha = i + 1 < texto.size() && texto[i + 1] == '/';
    std::size_t p = i + (fecha ? 2 : 1);
    std::size_t fim_nome = p;
    while (fim_nome < texto.size() && (LetraDeNome(texto[fim_nome]) || texto[fim_nome] == ':'))
      ++fim_nome;
    std::string_view nome_tag = texto.substr(p, fim_nome - p);
    if (const auto dp = nome_tag.rfind(':'); dp != std::string_view::npos)
      nome_tag = nome_tag.substr(dp + 1);
    if (!IgualSemCaixa(nome_tag, nome)) continue;
    if (fecha) {
      if (--profundidade == 0) return i;
    } else {
      const auto maior = texto.find('>', fim_nome);
      // A nested element that closes itself has no end tag to come, so it must not raise the
      // depth.
      if (maior != std::string_view::npos && texto[maior - 1] != '/') ++profundidade;
    }
  }
  return std::string_view::npos;
}

}  // namespace

TDFeWebService::TDFeWebService(TBalcDFe* AOwner) : FPDFeOwner(AOwner) {
  // Without an owner FPConfiguracoes stays null, so the steps that read settings, such as
  // GerarUFSoap and EnviarDados, need an owner.
  if (AOwner != nullptr) FPConfiguracoes = &AOwner->Configuracoes();
  // This text is used as the namespace prefix of the envelope tags, so it has to match the
  // "xmlns:soap12" declared in FPSoapEnvelopeAtributtes. Change both together.
  FPSoapVersion = "soap12";
  FPHeaderElement = "nfeCabecMsg";
  FPBodyElement = "nfeDadosMsg";
  FPSoapEnvelopeAtributtes =
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";
  FPValidateReturnCode = true;
}

// The envelope, address, service and action are not emptied here; they keep the last call's values
// until their own steps set them again.
void TDFeWebService::Clear() {
  FPDadosMsg.clear();
  FPRetornoWS.clear();
  FPRetWS.clear();
  FPMsg.clear();
}

std::string TDFeWebService::ExtrairResultado(std::string_view RetornoWS,
                                             std::initializer_list<std::string_view> Nomes,
                                             bool aparar) {
  // Each name is tried without and then with a prefix before the next name is looked at, so a
  // prefixed match of the first name wins over an unprefixed match of the second.
  for (std::string_view nome : Nomes) {
    for (bool com_prefixo : {false, true}) {
      std::size_t conteudo = 0;
      bool vazio = false;
      if (!AcharInicio(RetornoWS, nome, com_prefixo, conteudo, vazio)) continue;
      // An element such as "<x/>" counts as found with empty content, and the remaining names are
      // not tried.
      if (vazio) return {};
      const std::size_t fim = AcharFim(RetornoWS, nome, conteudo);
      // A start tag without its end tag is not accepted as a result; the search moves on to the
      // next form or name.
      if (fim == std::string_view::npos) continue;
      const std::string_view achado = RetornoWS.substr(conteudo, fim - conteudo);
      return aparar ? platform::Aparar(achado) : std::string(achado);
    }
  }
  return {};
}

bool TDFeWebService::Executar() {
  FazerLog("Inicio " + ClassName(), false);
  // This stands before the guard and the try block, so a failure here leaves at once, without
  // FinalizarServico and without the "ERRO: " log entry.
  InicializarServico();

  // FinalizarServico runs at the end of every call that passed the
  // initialisation, whatever happens after it.
  struct TFinalizar {
    TDFeWebService& ws;
    // An exception leaving a destructor would end the program, so failures of the clean-up are
    // dropped and the result or exception of the call itself goes through.
    ~TFinalizar() {
      try {
        ws.FinalizarServico();
      } catch (...) {
      }
    }
  } finalizar{*this};

  bool resultado = false;
  // Failures in these three steps still trigger FinalizarServico, but they lie outside the try
  // block and reach the caller unchanged.
  DefinirDadosMsg();
  DefinirEnvelopeSoap();
  SalvarEnvio();
  try {
    EnviarDados();
    // Runs whether TratarResposta returns or throws, so an answer that could not be read is still
    // logged and saved. It does not run when EnviarDados itself throws.
    auto concluir = [this] {
      FazerLog(GerarMsgLog(), true);
      SalvarResposta();
    };
    try {
      resultado = TratarResposta();
      if (FPDFeOwner != nullptr && FPDFeOwner->OnTransmitted)
        FPDFeOwner->OnTransmitted(FPEnvelopeSoap, FPDFeOwner->SSL().HTTPResultCode());
    } catch (...) {
      concluir();
      throw;
    }
    concluir();
  } catch (const EBalcDFeException& e) {
    // The owner's log can mark the failure as handled. Executar then returns normally with the
    // value resultado had: false if TratarResposta did not finish, otherwise what it returned.
    bool tratado = false;
    if (FPDFeOwner != nullptr) FPDFeOwner->FazerLog(std::string("ERRO: ") + e.what(), tratado);
    if (!tratado) throw;
  } catch (const std::exception& e) {
    // Other exceptions are passed on with the service's own text from GerarMsgErro, and the cause
    // goes along as the second argument.
    resultado = false;
    GerarException(GerarMsgErro(e), &e);
  }
  return resultado;
}

void TDFeWebService::FazerLog(const std::string& Msg, bool /*Exibir*/) {
  // A service that keeps the base GerarMsgLog, which returns an empty text, gets no closing log
  // entry.
  if (Msg.empty() || FPDFeOwner == nullptr) return;
  // Without a screen, a message to show is logged like any other.
  bool tratado = false;
  FPDFeOwner->FazerLog(Msg, tratado);
}

void TDFeWebService::GerarException(const std::string& Msg, const std::exception* E) {
  if (FPDFeOwner != nullptr) {
    FPDFeOwner->GerarException(Msg, E);
    return;
  }
  std::string texto = Msg;
  // Message and cause are joined by a line break; with an empty message the cause stands alone.
  if (E != nullptr) texto = texto.empty() ? E->what() : texto + "\r\n" + E->what();
  throw EBalcDFeException(texto);
}

void TDFeWebService::NaoImplementado(const std::string& operacao) {
  GerarException(operacao + " não implementado para: " + ClassName());
}

void TDFeWebService::InicializarServico() {
  // Clear comes first because an override may set per-call values there, such as the file name
  // parts and the body element. DefinirServicoEAction follows DefinirURL and may replace a service
  // and action that the address lookup filled in.
  Clear();
  DefinirURL();
  if (FPURL.empty()) GerarException("URL não definida para: " + ClassName());
  DefinirServicoEAction();
  if (FPServico.empty()) GerarException("Servico não definido para: " + ClassName());
  if (FPSoapAction.empty()) GerarException("SoapAction não definido para: " + ClassName());
  // "*" is how a service says that it sends no action. It passes the check above, which catches an
  // action that was never set, and is emptied only afterwards.
  if (FPSoapAction == "*") FPSoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction() { NaoImplementado("DefinirServicoEAction"); }
void TDFeWebService::DefinirURL() { NaoImplementado("DefinirURL"); }
void TDFeWebService::DefinirDadosMsg() { NaoImplementado("DefinirDadosMsg"); }

bool TDFeWebService::TratarResposta() {
  NaoImplementado("TratarResposta");
  // Reached only if GerarException returns instead of throwing.
  return false;
}

std::string TDFeWebService::GerarVersaoDadosSoap() {
  NaoImplementado("GerarVersaoDadosSoap");
  return {};
}

void TDFeWebService::DefinirEnvelopeSoap() {
  const std::string& p = FPSoapVersion;
  std::string texto = "<" + p + ":Envelope " + FPSoapEnvelopeAtributtes + ">";
  // An empty FPHeaderElement drops the whole header and also skips GerarCabecalhoSoap. A service
  // without a header therefore need not override GerarVersaoDadosSoap, whose base version raises a
  // failure.
  if (!FPHeaderElement.empty()) {
    texto += "<" + p + ":Header>";
    texto += "<" + FPHeaderElement + " xmlns=\"" + FPServico + "\">";
    texto += GerarCabecalhoSoap();
    texto += "</" + FPHeaderElement + ">";
    texto += "</" + p + ":Header>";
  }
  texto += "<" + p + ":Body>";
  texto += "<" + FPBodyElement + " xmlns=\"" + FPServico + "\">";
  // The message is inserted as it is, so it must be well-formed and carry no XML declaration,
  // which is allowed only at the start of a document.
  texto += FPDadosMsg;
  texto += "</" + FPBodyElement + ">";
  texto += "</" + p + ":Body>";
  texto += "</" + p + ":Envelope>";
  FPEnvelopeSoap = texto;
}

std::string TDFeWebService::GerarCabecalhoSoap() { return GerarUFSoap() + GerarVersaoDadosSoap(); }

std::string TDFeWebService::GerarUFSoap() {
  return "<cUF>" + std::to_string(FPConfiguracoes->WebServices().UFCodigo()) + "</cUF>";
}

// Request and answer each ask for their own prefix, so the files of one call can differ by the
// seconds the call took.
std::string TDFeWebService::GerarPrefixoArquivo() {
  const platform::DateTimeParts p = platform::DecodeDateTime(platform::Now());
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d%02d%02d%02d%02d%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return texto;
}

std::string TDFeWebService::GetUrlWsd() {
  return (FPDFeOwner != nullptr ? FPDFeOwner->GetNameSpaceURI() : std::string()) + "/wsdl/";
}

void TDFeWebService::AssinarXML(const std::string& ConteudoXML, const std::string& docElement,
                                const std::string& infElement, const std::string& MsgErro,
                                const std::string& SignatureNode,
                                const std::string& SelectionNamespaces,
                                const std::string& IdSignature) {
  try {
    // The signed text goes straight into FPDadosMsg. If signing fails, the field keeps its former
    // value and the cause is added below MsgErro.
    FPDadosMsg = FPDFeOwner->SSL().Assinar(ConteudoXML, docElement, infElement, SignatureNode,
                                           SelectionNamespaces, IdSignature);
  } catch (const std::exception& e) {
    GerarException(MsgErro.empty() ? std::string(e.what()) : MsgErro + "\r\n" + e.what());
  }
}

void TDFeWebService::SalvarEnvio() {
  // An empty FPArqEnv turns saving off for the service. Otherwise the general setting saves the
  // bare message and the web-service setting the envelope. With "con-dist-dfe" the names are
  // "20240305140709-con-dist-dfe.xml" and "20240305140709-con-dist-dfe-soap.xml".
  if (FPArqEnv.empty() || FPDFeOwner == nullptr) return;
  const std::string prefixo = GerarPrefixoArquivo();
  if (FPConfiguracoes->Geral().Salvar) {
    const bool assinado =
        platform::MinusculasASCII(FPDadosMsg).find("<signature") != std::string::npos;
    FPDFeOwner->Gravar(prefixo + "-" + FPArqEnv + ".xml", FPDadosMsg, {}, assinado);
  }
  if (FPConfiguracoes->WebServices().Salvar)
    FPDFeOwner->Gravar(prefixo + "-" + FPArqEnv + "-soap.xml", FPEnvelopeSoap, {}, false);
}

void TDFeWebService::SalvarResposta() {
  // FPRetWS can still be empty here, because this step also runs after a failed TratarResposta.
  if (FPArqResp.empty() || FPDFeOwner == nullptr) return;
  const std::string prefixo = GerarPrefixoArquivo();
  if (FPConfiguracoes->Geral().Salvar)
    FPDFeOwner->Gravar(prefixo + "-" + FPArqResp + ".xml", FPRetWS, {}, true);
  if (FPConfiguracoes->WebServices().Salvar)
    FPDFeOwner->Gravar(prefixo + "-" + FPArqResp + "-soap.xml", FPRetornoWS, {}, true);
}

// Meant to be called after FPRetWS has been extracted. The raw answer is added to the failure
// text, so that an error page or SOAP fault sent in place of the result can be seen.
void TDFeWebService::VerificarSemResposta() {
  if (!FPRetWS.empty()) return;
  std::string texto = "Erro ao obter resposta do webservice.";
  if (!FPRetornoWS.empty()) texto += "\r\n" + FPRetornoWS;
  throw EBalcDFeException(texto);
}

void TDFeWebService::EnviarDados() {
  FPRetWS.clear();
  FPRetornoWS.clear();
  TDFeSSL& ssl = FPDFeOwner->SSL();

  const TCertificadosConf& cert = FPConfiguracoes->Certificados();
  // The expiry date is checked only when a certificate is configured by serial number, content or
  // file and the setting asks for it. An expired one stops the call before anything is sent.
  if ((!cert.NumeroSerie().empty() || !cert.DadosPFX().empty() || !cert.ArquivoPFX().empty()) &&
      cert.VerificarValidade) {
    const platform::TDateTime vencimento = ssl.CertDataVenc();
    if (platform::Now() > vencimento) {
      const platform::DateTimeParts p = platform::DecodeDateTime(vencimento);
      char data[16];
      std::snprintf(data, sizeof data, "%02d/%02d/%04d", p.day, p.month, p.year);
      throw EBalcDFeException(std::string("Data de Validade do Certificado já expirou: ") + data);
    }
  }

  // An empty MIME type counts as XML. An envelope holding a signature is not converted, because
  // changing signed content would make the signature fail to verify.
  const std::string mime = platform::MinusculasASCII(FPMimeType);
  if ((mime.empty() || mime.find("xml") != std::string::npos) && !FPEnvelopeSoap.empty() &&
      platform::MinusculasASCII(FPEnvelopeSoap).find("<signature") == std::string::npos)
    FPEnvelopeSoap = ConverteXMLtoUTF8(FPEnvelopeSoap);

  bool retentar = false;
  // The loop sets no limit on attempts; the OnTransmitError hook ends it by leaving retentar
  // false. Both answer texts are emptied on each pass, so nothing of a failed attempt stays for
  // the next.
  do {
    retentar = false;
    bool tratado = false;
    FPRetWS.clear();
    FPRetornoWS.clear();
    int http_result = 0;
    int internal_error = 0;
    try {
      // An OnTransmit hook replaces the built-in sending entirely. It fills in the answer and both
      // codes, and only a non-zero internal_error counts as a failure, whatever http_result says.
      if (FPDFeOwner->OnTransmit) {
        FPDFeOwner->OnTransmit(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, FPRetornoWS,
                               http_result, internal_error);
        if (internal_error != 0) throw EBalcDFeException("Erro ao Transmitir");
      } else {
        try {
          FPRetornoWS = ssl.Enviar(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType,
                                   FPAuthorizationHeader, FPValidateReturnCode);
        } catch (...) {
          // The codes are copied before the exception goes on, because the outer handler passes
          // them to the OnTransmitError hook.
          http_result = ssl.HTTPResultCode();
          internal_error = ssl.InternalErrorCode();
          throw;
        }
        http_result = ssl.HTTPResultCode();
        internal_error = ssl.InternalErrorCode();
      }
    } catch (const std::exception&) {
      if (FPDFeOwner->OnTransmitError)
        FPDFeOwner->OnTransmitError(http_result, internal_error, FPURL, FPEnvelopeSoap,
                                    FPSoapAction, retentar, tratado);
      // The socket's time-out code.
      if (internal_error == 10060) throw EBalcDFeExceptionTimeOut("Connection Time Out");
      // A time-out does not get this far: it is raised above even if the hook asked for a retry or
      // marked the failure as handled.
      if (retentar) {
        // A request that may have reached the authority is not sent
        // again before its outcome is known.
        bool pode = false;
        try {
          pode = PodeReenviar();
        } catch (const std::exception&) {
        }
        // Rethrows the transmission failure, not one raised by PodeReenviar; a check that fails
        // counts as a refusal.
        if (!pode) throw;
      } else if (!tratado) {
        throw;
      }
      // The hook handled the failure without a retry, so the loop ends with an empty answer and
      // Executar still goes on to TratarResposta.
      if (!retentar) FPRetornoWS.clear();
    }
  } while (retentar);
}

void TDFeWebService::CopiarOpcoes(TGeradorOpcoes& Opcoes) {
  const TGeralConf& geral = FPConfiguracoes->Geral();
  Opcoes.FormatoAlerta = geral.FormatoAlerta();
  Opcoes.RetirarAcentos = geral.RetirarAcentos;
  Opcoes.RetirarEspacos = geral.RetirarEspacos;
  Opcoes.IdentarXML = geral.IdentarXML;
  Opcoes.QuebraLinha = FPConfiguracoes->WebServices().QuebradeLinha;
  // This writes to the platform's default rather than to Opcoes, so it stays in effect after the
  // call.
  platform::TimeZoneConfPadrao() = FPConfiguracoes->WebServices().TimeZoneConf;
}

void TDFeWebService::CopiarOpcoes(TBalcXmlWriterOptions& Opcoes) {
  const TGeralConf& geral = FPConfiguracoes->Geral();
  Opcoes.FormatoAlerta = geral.FormatoAlerta();
  Opcoes.RetirarAcentos = geral.RetirarAcentos;
  Opcoes.RetirarEspacos = geral.RetirarEspacos;
  Opcoes.IdentarXML = geral.IdentarXML;
  Opcoes.QuebraLinha = FPConfiguracoes->WebServices().QuebradeLinha;
}

}  // namespace fiscal
