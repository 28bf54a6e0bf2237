// Certificate part of the fiscal settings: where the certificate comes
// from (PFX file, PFX bytes, PFX address or a store serial number), its
// password, the folder that is the system store on this system and whether
// its validity is checked. Every value reaches the facade when it changes.
#pragma once

#include <string>
#include <string_view>

#include "platform/ini_file.h"

namespace fiscal {

class TConfiguracoes;

class TCertificadosConf {
 public:
  explicit TCertificadosConf(TConfiguracoes& AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}
  ~TCertificadosConf();
  TCertificadosConf(const TCertificadosConf&) = delete;
  TCertificadosConf& operator=(const TCertificadosConf&) = delete;

  void Assign(const TCertificadosConf& DeCertificadosConf);
  void GravarIni(platform::TBalcIniFile& AIni) const;
  void LerIni(const platform::TBalcIniFile& AIni);

  const std::string& URLPFX() const { return url_pfx_; }
  void SetURLPFX(std::string_view value);
  const std::string& ArquivoPFX() const { return arquivo_pfx_; }
  void SetArquivoPFX(std::string_view value);
  const std::string& DadosPFX() const { return dados_pfx_; }
  void SetDadosPFX(std::string_view value);
  // Blanks removed, upper-cased and trimmed.
  const std::string& NumeroSerie() const { return numero_serie_; }
  void SetNumeroSerie(std::string_view value);
  // Held scrambled with a key that changes on every change; written to the
  // settings file only in encrypted form.
  std::string Senha() const;
  void SetSenha(std::string_view value);

  // The folder of PFX files where serial numbers are looked up (the
  // system store); empty: the store's default folder.
  const std::string& PastaStore() const { return pasta_store_; }
  void SetPastaStore(std::string_view value);

  bool VerificarValidade = true;

 private:
  TConfiguracoes& fpConfiguracoes;
  std::string url_pfx_;
  std::string arquivo_pfx_;
  std::string dados_pfx_;
  std::string numero_serie_;
  std::string pasta_store_;
  std::string senha_;
  std::string chave_senha_;
};

}  // namespace fiscal
