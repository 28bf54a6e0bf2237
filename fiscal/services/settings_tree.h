// TConfiguracoes: the settings tree every fiscal component owns: general,
// web-service, certificate, file and technical-responsible parts, copied
// from another tree or written to and read from an INI file. Secrets go to
// the file encrypted (settings_secrets.h); a file holding them in an older
// clear or Base64 form is still read, and its secrets are rewritten in the
// encrypted form. TConfiguracoesNFe is the NF-e form.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/services/settings_certificates.h"
#include "fiscal/services/settings_files.h"
#include "fiscal/services/settings_general.h"
#include "fiscal/services/settings_web_services.h"
#include "platform/ini_file.h"

namespace fiscal {

class TBalcDFe;
class TDFeSSL;

// Technical responsible: CSRT id and code (the code is a secret).
class TRespTecConf {
 public:
  explicit TRespTecConf(TConfiguracoes& AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}
  TRespTecConf(const TRespTecConf&) = delete;
  TRespTecConf& operator=(const TRespTecConf&) = delete;

  void Assign(const TRespTecConf& DeRespTecConf);
  void GravarIni(platform::TBalcIniFile& AIni) const;
  void LerIni(const platform::TBalcIniFile& AIni);

  int IdCSRT = 0;
  std::string CSRT;

 private:
  TConfiguracoes& fpConfiguracoes;
};

class TConfiguracoes {
 public:
  // AOwner may be null: then nothing reaches a facade and the folders have
  // no program-folder defaults.
  explicit TConfiguracoes(TBalcDFe* AOwner);
  virtual ~TConfiguracoes();
  TConfiguracoes(const TConfiguracoes&) = delete;
  TConfiguracoes& operator=(const TConfiguracoes&) = delete;

  static std::unique_ptr<TConfiguracoes> CreateNomearSessao(TBalcDFe* AOwner,
                                                            std::string_view aSessaoIni);

  TBalcDFe* Owner() const { return owner_; }
  // The owner's facade; null without an owner.
  TDFeSSL* SSL() const;

  TGeralConf& Geral() { return *geral_; }
  const TGeralConf& Geral() const { return *geral_; }
  TWebServicesConf& WebServices() { return *web_services_; }
  const TWebServicesConf& WebServices() const { return *web_services_; }
  TCertificadosConf& Certificados() { return *certificados_; }
  const TCertificadosConf& Certificados() const { return *certificados_; }
  TArquivosConf& Arquivos() { return *arquivos_; }
  const TArquivosConf& Arquivos() const { return *arquivos_; }
  TRespTecConf& RespTec() { return *resp_tec_; }
  const TRespTecConf& RespTec() const { return *resp_tec_; }

  // INI section of the model's keys; when empty only "DFe" and "Proxy"
  // are written and read.
  std::string SessaoIni;
  // Key of the older scrambled passwords, still needed to read them.
  std::string ChaveCryptINI;
  // The key file of the settings' secrets, kept in the file's "DFe"
  // section; when empty the program's folder + "BalcDFe.key".
  std::string ArquivoChaveINI() const;
  void SetArquivoChaveINI(std::string_view value) { arquivo_chave_ini_ = value; }

  virtual void Assign(const TConfiguracoes& DeConfiguracoes);
  virtual void GravarIni(platform::TBalcIniFile& AIni) const;
  // Reads every part; when a secret was found in an older form, the
  // secrets are written back encrypted into AIni and, when AIni has a
  // file, the file is updated.
  virtual void LerIni(platform::TBalcIniFile& AIni);

  // The lines of the named file become the services table; a missing file
  // raises "Arquivo de Parâmetro não encontrado: " + the name.
  void LerParams(std::string_view NomeArqParams);

  // --- secrets, for the parts ---
  // The secret under section/key: decrypted when in the encrypted form;
  // otherwise `legado` reads the older form and the tree notes that the
  // file needs rewriting. A missing key gives `atual`.
  std::string LerSegredo(const platform::TBalcIniFile& AIni, std::string_view secao,
                         std::string_view chave, std::string_view atual,
                         const std::function<std::string(std::string_view)>& legado);
  void GravarSegredo(platform::TBalcIniFile& AIni, std::string_view secao, std::string_view chave,
                     std::string_view valor) const;

 protected:
  struct TCriadores {
    std::unique_ptr<TGeralConf> (*geral)(TConfiguracoes&);
    std::unique_ptr<TArquivosConf> (*arquivos)(TConfiguracoes&);
  };
  TConfiguracoes(TBalcDFe* AOwner, const TCriadores& criadores);

 private:
  TBalcDFe* owner_;
  std::unique_ptr<TGeralConf> geral_;
  std::unique_ptr<TWebServicesConf> web_services_;
  std::unique_ptr<TCertificadosConf> certificados_;
  std::unique_ptr<TArquivosConf> arquivos_;
  std::unique_ptr<TRespTecConf> resp_tec_;
  std::string arquivo_chave_ini_;
  bool segredo_legado_ = false;
};

class TConfiguracoesNFe : public TConfiguracoes {
 public:
  explicit TConfiguracoesNFe(TBalcDFe* AOwner);

  TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
  const TGeralConfNFe& Geral() const {
    return static_cast<const TGeralConfNFe&>(TConfiguracoes::Geral());
  }
  TArquivosConfNFe& Arquivos() {
    return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos());
  }
  const TArquivosConfNFe& Arquivos() const {
    return static_cast<const TArquivosConfNFe&>(TConfiguracoes::Arquivos());
  }
};

}  // namespace fiscal
