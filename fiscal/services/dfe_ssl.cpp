#include "fiscal/services/dfe_ssl.h"

#include "fiscal/model/dfe_exception.h"
#include "fiscal/services/settings_secrets.h"
#include "platform/base64.h"
#include "platform/text_utils.h"

namespace fiscal {

std::string TDFeSSLCryptClass::CalcHash(std::string_view, TSSLDgst, bool) {
  throw EBalcDFeException("\"CalcHash\" não suportado em: " + ClassName());
}

TDFeSSL::TDFeSSL() : crypt_(std::make_unique<TDFeSSLCryptClass>(*this)) {}

TDFeSSL::~TDFeSSL() = default;

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib value) {
  value = CryptLibDisponivel(value);
  if (value == ssl_crypt_lib_) return;
  // The OpenSSL back-end takes this place once it exists; the new object
  // has no certificate loaded.
  crypt_ = std::make_unique<TDFeSSLCryptClass>(*this);
  ssl_crypt_lib_ = value;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib value) { ssl_http_lib_ = HttpLibDisponivel(value); }

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  ssl_xml_sign_lib_ = XmlSignLibDisponivel(value);
}

void TDFeSSL::SetArquivoPFX(std::string_view value) {
  if (value == arquivo_pfx_) return;
  arquivo_pfx_ = value;
  if (value.empty()) return;
  numero_serie_.clear();
  dados_pfx_.clear();
  DescarregarCertificado();
}

void TDFeSSL::SetDadosPFX(std::string_view value) {
  if (value == dados_pfx_) return;
  dados_pfx_ = value;
  if (value.empty()) return;
  arquivo_pfx_.clear();
  url_pfx_.clear();
  numero_serie_.clear();
  DescarregarCertificado();
}

void TDFeSSL::SetURLPFX(std::string_view value) {
  if (value == url_pfx_) return;
  url_pfx_ = value;
  if (value.empty()) return;
  numero_serie_.clear();
  dados_pfx_.clear();
  DescarregarCertificado();
}

void TDFeSSL::SetNumeroSerie(std::string_view value) {
  std::string serie;
  for (char c : value)
    if (c != ' ') serie += c;
  serie = platform::Aparar(platform::MaiusculasASCII(serie));
  if (serie == numero_serie_) return;
  numero_serie_ = serie;
  if (serie.empty()) return;
  arquivo_pfx_.clear();
  dados_pfx_.clear();
  url_pfx_.clear();
  DescarregarCertificado();
}

std::string TDFeSSL::Senha() const { return StrCrypt(senha_, chave_senha_); }

void TDFeSSL::SetSenha(std::string_view value) {
  if (!chave_senha_.empty() && StrCrypt(value, chave_senha_) == senha_) return;
  chave_senha_ = ChaveDeEmbaralharDoMomento();
  senha_ = StrCrypt(value, chave_senha_);
  DescarregarCertificado();
}

std::string TDFeSSL::CalcHash(std::string_view AData, TSSLDgst Digest, TSSLHashOutput ModoSaida,
                              bool Assina) {
  const std::string bytes = crypt_->CalcHash(AData, Digest, Assina);
  switch (ModoSaida) {
    case TSSLHashOutput::outHexa: return platform::Hexadecimal(bytes);
    case TSSLHashOutput::outBase64: return platform::EncodeBase64(bytes);
    case TSSLHashOutput::outBinary: break;
  }
  return bytes;
}

}  // namespace fiscal
