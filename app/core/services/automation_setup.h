// What the automation data module hands its payment components at start:
// the TEF client's and the PIX client's settings worked out from the
// workstation's `path` row (columns read by their display text), and the
// components themselves as a seam the payment and device code attaches.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// The display texts of the `path` columns; a missing or null column reads
// as an empty text.
class TValoresPath {
 public:
  TValoresPath() = default;
  TValoresPath(std::initializer_list<std::pair<const std::string, std::string>> valores) : valores_(valores) {}
  void Definir(const std::string& coluna, std::string valor) { valores_.insert_or_assign(coluna, std::move(valor)); }
  std::string Texto(std::string_view coluna) const;
  // The whole number of the text; `padrao` when it is none.
  int Inteiro(std::string_view coluna, int padrao = 0) const;
  bool Logico(std::string_view coluna) const;

 private:
  std::map<std::string, std::string, std::less<>> valores_;
};

enum class TExibicaoQRCodeTEF { Auto, ExibirPinPad, ExibirAplicacao, NaoSuportado };

struct TConfiguracaoTEF {
  std::string ArquivoLog;  // working folder + "/TEF/tef.txt"
  std::string Modelo = "PayGo Web";
  bool ConfirmarPendenteNaOperacao = true;     // a pending one found in an operation is confirmed
  bool ProcessarPendentesNaInicializacao = true;
  bool AutoAtendimento = false;
  bool ConfirmarAutomaticamente = true;
  bool SuportaDesconto = false;
  bool SuportaSaque = false;
  std::string SoftwareHouse = "Quorvantis";
  std::string CNPJSoftwareHouse;
  std::string NomeAplicacao = "NFCe Brenvo";
  std::string VersaoAplicacao = "4.4";
  std::string RazaoSocial;  // sistema.razao
  std::string CNPJ;         // sistema.cnpj
  std::optional<TExibicaoQRCodeTEF> ExibicaoQRCode;  // none keeps the client's own
  std::string CodigoEmpresa, CodigoFilial, CodigoTerminal, EnderecoServidor, Operador, PortaPinPad;
  bool ComprovanteReduzido = false;
  // The client is initialised at start unless the pin pad is taken by the
  // PIX QR code (it is then activated on its own).
  bool Inicializar = true;
};

struct TConfiguracaoPIX {
  std::string ArquivoLog;  // working folder + "/log_pix.txt"
  std::string Conector = "BalcPSPBancoDoBrasil1";
  // The connector's settings (name: value) when one was chosen.
  std::vector<std::pair<std::string, std::string>> Credenciais;
  int TimeOut = 0;
  std::string NomeRecebedor, CEPRecebedor, CidadeRecebedor, UFRecebedor;
  std::string ProxyHost, ProxyPorta, ProxyUsuario, ProxySenha;
  int ExpiracaoCobranca = 0;  // seconds
};

struct TConectorPSP {
  int indice;
  const char* conector;
  std::vector<std::pair<const char*, const char*>> ajustes;  // setting: `path` column
};
const std::vector<TConectorPSP>& ConectoresPSP();

// Only when `path.paygotef` is true.
std::optional<TConfiguracaoTEF> ConfiguracaoTEF(const TValoresPath& path, const std::string& pasta_trabalho,
                                               const std::string& razao, const std::string& cnpj,
                                               const std::string& cnpj_software_house);
// Only when `path.pix_psp_atual` is 0 or more.
std::optional<TConfiguracaoPIX> ConfiguracaoPIX(const TValoresPath& path, const std::string& pasta_trabalho);
// The pin pad is activated at start when a port is set and the PIX QR
// code goes to it.
bool AtivarPinPadNaInicializacao(const TValoresPath& path);

// The payment and device components of the module: TEF client, its
// dialogue screen, PIX client and pin pad. Each does nothing until the
// code of its device attaches its own.
class TComponentesAutomacao {
 public:
  virtual ~TComponentesAutomacao() = default;
  virtual void ConfigurarTEF(const TConfiguracaoTEF&) {}
  virtual void CriarTelaTEF() {}
  virtual void InicializarTEF() {}
  virtual void ConfigurarPIX(const TConfiguracaoPIX&) {}
  virtual void Ativar_Desativar_pinpad() {}
  virtual void Envia_logo_pin_pad() {}
};

}  // namespace app
