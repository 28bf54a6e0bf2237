// TDadosCertificado: what the system knows of one certificate (serial,
// names, tax number, validity, kind, DER form), and TListaCertificados, a
// list of them (the certificates of a store). The company name and the tax
// number follow the subject, the certification authority the issuer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/services/ssl_types.h"
#include "platform/date_time.h"

namespace fiscal {

class TDadosCertificado {
 public:
  // Upper-case hexadecimal, most significant byte first.
  std::string NumeroSerie;
  // SHA-1 fingerprint, upper-case hexadecimal.
  std::string ThumbPrint;
  // Derived from the subject whenever it changes; a back-end fills the tax
  // number from the certificate's extensions when the subject yields none.
  std::string RazaoSocial;
  std::string CNPJ;
  // Derived from the issuer whenever it changes.
  std::string Certificadora;
  // Local date and time.
  platform::TDateTime DataVenc = 0;
  platform::TDateTime DataInicioValidade = 0;
  TSSLTipoCertificado Tipo = TSSLTipoCertificado::tpcDesconhecido;
  std::string DERBase64;

  // Distinguished names, attribute=value pairs separated by commas.
  const std::string& SubjectName() const { return subject_name_; }
  void SetSubjectName(std::string_view value);
  const std::string& IssuerName() const { return issuer_name_; }
  void SetIssuerName(std::string_view value);

  void Clear() { *this = TDadosCertificado(); }

 private:
  std::string subject_name_;
  std::string issuer_name_;
};

// The company name of a subject: after "CN=" up to the first ":", else
// the first ",", else the end.
std::string RazaoSocialDoSubject(std::string_view subject);
// The tax number of a subject: the digits of the 14 characters after the
// first ":" that follows "CN="; empty unless they are a valid CNPJ or CPF.
std::string CNPJDoSubject(std::string_view subject);
// The certification authority of an issuer: after "CN=" up to the first
// "RFB", else the first ",", else the end, trimmed.
std::string CertificadoraDoIssuer(std::string_view issuer);

class TListaCertificados {
 public:
  // Appends an empty item and returns it.
  TDadosCertificado& New();
  void Add(const TDadosCertificado& item) { itens_.push_back(item); }
  void Clear() { itens_.clear(); }
  std::size_t Count() const { return itens_.size(); }
  const TDadosCertificado& operator[](std::size_t i) const { return itens_[i]; }
  TDadosCertificado& operator[](std::size_t i) { return itens_[i]; }

 private:
  std::vector<TDadosCertificado> itens_;
};

}  // namespace fiscal
