#include "fiscal/services/certificate_data.h"

#include "platform/tax_number_validator.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// The name's text after "CN=" up to the first `marca`, else the first ",",
// else the end; empty without "CN=".
std::string_view NomeComum(std::string_view nome, std::string_view marca) {
  const auto cn = nome.find("CN=");
  if (cn == std::string_view::npos) return {};
  const std::string_view resto = nome.substr(cn + 3);
  auto fim = resto.find(marca);
  if (fim == std::string_view::npos) fim = resto.find(',');
  return resto.substr(0, fim);
}

}  // namespace

std::string RazaoSocialDoSubject(std::string_view subject) {
  return std::string(NomeComum(subject, ":"));
}

std::string CNPJDoSubject(std::string_view subject) {
  const auto cn = subject.find("CN=");
  if (cn == std::string_view::npos) return {};
  const auto dois_pontos = subject.find(':', cn + 3);
  if (dois_pontos == std::string_view::npos) return {};
  const std::string numero = platform::SomenteNumeros(subject.substr(dois_pontos + 1, 14));
  if (platform::ErroCNPJ(numero).empty() || platform::ErroCPF(numero).empty()) return numero;
  return {};
}

std::string CertificadoraDoIssuer(std::string_view issuer) {
  return platform::Aparar(NomeComum(issuer, "RFB"));
}

void TDadosCertificado::SetSubjectName(std::string_view value) {
  subject_name_ = value;
  RazaoSocial = RazaoSocialDoSubject(value);
  CNPJ = CNPJDoSubject(value);
}

void TDadosCertificado::SetIssuerName(std::string_view value) {
  issuer_name_ = value;
  Certificadora = CertificadoraDoIssuer(value);
}

TDadosCertificado& TListaCertificados::New() { return itens_.emplace_back(); }

}  // namespace fiscal
