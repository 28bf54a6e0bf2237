// The fiscal component set up for an NFC-e from "confnf.xml", confignf,
// sistema and path, and the emitter's own services (clock, probe, the
// folders of the note's files).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/files/data_folder.h"
#include "app/core/files/tls_trust.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/shop_secrets.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/nfce/fiscal_component_setup.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "fiscal/print/base/danfe_report.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"

#ifndef BALCORA_SCHEMAS_SOURCE
#define BALCORA_SCHEMAS_SOURCE ""
#endif

namespace app {

namespace {

namespace fs = std::filesystem;

// A library setting inside its list, else its default (and the log says so).
int BibliotecaNaLista(int valor, int maximo, int padrao, const char* nome,
                      const TLogOperacoes& log) {
  if (valor >= 1 && valor <= maximo) return valor;
  log.Gravar_log(std::string("NFCe: ") + nome + " " + std::to_string(valor) +
                 " fora da lista; usando o padrão " + std::to_string(padrao));
  return padrao;
}

// NFCE_NFE_TLS_Protocolo: -1, 0, 5 and the position 6 ("LT_SSHv2" in the
// settings list) ask for TLS 1.2 or newer; 1 to 4 are raised to 1.2 by the
// component (with its warning); the position 7 ("LT_TLSv1_3") is TLS 1.3.
fiscal::TSSLType TipoTLS(const std::string& texto) {
  int valor = 0;
  try {
    valor = texto.empty() ? 0 : std::stoi(texto);
  } catch (const std::exception&) {
    valor = 0;
  }
  if (valor >= 1 && valor <= 5) return static_cast<fiscal::TSSLType>(valor);
  if (valor == 7) return fiscal::TSSLType::LT_TLSv1_3;
  return fiscal::TSSLType::LT_all;
}

// Copies the published schemas into the working folder's "schemas" the
// first time.
void PrepararSchemas(const fs::path& destino, const std::string& origem) {
  std::error_code erro;
  if (fs::exists(destino / "nfe_v4.00.xsd", erro) || origem.empty()) return;
  fs::create_directories(destino, erro);
  fs::copy(origem, destino, fs::copy_options::recursive | fs::copy_options::skip_existing, erro);
}

}  // namespace

std::string PastaSchemasPadrao() { return BALCORA_SCHEMAS_SOURCE; }

std::string ConfigurarArquivos(fiscal::TBalcNFe& componente, const fs::path& trabalho,
                               const std::string& modelo) {
  const std::string pasta = (trabalho / "xml" / modelo).string();
  std::error_code erro;
  fs::create_directories(pasta, erro);
  auto& arquivos = componente.Configuracoes().Arquivos();
  arquivos.SetPathSalvar(pasta);
  arquivos.SetPathSchemas((trabalho / "schemas").string());
  arquivos.Salvar = true;
  arquivos.SalvarApenasNFeProcessadas = true;
  arquivos.SalvarEvento = true;
  arquivos.SepararPorCNPJ = false;
  arquivos.SepararPorModelo = true;
  arquivos.SetSepararPorMes(true);
  arquivos.EmissaoPathNFe = true;
  arquivos.PathEvento = pasta;
  arquivos.PathNFe = pasta;
  arquivos.PathInu = pasta;
  return pasta;
}

std::string ConfigurarComponenteFiscal(fiscal::TBalcNFe& componente, Tdm& dm, Tdmbalc& dmbalc,
                                       bool nfce, const std::string& pasta_schemas) {
  auto& conf = componente.Configuracoes();
  const TLogOperacoes& log = dmbalc.Log();
  const fs::path trabalho = dmbalc.PastaTrabalho();
  const TConfNF confnf = dmbalc.ConfNF();
  const TLinhaNFCe confignf = LerTabelaUnica(dm.dbdados, "confignf");
  const TLinhaNFCe sistema = LerTabelaUnica(dm.dbdados, "sistema");
  const TLinhaNFCe path = LerTabelaUnica(dm.dblocal, "path");

  // 1. A fresh operation.
  componente.NotasFiscais().Clear();

  // 2. The libraries, each inside its list.
  auto& geral = conf.Geral();
  geral.SetSSLCryptLib(static_cast<fiscal::TSSLCryptLib>(
      BibliotecaNaLista(confnf.SSLCryptLib, 3, 2, "SSLCryptLib", log)));
  geral.SetSSLHttpLib(static_cast<fiscal::TSSLHttpLib>(
      BibliotecaNaLista(confnf.SSLHttpLib, 4, 4, "SSLHttpLib", log)));
  geral.SetSSLLib(
      static_cast<fiscal::TSSLLib>(BibliotecaNaLista(confnf.SSLLib, 5, 3, "SSLLib", log)));
  geral.SetSSLXmlSignLib(static_cast<fiscal::TSSLXmlSignLib>(
      BibliotecaNaLista(confnf.SSLXmlSignLib, 4, 3, "SSLXmlSignLib", log)));

  // 3, 4. The web services; every send runs on the calling thread.
  auto& ws = conf.WebServices();
  ws.AguardarConsultaRet =
      static_cast<unsigned>(confnf.AguardarConsultaRet < 0 ? 0 : confnf.AguardarConsultaRet);
  ws.AjustaAguardaConsultaRet = confnf.AjustaAguardaConsultaRet;
  ws.SetIntervaloTentativas(
      static_cast<unsigned>(confnf.IntervaloTentativas < 0 ? 0 : confnf.IntervaloTentativas));
  ws.SetTentativas(confnf.Tentativas);
  ws.SetTimeOut(confnf.TimeOut);
  ws.SetTimeOutPorThread(false);
  ws.SetSSLType(path.Nulo("NFCE_NFE_TLS_Protocolo")
                    ? fiscal::TSSLType::LT_all
                    : TipoTLS(path.Texto("NFCE_NFE_TLS_Protocolo")));
  ws.SetArquivoCA(ArquivoCADoAmbiente());

  // 5. The state and where its services are.
  ws.Visualizar = false;
  ws.SetUF(sistema.Texto("uf"));
  std::error_code erro;
  const fs::path servicos = trabalho / "BalcNFeServicos.ini";
  conf.Arquivos().SetIniServicos(fs::exists(servicos, erro) ? servicos.string() : std::string());

  // The secrets: opened through the shop's routine; a value found in the
  // clear is used and stored sealed at once.
  TSegredosLoja segredos(trabalho.string());
  auto segredo = [&](const std::string& coluna) {
    const std::string armazenado = confignf.Texto(coluna);
    const std::string rotulo = "confignf." + coluna;
    const std::string valor = segredos.Abrir(armazenado, rotulo);
    if (!armazenado.empty() && !TSegredosLoja::Selado(armazenado))
      TConsulta(dm.dbdados)
          .Executar({"update confignf set " + coluna + "=:valor",
                     {{"valor", segredos.Selar(valor, rotulo)}}});
    return valor;
  };
  const std::string senha = segredo("senha");
  const std::string token = nfce ? segredo("nfce_token") : std::string();

  // 6. The certificate: a PFX file (absolute or in the working folder),
  // else a serial number of the certificate store.
  const std::string serie = confignf.Texto("serie");
  fs::path arquivo = serie;
  if (!serie.empty() && arquivo.is_relative()) arquivo = trabalho / arquivo;
  auto& certificados = conf.Certificados();
  if (!serie.empty() && fs::is_regular_file(arquivo, erro)) {
    certificados.SetNumeroSerie("");
    certificados.SetArquivoPFX(arquivo.string());
    if (!senha.empty()) certificados.SetSenha(senha);
  } else {
    certificados.SetArquivoPFX("");
    certificados.SetNumeroSerie(serie);
    if (!senha.empty()) certificados.SetSenha(senha);
  }
  componente.SSL().CarregarCertificado();
  PrepararSchemas(trabalho / "schemas", pasta_schemas);
  return token;
}

bool InternetAtivaNFCe() {
  const char* sonda = std::getenv("BALCORA_INTERNET_PROBE");
  if (sonda == nullptr || *sonda == '\0') return InternetAtiva();
  const std::string endereco = sonda;
  const auto dois_pontos = endereco.rfind(':');
  if (dois_pontos == std::string::npos) return false;
  int porta = 0;
  try {
    porta = std::stoi(endereco.substr(dois_pontos + 1));
  } catch (const std::exception&) {
    return false;
  }
  const std::string host = endereco.substr(0, dois_pontos);
  for (int tentativa = 0; tentativa < 3; ++tentativa)
    if (TestaConexaoTCP(host, porta, 200)) return true;
  return false;
}

TEmissorNFCe::TEmissorNFCe(Tdm& dm, Tdmbalc& dmbalc, TPrincipal& principal,
                           TOpcoesEmissorNFCe opcoes)
    : dm_(dm),
      dmbalc_(dmbalc),
      principal_(principal),
      opcoes_(std::move(opcoes)),
      nfce_(std::make_unique<fiscal::TBalcNFe>()),
      canal_(opcoes_.Canal ? opcoes_.Canal : std::make_shared<TCanalComponenteNFCe>()) {
  if (opcoes_.PastaSchemas.empty()) opcoes_.PastaSchemas = PastaSchemasPadrao();
}

TEmissorNFCe::~TEmissorNFCe() = default;

fiscal::TNFe& TEmissorNFCe::Nota() { return nfce_->NotasFiscais()[0].NFe(); }

platform::TDateTime TEmissorNFCe::Agora() const {
  return opcoes_.Agora ? opcoes_.Agora() : platform::Now();
}

bool TEmissorNFCe::Online() const {
  return opcoes_.InternetAtiva ? opcoes_.InternetAtiva() : InternetAtivaNFCe();
}

TCanalNFCe& TEmissorNFCe::Canal() { return *canal_; }

std::string TEmissorNFCe::PastaXML() const {
  const fs::path pasta = fs::path(PastaDados(dm_)) / "xml" / "nfce";
  std::error_code erro;
  fs::create_directories(pasta, erro);
  return pasta.string();
}

void TEmissorNFCe::Avisar(const std::string& texto, int fonte) {
  pnaviso.Visivel = true;
  pnaviso.Texto = texto;
  if (fonte > 0) pnaviso.TamanhoFonte = fonte;
  pnaviso.Historico.push_back(texto);
}

void TEmissorNFCe::Configurar_NFCe() {
  auto& nfce = *nfce_;
  auto& conf = nfce.Configuracoes();
  const fs::path trabalho = dmbalc_.PastaTrabalho();
  const TLinhaNFCe confignf = LerTabelaUnica(dm_.dbdados, "confignf");
  const TLinhaNFCe path = LerTabelaUnica(dm_.dblocal, "path");
  auto& geral = conf.Geral();
  std::error_code erro;

  // 1 to 6.
  const std::string token =
      ConfigurarComponenteFiscal(nfce, dm_, dmbalc_, true, opcoes_.PastaSchemas);
  auto& ws = conf.WebServices();

  // 7. The document.
  geral.SetFormaEmissao(fiscal::TBalcTipoEmissao::teNormal);
  geral.Salvar = true;
  geral.SetIdCSC(confignf.Texto("nfce_id_token"));
  geral.SetCSC(token);
  geral.SetVersaoDF(fiscal::TdocVersaoDF::ve400);
  geral.SetModeloDF(fiscal::TdocModeloDF::moNFCe);

  // 8. The component's folders, below the working folder.
  const std::string pasta_nfce = ConfigurarArquivos(nfce, trabalho, "nfce");
  conf.Arquivos().SetSepararPorDia(false);

  // 9. The DANFCe renderer linked to the component, when there is one.
  if (fiscal::TBalcDFeDANFeReport* danfce = nfce.DANFE()) {
    danfce->ImprimeNomeFantasia = true;
    danfce->SetPathPDF(pasta_nfce);
    danfce->Sistema = "Quorvantis - NFCe 4.1 - Brenvo";
    danfce->SetTipoDANFE(fiscal::TBalcTipoImpressao::tiNFCe);
    const std::string logo = path.Texto("NFCE_Pasta_Arquivo_LOGO");
    if (!logo.empty() && fs::is_regular_file(logo, erro)) danfce->Logo = logo;
  }

  // 10. The environment.
  ws.Ambiente = confignf.Inteiro("operacao") != 0 ? fiscal::TBalcTipoAmbiente::taProducao
                                                  : fiscal::TBalcTipoAmbiente::taHomologacao;
}

}  // namespace app
