/*
 * Builds and owns the five parts of the settings, passes copying, saving and loading on to them,
 * and gives them the INI section name, the facade and the reading and writing of secrets. Loading
 * takes the key file's path first, then each part; when a secret turns up in an older form,
 * everything is written back with the secrets encrypted. The NF-e form swaps in its own general
 * and file parts and sets its names.
 */
#include "fiscal/services/settings_tree.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_dfe.h"
#include "fiscal/services/settings_secrets.h"
#include "platform/program_folder.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr char kSecaoDFe[] = "DFe";

// Builds part T and returns it as its base; the address of an instance fills a TCriadores slot.
template <typename T, typename Base>
std::unique_ptr<Base> Criar(TConfiguracoes& c) {
  return std::make_unique<T>(c);
}

}  // namespace

void TRespTecConf::Assign(const TRespTecConf& De) {
  IdCSRT = De.IdCSRT;
  CSRT = De.CSRT;
}

void TRespTecConf::GravarIni(platform::TBalcIniFile& AIni) const {
  const std::string& secao = fpConfiguracoes.SessaoIni;
  if (secao.empty()) return;
  AIni.WriteInteger(secao, "IdCSRT", IdCSRT);
  fpConfiguracoes.GravarSegredo(AIni, secao, "CSRT", CSRT);
}

void TRespTecConf::LerIni(const platform::TBalcIniFile& AIni) {
  const std::string& secao = fpConfiguracoes.SessaoIni;
  if (secao.empty()) return;
  IdCSRT = AIni.ReadInteger(secao, "IdCSRT", IdCSRT);
  CSRT = fpConfiguracoes.LerSegredo(AIni, secao, "CSRT", CSRT,
                                    [](std::string_view antigo) { return std::string(antigo); });
}

TConfiguracoes::TConfiguracoes(TBalcDFe* AOwner)
    : TConfiguracoes(AOwner, TCriadores{&Criar<TGeralConf, TGeralConf>,
                                        &Criar<TArquivosConf, TArquivosConf>}) {}

TConfiguracoes::TConfiguracoes(TBalcDFe* AOwner, const TCriadores& criadores) : owner_(AOwner) {
  // The creators come in as functions because a virtual call here would not reach the derived
  // class, not yet constructed. Parts receive *this half built, so their constructors must not use
  // parts created later.
  geral_ = criadores.geral(*this);
  web_services_ = std::make_unique<TWebServicesConf>(*this);
  certificados_ = std::make_unique<TCertificadosConf>(*this);
  arquivos_ = criadores.arquivos(*this);
  resp_tec_ = std::make_unique<TRespTecConf>(*this);
}

// Without these resets the members would go in the reverse of their declaration order.
TConfiguracoes::~TConfiguracoes() {
  // Freed in the order they were created.
  geral_.reset();
  web_services_.reset();
  certificados_.reset();
  arquivos_.reset();
  resp_tec_.reset();
}

std::unique_ptr<TConfiguracoes> TConfiguracoes::CreateNomearSessao(TBalcDFe* AOwner,
                                                                   std::string_view aSessaoIni) {
  auto configuracoes = std::make_unique<TConfiguracoes>(AOwner);
  configuracoes->SessaoIni = aSessaoIni;
  return configuracoes;
}

TDFeSSL* TConfiguracoes::SSL() const { return owner_ != nullptr ? &owner_->SSL() : nullptr; }

std::string TConfiguracoes::ArquivoChaveINI() const {
  if (!arquivo_chave_ini_.empty()) return arquivo_chave_ini_;
  return platform::IncluirBarraFinal(platform::PastaDoPrograma()) + "BalcDFe.key";
}

// Copies only what the parts hold: SessaoIni, the key file's path and the owner stay those of this
// object.
void TConfiguracoes::Assign(const TConfiguracoes& De) {
  Geral().Assign(De.Geral());
  WebServices().Assign(De.WebServices());
  Certificados().Assign(De.Certificados());
  Arquivos().Assign(De.Arquivos());
  RespTec().Assign(De.RespTec());
}

void TConfiguracoes::GravarIni(platform::TBalcIniFile& AIni) const {
  // Writes the path as set, not ArquivoChaveINI(): an empty one stays empty, and the default keeps
  // following the program's folder.
  AIni.WriteString(kSecaoDFe, "ArquivoChave", arquivo_chave_ini_);
  Geral().GravarIni(AIni);
  WebServices().GravarIni(AIni);
  Certificados().GravarIni(AIni);
  Arquivos().GravarIni(AIni);
  RespTec().GravarIni(AIni);
}

void TConfiguracoes::LerIni(platform::TBalcIniFile& AIni) {
  // The key file comes first: the parts' secrets are read with it.
  SetArquivoChaveINI(AIni.ReadString(kSecaoDFe, "ArquivoChave", arquivo_chave_ini_));
  // Cleared before the parts are read, since LerSegredo raises it from inside their LerIni.
  segredo_legado_ = false;
  Geral().LerIni(AIni);
  WebServices().LerIni(AIni);
  Certificados().LerIni(AIni);
  Arquivos().LerIni(AIni);
  RespTec().LerIni(AIni);
  if (!segredo_legado_) return;
  segredo_legado_ = false;
  // A single secret in an older form rewrites all the parts; GravarSegredo encrypts the values
  // just loaded. An exception while reading skips this step.
  GravarIni(AIni);
  if (!AIni.FileName().empty()) AIni.UpdateFile();
}

void TConfiguracoes::LerParams(std::string_view NomeArqParams) {
  const std::string nome(NomeArqParams);
  if (!std::filesystem::is_regular_file(nome))
    throw EBalcDFeException("Arquivo de Parâmetro não encontrado: " + nome);
  std::ifstream in(nome, std::ios::binary);
  const std::string texto{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  WebServices().Params = platform::DividirLinhas(texto);
}

std::string TConfiguracoes::LerSegredo(const platform::TBalcIniFile& AIni, std::string_view secao,
                                       std::string_view chave, std::string_view atual,
                                       const std::function<std::string(std::string_view)>& legado) {
  // A missing key keeps the current value, while one present but empty clears it.
  if (!AIni.ValueExists(secao, chave)) return std::string(atual);
  const std::string valor = AIni.ReadString(secao, chave, "");
  if (valor.empty()) return {};
  // Section and key, as in "NFe.CSC", are bound into the encryption. GravarSegredo must build the
  // same label, and renaming either makes stored values undecryptable.
  const std::string rotulo = std::string(secao) + "." + std::string(chave);
  if (TCofreConfiguracoes::Cifrado(valor))
    return TCofreConfiguracoes(ArquivoChaveINI()).Decifrar(valor, rotulo);
  // Marks the settings for rewriting by LerIni; legado turns the older form into the clear value.
  segredo_legado_ = true;
  return legado(valor);
}

void TConfiguracoes::GravarSegredo(platform::TBalcIniFile& AIni, std::string_view secao,
                                   std::string_view chave, std::string_view valor) const {
  const std::string rotulo = std::string(secao) + "." + std::string(chave);
  AIni.WriteString(secao, chave, TCofreConfiguracoes(ArquivoChaveINI()).Cifrar(valor, rotulo));
}

TConfiguracoesNFe::TConfiguracoesNFe(TBalcDFe* AOwner)
    : TConfiguracoes(AOwner, TCriadores{&Criar<TGeralConfNFe, TGeralConf>,
                                        &Criar<TArquivosConfNFe, TArquivosConf>}) {
  // The base constructor has built the parts by now, so WebServices() can be used below.
  SessaoIni = "NFe";
  WebServices().ResourceName = "BalcNFeServicos";
}

}  // namespace fiscal
