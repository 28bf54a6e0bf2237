/*
 * Holds the certificate settings and hands changes made through its setters to the SSL facade,
 * when the settings tree has one. Assign and LerIni use those same setters, so copied or loaded
 * values take the same path. The password is kept scrambled beside its key, and Senha unscrambles
 * it on demand.
 */
#include "fiscal/services/settings_certificates.h"

#include "fiscal/services/dfe_ssl.h"
#include "fiscal/services/settings_secrets.h"
#include "fiscal/services/settings_tree.h"
#include "platform/base64.h"
#include "platform/secret_text.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr char kSecaoDFe[] = "DFe";

}  // namespace

// Wipes the scrambled password before the string releases its memory.
TCertificadosConf::~TCertificadosConf() { platform::ApagarSegredo(senha_); }

void TCertificadosConf::SetURLPFX(std::string_view value) {
  // An unchanged value stops here, so the facade is not told again; without a facade the value is
  // only stored.
  if (value == url_pfx_) return;
  url_pfx_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->SetURLPFX(value);
}

void TCertificadosConf::SetArquivoPFX(std::string_view value) {
  if (value == arquivo_pfx_) return;
  arquivo_pfx_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->SetArquivoPFX(value);
}

void TCertificadosConf::SetDadosPFX(std::string_view value) {
  if (value == dados_pfx_) return;
  dados_pfx_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->SetDadosPFX(value);
}

void TCertificadosConf::SetNumeroSerie(std::string_view value) {
  if (value == numero_serie_) return;
  std::string serie;
  for (char c : value)
    if (c != ' ') serie += c;
  // "0a 1b" is stored and handed on as "0A1B". The test at the top compares the raw text, so the
  // spaced form runs through again with the same result.
  numero_serie_ = platform::Aparar(platform::MaiusculasASCII(serie));
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->SetNumeroSerie(numero_serie_);
}

void TCertificadosConf::SetPastaStore(std::string_view value) {
  pasta_store_ = value;
  // Set on each call, with no test for an unchanged value.
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->PastaStore = pasta_store_;
}

// StrCrypt with the same key undoes itself, so this returns the plain password.
std::string TCertificadosConf::Senha() const { return StrCrypt(senha_, chave_senha_); }

void TCertificadosConf::SetSenha(std::string_view value) {
  // An empty key means no password has been set yet, so even an empty first password gets a key
  // and reaches the facade.
  if (!chave_senha_.empty() && StrCrypt(value, chave_senha_) == senha_) return;
  // The old bytes are wiped first, since the assignment below may leave them behind in a released
  // buffer.
  platform::ApagarSegredo(senha_);
  chave_senha_ = ChaveDeEmbaralharDoMomento();
  senha_ = StrCrypt(value, chave_senha_);
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->SetSenha(value);
}

void TCertificadosConf::Assign(const TCertificadosConf& De) {
  SetDadosPFX(De.DadosPFX());
  // Passes through plain text because each object scrambles with its own key.
  SetSenha(De.Senha());
  SetNumeroSerie(De.NumeroSerie());
  SetArquivoPFX(De.ArquivoPFX());
  SetURLPFX(De.URLPFX());
  SetPastaStore(De.PastaStore());
  VerificarValidade = De.VerificarValidade;
}

void TCertificadosConf::GravarIni(platform::TBalcIniFile& AIni) const {
  AIni.WriteString(kSecaoDFe, "URLPFX", URLPFX());
  AIni.WriteString(kSecaoDFe, "ArquivoPFX", ArquivoPFX());
  // PFX data is binary, so Base64 keeps it on one INI line.
  AIni.WriteString(kSecaoDFe, "DadosPFX", platform::EncodeBase64(DadosPFX()));
  AIni.WriteString(kSecaoDFe, "NumeroSerie", NumeroSerie());
  fpConfiguracoes.GravarSegredo(AIni, kSecaoDFe, "Senha", Senha());
  AIni.WriteString(kSecaoDFe, "PastaStore", PastaStore());
  AIni.WriteBool(kSecaoDFe, "VerificarValidade", VerificarValidade);
}

void TCertificadosConf::LerIni(const platform::TBalcIniFile& AIni) {
  SetURLPFX(AIni.ReadString(kSecaoDFe, "URLPFX", URLPFX()));
  SetArquivoPFX(AIni.ReadString(kSecaoDFe, "ArquivoPFX", ArquivoPFX()));
  std::string dados;
  // A missing key decodes back to the current bytes, and text that is not Base64 leaves them as
  // they are.
  if (platform::TryDecodeBase64(
          AIni.ReadString(kSecaoDFe, "DadosPFX", platform::EncodeBase64(DadosPFX())), dados))
    SetDadosPFX(dados);
  SetNumeroSerie(AIni.ReadString(kSecaoDFe, "NumeroSerie", NumeroSerie()));
  // Older files: Base64 of the password, scrambled with ChaveCryptINI when
  // that is set.
  const std::string chave_antiga = fpConfiguracoes.ChaveCryptINI;
  SetSenha(fpConfiguracoes.LerSegredo(AIni, kSecaoDFe, "Senha", Senha(),
                                      [&chave_antiga](std::string_view antigo) {
                                        std::string bytes;
                                        // Old text that is not Base64 is taken as the password
                                        // itself.
                                        if (!platform::TryDecodeBase64(antigo, bytes))
                                          return std::string(antigo);
                                        return StrCrypt(bytes, chave_antiga);
                                      }));
  SetPastaStore(AIni.ReadString(kSecaoDFe, "PastaStore", PastaStore()));
  VerificarValidade = AIni.ReadBool(kSecaoDFe, "VerificarValidade", VerificarValidade);
}

}  // namespace fiscal
