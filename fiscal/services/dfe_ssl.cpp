/*
 * Ties three replaceable back-ends (crypto, HTTP and XML signing) to one configuration and guards
 * their use. The certificate is loaded lazily: setting a new source or password unloads it, and a
 * later use loads it again under trava_certificado_. Methods holding that lock call others that
 * take it, so it has to be a lock the same thread may take again. Sends through Enviar are
 * serialised by a separate lock, trava_envio_, shared with the worker threads that EnviarPorThread
 * starts. Those workers keep using this facade, so its destructor waits for them before it takes
 * the rest down.
 */
#include "fiscal/services/dfe_ssl.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/dfe_http_backends.h"
#include "fiscal/services/dfe_openssl.h"
#include "fiscal/services/dfe_send_thread.h"
#include "fiscal/services/dfe_wincrypt.h"
#include "fiscal/services/dfe_xmlsign_libxml2.h"
#include "fiscal/services/settings_secrets.h"
#include "platform/base64.h"
#include "platform/secret_text.h"
#include "platform/tax_number_validator.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// An input stream over bytes held elsewhere, without copying them.
class TStreamDeBytes : public std::streambuf {
 public:
  explicit TStreamDeBytes(std::string_view bytes) {
    char* inicio = const_cast<char*>(bytes.data());
    setg(inicio, inicio, inicio + bytes.size());
  }

 protected:
  // Seeking must be provided because the default of std::streambuf fails, and TamanhoDoStream
  // relies on it. With 10 bytes, -3 from the end lands at 7; a target of 11 returns -1 and leaves
  // the position alone.
  pos_type seekoff(off_type deslocamento, std::ios_base::seekdir direcao,
                   std::ios_base::openmode) override {
    char* alvo = direcao == std::ios_base::beg   ? eback() + deslocamento
                 : direcao == std::ios_base::cur ? gptr() + deslocamento
                                                 : egptr() + deslocamento;
    if (alvo < eback() || alvo > egptr()) return pos_type(off_type(-1));
    setg(eback(), alvo, egptr());
    return pos_type(alvo - eback());
  }
  pos_type seekpos(pos_type posicao, std::ios_base::openmode modo) override {
    return seekoff(off_type(posicao), std::ios_base::beg, modo);
  }
};

// The last line gets its CRLF too: the list "a", "b" becomes six bytes, a CR LF b CR LF, and those
// are what gets hashed.
std::string TextoDaLista(const std::vector<std::string>& linhas) {
  std::string texto;
  for (const std::string& linha : linhas) texto += linha + "\r\n";
  return texto;
}

// The size of what remains of the stream from its start.
std::streamoff TamanhoDoStream(std::istream& stream) {
  // clear() comes first because a stream with its fail bit set would refuse the seek. Besides
  // measuring, this rewinds, so callers hash from the first byte wherever the stream stood; a
  // stream that cannot seek gives -1, which they report as empty.
  stream.clear();
  stream.seekg(0, std::ios::end);
  const std::streamoff tamanho = stream.tellg();
  stream.seekg(0);
  return tamanho;
}

}  // namespace

// Until the selectors are called, the base classes serve as back-ends. http_ is built by calling
// classe_http_, so that member must be declared ahead of it.
TDFeSSL::TDFeSSL()
    : trava_envio_(std::make_shared<std::mutex>()),
      classe_http_(&CriarClasseHttp<TDFeSSLHttpClass>),
      crypt_(std::make_unique<TDFeSSLCryptClass>(*this)),
      http_(classe_http_(*this)),
      xml_sign_(std::make_unique<TDFeSSLXmlSignClass>(*this)) {}

TDFeSSL::~TDFeSSL() {
  // Clearing the list joins the abandoned workers, which may take until their exchanges end. It
  // comes first because their back-ends were built on this facade and may still be using it.
  abandonados_.clear();
  platform::ApagarSegredo(senha_);
  crypt_->DescarregarCertificado();
}

// --- selectors ---

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib value) {
  // The comparison uses what CryptLibDisponivel returns, not what was asked, so a request resolved
  // to the current choice keeps the loaded certificate. A real change destroys the old back-end
  // together with the certificate it held.
  value = CryptLibDisponivel(value);
  const std::lock_guard trava(trava_certificado_);
  if (value == ssl_crypt_lib_) return;
  crypt_.reset();
  switch (value) {
    case TSSLCryptLib::cryOpenSSL: crypt_ = std::make_unique<TDFeOpenSSL>(*this); break;
    case TSSLCryptLib::cryWinCrypt: crypt_ = std::make_unique<TDFeWinCrypt>(*this); break;
    default: crypt_ = std::make_unique<TDFeSSLCryptClass>(*this); break;
  }
  ssl_crypt_lib_ = value;
}

TDFeSSLHttpClassRef TDFeSSL::ClasseHttp(TSSLHttpLib value) const {
  switch (value) {
    case TSSLHttpLib::httpWinINet:
    case TSSLHttpLib::httpWinHttp: return &CriarClasseHttp<TDFeHttpWinHttp>;
    case TSSLHttpLib::httpOpenSSL: return &CriarClasseHttp<TDFeHttpOpenSSL>;
    case TSSLHttpLib::httpIndy: return &CriarClasseHttp<TDFeHttpIndy>;
    case TSSLHttpLib::httpNone: break;
  }
  return &CriarClasseHttp<TDFeSSLHttpClass>;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib value) {
  value = HttpLibDisponivel(value);
  if (value == ssl_http_lib_) return;
  http_.reset();
  ssl_http_lib_ = value;
  // The factory is kept besides the instance because each worker thread builds a back-end of its
  // own from it.
  classe_http_ = ClasseHttp(value);
  http_ = classe_http_(*this);
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  if (value == ssl_xml_sign_lib_) return;
  // The refused choices throw before anything is assigned, so the current signer and its selector
  // stay in force.
  switch (value) {
    case TSSLXmlSignLib::xsXmlSec:
      throw EBalcDFeException(
          "Suporte a \"xsXmlSec\" foi desativado por compilação; este sistema assina com "
          "\"xsLibXml2\"");
    case TSSLXmlSignLib::xsMsXml:
      throw EBalcDFeException(
          "Suporte a \"xsMsXml\" foi desativado por compilação; este sistema assina com "
          "\"xsLibXml2\"");
    case TSSLXmlSignLib::xsMsXmlCapicom:
      throw EBalcDFeException(
          "Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS, e sem a diretiva de "
          "compilação; este sistema assina com \"xsLibXml2\"");
    case TSSLXmlSignLib::xsLibXml2:
      xml_sign_ = std::make_unique<TDFeSSLXmlSignLibXml2>(*this);
      break;
    case TSSLXmlSignLib::xsNone:
      xml_sign_ = std::make_unique<TDFeSSLXmlSignClass>(*this);
      break;
  }
  ssl_xml_sign_lib_ = value;
}

// --- certificate sources ---

void TDFeSSL::SetArquivoPFX(std::string_view value) {
  // An empty value just clears the path: the loaded certificate and the other sources stay as they
  // are. A new path wipes the PFX bytes of the previous source and unloads, so the old certificate
  // is not used any further.
  const std::lock_guard trava(trava_certificado_);
  if (value == arquivo_pfx_) return;
  arquivo_pfx_ = value;
  if (value.empty()) return;
  numero_serie_.clear();
  platform::ApagarSegredo(dados_pfx_);
  DescarregarCertificado();
}

void TDFeSSL::SetDadosPFX(std::string_view value) {
  const std::lock_guard trava(trava_certificado_);
  if (value == dados_pfx_) return;
  platform::ApagarSegredo(dados_pfx_);
  dados_pfx_ = value;
  if (value.empty()) return;
  arquivo_pfx_.clear();
  url_pfx_.clear();
  numero_serie_.clear();
  DescarregarCertificado();
}

void TDFeSSL::SetURLPFX(std::string_view value) {
  const std::lock_guard trava(trava_certificado_);
  if (value == url_pfx_) return;
  url_pfx_ = value;
  if (value.empty()) return;
  numero_serie_.clear();
  platform::ApagarSegredo(dados_pfx_);
  DescarregarCertificado();
}

void TDFeSSL::SetNumeroSerie(std::string_view value) {
  // Spaces go and letters become capitals before the comparison, so "0a 1b" and "0A1B" count as
  // the same serial and do not unload the certificate.
  std::string serie;
  for (char c : value)
    if (c != ' ') serie += c;
  serie = platform::Aparar(platform::MaiusculasASCII(serie));
  const std::lock_guard trava(trava_certificado_);
  if (serie == numero_serie_) return;
  numero_serie_ = serie;
  if (serie.empty()) return;
  arquivo_pfx_.clear();
  platform::ApagarSegredo(dados_pfx_);
  url_pfx_.clear();
  DescarregarCertificado();
}

std::string TDFeSSL::Senha() const {
  const std::lock_guard trava(trava_certificado_);
  // The password is held scrambled; running StrCrypt again with the same key gives the text back,
  // so senha_ and chave_senha_ must change together.
  return StrCrypt(senha_, chave_senha_);
}

void TDFeSSL::SetSenha(std::string_view value) {
  const std::lock_guard trava(trava_certificado_);
  // The new value is scrambled with the current key and compared in that form, so setting the same
  // password again keeps the certificate loaded. Before the first password there is no key, and
  // the comparison is skipped.
  if (!chave_senha_.empty()) {
    platform::TSegredo embaralhada(StrCrypt(value, chave_senha_));
    if (embaralhada.Texto() == senha_) return;
  }
  platform::ApagarSegredo(senha_);
  chave_senha_ = ChaveDeEmbaralharDoMomento();
  senha_ = StrCrypt(value, chave_senha_);
  DescarregarCertificado();
}

// --- certificate ---

void TDFeSSL::CarregarCertificado() {
  const std::lock_guard trava(trava_certificado_);
  crypt_->CarregarCertificado();
}

void TDFeSSL::CarregarCertificadoSeNecessario() {
  const std::lock_guard trava(trava_certificado_);
  if (!crypt_->CertificadoLido) crypt_->CarregarCertificado();
}

void TDFeSSL::DescarregarCertificado() {
  const std::lock_guard trava(trava_certificado_);
  crypt_->DescarregarCertificado();
}

platform::TCertContextPtr TDFeSSL::CertContextWinApi() {
  const std::lock_guard trava(trava_certificado_);
  // Loading and fetching happen under one hold of the lock, so no other thread can unload the
  // certificate between the two calls.
  CarregarCertificadoSeNecessario();
  return crypt_->CertContextWinApi();
}

namespace {

template <typename Campo>
auto LerDoCertificado(TDFeSSL& ssl, TDFeSSLCryptClass& crypt, Campo campo) {
  // The lock spans both the load and the read, and the field is returned by value, so the result
  // stays valid after another thread unloads the certificate. An empty serial number is taken as
  // the sign that nothing has been read yet.
  const std::lock_guard trava(ssl.TravaCertificado());
  if (crypt.DadosCertificado.NumeroSerie.empty()) ssl.CarregarCertificadoSeNecessario();
  return campo(crypt.DadosCertificado);
}

}  // namespace

std::string TDFeSSL::CertNumeroSerie() {
  return LerDoCertificado(*this, *crypt_, [](const TDadosCertificado& d) { return d.NumeroSerie; });
}
platform::TDateTime TDFeSSL::CertDataVenc() {
  return LerDoCertificado(*this, *crypt_, [](const TDadosCertificado& d) { return d.DataVenc; });
}
std::string TDFeSSL::CertCertificadora() {
  return LerDoCertificado(*this, *crypt_,
                          [](const TDadosCertificado& d) { return d.Certificadora; });
}
std::string TDFeSSL::CertIssuerName() {
  return LerDoCertificado(*this, *crypt_,
                          [](const TDadosCertificado& d) { return d.IssuerName(); });
}
std::string TDFeSSL::CertSubjectName() {
  return LerDoCertificado(*this, *crypt_,
                          [](const TDadosCertificado& d) { return d.SubjectName(); });
}
std::string TDFeSSL::CertRazaoSocial() {
  return LerDoCertificado(*this, *crypt_, [](const TDadosCertificado& d) { return d.RazaoSocial; });
}
std::string TDFeSSL::CertCNPJ() {
  return LerDoCertificado(*this, *crypt_, [](const TDadosCertificado& d) { return d.CNPJ; });
}
TSSLTipoCertificado TDFeSSL::CertTipo() {
  return LerDoCertificado(*this, *crypt_, [](const TDadosCertificado& d) { return d.Tipo; });
}

void TDFeSSL::LerCertificadosStore() {
  const std::lock_guard trava(trava_certificado_);
  crypt_->LerCertificadosStore();
}

std::string TDFeSSL::SelecionarCertificado() {
  const std::lock_guard trava(trava_certificado_);
  const std::string serie = crypt_->SelecionarCertificado();
  if (!serie.empty() && !crypt_->CertificadoLido) CarregarCertificado();
  return serie;
}

bool TDFeSSL::CarregarCertificadoPublico(std::string_view DadosX509Base64) {
  const std::lock_guard trava(trava_certificado_);
  DescarregarCertificado();
  if (DadosX509Base64.empty()) return false;
  return crypt_->CarregarCertificadoPublico(DadosX509Base64);
}

void TDFeSSL::ValidarCNPJCertificado(std::string_view CNPJDocumento) {
  const std::string documento = platform::SomenteNumeros(CNPJDocumento);
  // Numbers that do not have 14 digits, such as an 11-digit CPF, are let through without
  // comparison, on either side.
  if (documento.size() != 14) return;
  const std::string certificado = platform::SomenteNumeros(CertCNPJ());
  if (certificado.size() != 14) return;
  if (const std::string erro = platform::ErroCNPJ(documento); !erro.empty())
    throw EBalcDFeException("Erro CNPJ Documento: " + erro);
  // The first eight digits of a CNPJ identify the company and the next four the branch, so a
  // document of 12.345.678/0002 passes with a certificate of 12.345.678/0001.
  if (documento.substr(0, 8) != certificado.substr(0, 8))
    throw EBalcDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

// --- signing and validation ---

std::string TDFeSSL::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                             const std::string& infElement, const std::string& SignatureNode,
                             const std::string& SelectionNamespaces,
                             const std::string& IdSignature, const std::string& IdAttr,
                             const std::string& IdSignatureValue) {
  std::string declaracao;
  // Only a declaration naming UTF-8 within the first 50 characters is remembered. The search runs
  // on a lowercase copy but the cut is made from the original text, which keeps its case.
  const std::string inicio = platform::MinusculasASCII(std::string_view(ConteudoXML).substr(0, 50));
  if (const auto encoding = inicio.find("encoding");
      encoding != std::string::npos && inicio.find("utf-8", encoding) != std::string::npos) {
    const auto de = ConteudoXML.find("<?");
    // For a 38-character declaration at the very start, `de` is 0 and `ate` is 36; 36 + 2 - 0 = 38
    // takes in the closing mark.
    const auto ate = ConteudoXML.find("?>", de);
    if (de != std::string::npos && ate != std::string::npos)
      declaracao = ConteudoXML.substr(de, ate + 2 - de);
  }

  if (AntesDeAssinar) {
    // The hook works on a copy, and a copy that comes back changed is taken as the finished
    // result: the signer and the declaration step below are skipped. Unchanged text means the hook
    // left the signing to this method.
    std::string copia = ConteudoXML;
    AntesDeAssinar(copia, docElement, infElement, SignatureNode, SelectionNamespaces,
                   IdSignature);
    if (copia != ConteudoXML) return copia;
  }

  std::string assinado =
      xml_sign_->Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                         IdSignature, IdAttr, IdSignatureValue);
  if (!declaracao.empty()) {
    // The signer's output may lack the declaration or carry another. In the first case the
    // remembered text is put in front; in the second the differing one is replaced up to and
    // including its closing mark, fim + 2 characters.
    if (assinado.rfind("<?", 0) != 0) {
      assinado = declaracao + assinado;
    } else {
      const auto fim = assinado.find("?>");
      if (assinado.compare(0, fim + 2, declaracao) != 0) assinado.replace(0, fim + 2, declaracao);
    }
  }
  return assinado;
}

bool TDFeSSL::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                      std::string& MsgErro) {
  MsgErro.clear();
  if (ArqSchema.empty()) throw EBalcDFeException("Arquivo de Schema não especificado");
  // With the error_code overload, a path that cannot be examined counts as not found instead of
  // raising a filesystem error.
  std::error_code erro;
  if (!std::filesystem::exists(ArqSchema, erro))
    throw EBalcDFeException("Arquivo \r\n" + ArqSchema + "\r\nNão encontrado");
  return xml_sign_->Validar(ConteudoXML, ArqSchema, MsgErro);
}

bool TDFeSSL::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                  const std::string& infElement, const std::string& SignatureNode,
                                  const std::string& SelectionNamespaces,
                                  const std::string& IdSignature, const std::string& IdAttr) {
  MsgErro.clear();
  // The check puts the document's certificate in the place of the loaded
  // one for its duration.
  const std::lock_guard trava(trava_certificado_);
  return xml_sign_->VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode,
                                        SelectionNamespaces, IdSignature, IdAttr);
}

TResultadoAssinatura TDFeSSL::ConferirAssinatura(const std::string& ConteudoXML,
                                                 std::string& MsgErro,
                                                 const std::string& infElement) {
  MsgErro.clear();
  const std::lock_guard trava(trava_certificado_);
  return xml_sign_->ConferirAssinatura(ConteudoXML, MsgErro, infElement, {});
}

// --- digests ---

std::string TDFeSSL::SaidaHash(const std::string& bytes, TSSLHashOutput ModoSaida) const {
  // A 20-byte SHA-1 digest gives 40 characters in hexadecimal and 28 in Base64; binary output
  // returns the bytes untouched.
  switch (ModoSaida) {
    case TSSLHashOutput::outHexa: return platform::Hexadecimal(bytes);
    case TSSLHashOutput::outBase64: return platform::Aparar(platform::EncodeBase64(bytes));
    case TSSLHashOutput::outBinary: break;
  }
  return bytes;
}

std::string TDFeSSL::CalcHash(std::istream* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida,
                              bool Assina) {
  if (AStream == nullptr) throw EBalcDFeException("Stream inválido");
  if (TamanhoDoStream(*AStream) <= 0) throw EBalcDFeException("Stream vazio");
  std::string bytes;
  {
    const std::lock_guard trava(trava_certificado_);
    bytes = crypt_->CalcHash(*AStream, Digest, Assina);
  }
  return SaidaHash(bytes, ModoSaida);
}

std::string TDFeSSL::CalcHash(std::string_view BinaryString, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida, bool Assina) {
  TStreamDeBytes buffer(BinaryString);
  std::istream stream(&buffer);
  return CalcHash(&stream, Digest, ModoSaida, Assina);
}

std::string TDFeSSL::CalcHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida, bool Assina) {
  return CalcHash(std::string_view(TextoDaLista(AStringList)), Digest, ModoSaida, Assina);
}

std::string TDFeSSL::CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest,
                                     TSSLHashOutput ModoSaida, bool Assina) {
  // Binary mode keeps line ends as stored; a translated CR LF would change the digest.
  std::ifstream arquivo(NomeArquivo, std::ios::binary);
  if (!arquivo) throw EBalcDFeException("Arquivo: " + NomeArquivo + " não encontrado");
  return CalcHash(&arquivo, Digest, ModoSaida, Assina);
}

bool TDFeSSL::ValidarHash(std::istream* AStream, TSSLDgst Digest, std::string_view Hash,
                          bool Assinado) {
  if (AStream == nullptr) throw EBalcDFeException("Stream inválido");
  if (TamanhoDoStream(*AStream) <= 0) throw EBalcDFeException("Stream vazio");
  if (Hash.empty()) throw EBalcDFeException("Hash vazio");
  const std::lock_guard trava(trava_certificado_);
  return crypt_->ValidarHash(*AStream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(std::string_view SourceString, TSSLDgst Digest, std::string_view Hash,
                          bool Assinado) {
  TStreamDeBytes buffer(SourceString);
  std::istream stream(&buffer);
  return ValidarHash(&stream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                          std::string_view Hash, bool Assinado) {
  return ValidarHash(std::string_view(TextoDaLista(AStringList)), Digest, Hash, Assinado);
}

// --- HTTP ---

std::string TDFeSSL::Enviar(const std::string& ConteudoXML, const std::string& AURL,
                            const std::string& ASoapAction, const std::string& AMimeType,
                            const std::string& AAuthorizationHeader, bool AValidateReturnCode) {
  // Loading here makes a certificate that cannot be loaded fail on the caller's thread, before
  // anything is sent.
  if (UseCertificateHTTP) CarregarCertificadoSeNecessario();
  const std::string mime =
      AMimeType.empty() ? std::string("application/soap+xml; charset=utf-8") : AMimeType;
  // trava_envio_ is not taken on this path: the worker takes it itself and would otherwise wait
  // for a caller that is waiting for it.
  if (TimeOutPorThread) return EnviarPorThread(ConteudoXML, AURL, ASoapAction, mime);
  const std::lock_guard trava(*trava_envio_);
  return http_->Enviar(ConteudoXML, AURL, ASoapAction, mime, AAuthorizationHeader,
                       AValidateReturnCode);
}

std::string TDFeSSL::EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL,
                                     const std::string& ASoapAction, const std::string& AMimeType) {
  // Workers given up on earlier and finished since are let go.
  std::erase_if(abandonados_, [](const auto& t) { return t->Done(); });

  using Relogio = std::chrono::steady_clock;
  // TimeOut is in milliseconds and is cut to whole seconds: 1500 gives a deadline of 1 s. The
  // steady clock keeps the deadline true when the system time is changed. Time the worker spends
  // waiting for the send lock counts against it as well.
  const auto prazo = Relogio::now() + std::chrono::seconds(TimeOut / 1000);
  auto worker = std::make_unique<TDFeSendThread>(this, classe_http_, trava_envio_, ConteudoXML,
                                                 AURL, ASoapAction, AMimeType);
  while (!worker->Done()) {
    if (Relogio::now() > prazo) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string resposta = worker->Response();
  const std::string mensagem = worker->ExceptMessage();
  // Destroying a running worker here would join it and block the caller beyond the deadline, so an
  // unfinished one is aborted and parked in abandonados_, to be dropped by a later send or by the
  // destructor.
  if (!worker->Done()) {
    worker->Abort();
    abandonados_.push_back(std::move(worker));
  }
  // The worker passes on just the text of its exception, so whatever type was thrown there reaches
  // the caller as EBalcDFeException.
  if (!mensagem.empty()) throw EBalcDFeException("Erro na thread de envio: " + mensagem);
  if (resposta.empty())
    throw EBalcDFeExceptionTimeOut("Timeout - Não foi possível obter a resposta do servidor");
  return resposta;
}

void TDFeSSL::HTTPMethod(const std::string& AMethod, const std::string& AURL) {
  http_->HTTPMethod(AMethod, AURL);
}

std::string TDFeSSL::HTTPGet(const std::string& AURL) {
  http_->Clear();
  http_->HTTPMethod("GET", AURL);
  return http_->DataResp;
}

std::string TDFeSSL::HTTPPost(const std::string& ADataToSend, const std::string& AURL) {
  // Clear comes before DataReq is filled, so the body set here is the one HTTPMethod finds.
  http_->Clear();
  http_->DataReq = ADataToSend;
  http_->HTTPMethod("POST", AURL);
  return http_->DataResp;
}

}  // namespace fiscal
