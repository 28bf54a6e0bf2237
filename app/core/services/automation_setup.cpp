/*
 * Turns the display texts of the `path` row into the settings of the TEF client and the PIX
 * client. TValoresPath does the reading and never fails on a missing or malformed column: the
 * caller gets an empty text or a default instead. ConfiguracaoTEF and ConfiguracaoPIX return none
 * when their feature is not chosen, which the data module takes as the sign to skip that
 * component. AtivarPinPadNaInicializacao decides who gets the pin pad, and the TEF settings follow
 * its answer.
 */
#include "app/core/services/automation_setup.h"

#include <filesystem>

#include "app/core/base/number_formats.h"
#include "platform/currency.h"

namespace app {

namespace {

// Only joins the names; no folder is created here.
std::string Caminho(const std::string& pasta, const std::string& nome) {
  return (std::filesystem::path(pasta) / nome).string();
}

}  // namespace

// A column that is missing and one that is empty give the same result, so callers cannot tell them
// apart. The match is case-sensitive.
std::string TValoresPath::Texto(std::string_view coluna) const {
  const auto i = valores_.find(coluna);
  return i == valores_.end() ? std::string() : i->second;
}

int TValoresPath::Inteiro(std::string_view coluna, int padrao) const {
  const std::string texto = Texto(coluna);
  try {
    std::size_t usado = 0;
    const int valor = std::stoi(texto, &usado);
    // The whole text must be a number: "12" gives 12, while "12a" stops after two of its three
    // characters and gives `padrao`. An empty text or a number too large for int makes stoi throw
    // and ends in `padrao` as well.
    return usado == texto.size() ? valor : padrao;
  } catch (const std::exception&) {
    return padrao;
  }
}

bool TValoresPath::Logico(std::string_view coluna) const { return TextoParaBool(Texto(coluna)); }

// `indice` is the value stored in `pix_psp_atual`, so an entry must keep its number once
// workstations have saved it. In each pair the first text is the name the PIX component receives
// and the second is the column it is read from. Columns must be spelled exactly as the table's
// field names, capitals included. ConfiguracaoPIX looks for the name "mediator fee", so renaming
// it here would drop that conversion.
const std::vector<TConectorPSP>& ConectoresPSP() {
  // Built once, on the first call; the reference returned stays valid for the rest of the program.
  static const std::vector<TConectorPSP> conectores = {
      {0, "BalcPSPShipay1", {{"client id", "Pix_PSPShipay_ClienteID"}, {"secret key", "pix_PSPShipay_SecretKey"}, {"access key", "pix_PSPShipay_AccessKey"}}},
      {1, "BalcPSPBancoDoBrasil1", {{"PIX key", "Pix_PSPBB_Chave"}, {"client id", "pix_PSPBB_ClienteID"}, {"client secret", "pix_PSPBB_ClientSecret"}, {"developer application key", "pix_PSPBB_DevKey"}, {"PFX file", "pix_PSPBB_arq_PFX"}, {"PFX password", "pix_PSPBB_Senha"}}},
      {2, "BalcPSPItau1", {{"PIX key", "Pix_PSPItau_chave"}, {"client id", "pix_PSPItau_ClientId"}, {"client secret", "pix_PSPItau_ClientSecret"}, {"certificate file", "pix_PSPItau_arqCert"}}},
      {3, "BalcPSPSantander1", {{"PIX key", "Pix_PSPSantander_chave"}, {"consumer key", "pix_PSPSantander_ConsumerKey"}, {"consumer secret", "pix_PSPSantander_ConsumerSecret"}, {"PFX password", "pix_PSPSantander_senhaPFX"}, {"PFX file", "pix_PSPSantander_arqPFX"}}},
      {4, "BalcPSPSicredi1", {{"PIX key", "Pix_PSPSicredi_chave"}, {"client id", "Pix_PSPSicredi_ClienteID"}, {"client secret", "Pix_PSPSicredi_ClientSecret"}, {"private-key file", "Pix_PSPSicredi_arqchavePriv"}, {"certificate file", "Pix_PSPSicredi_arqcert"}}},
      {5, "BalcPSPSicoob1", {{"PIX key", "Pix_PSPSicoob_chave"}, {"client id", "Pix_PSPSicoob_ClienteID"}, {"private-key file", "Pix_PSPSicoob_arqchavePriv"}, {"certificate file", "Pix_PSPSicoob_arqcert"}}},
      {6, "BalcPSPPagSeguro1", {{"PIX key", "Pix_PSPPagSeguro_chave"}, {"client id", "Pix_PSPPagSeguro_ClientID"}, {"client secret", "Pix_PSPPagSeguro_ClientSecret"}, {"private-key file", "Pix_PSPPagSeguro_arqchavePriv"}, {"certificate file", "Pix_PSPPagSeguro_arqcert"}}},
      {7, "BalcPSPGerenciaNet1", {{"PIX key", "Pix_PSPGerencia_chave"}, {"client id", "Pix_PSPGerencia_ClientID"}, {"client secret", "Pix_PSPGerencia_ClientSecret"}, {"PFX file", "Pix_PSPGerencia_arqPFX"}}},
      {8, "BalcPSPBradesco1", {{"PIX key", "Pix_PSPBradesco_chave"}, {"client id", "Pix_PSPBradesco_ClientID"}, {"client secret", "Pix_PSPBradesco_ClientSecret"}, {"PFX file", "Pix_PSPBradesco_arqPFX"}, {"PFX password", "Pix_PSPBradesco_senhaPFX"}}},
      {9, "BalcPSPPixPDV1", {{"CNPJ", "Pix_PSPPixPdv_cnpj"}, {"token", "Pix_PSPPixPdv_Token"}, {"client secret", "Pix_PSPPixPdv_SecretKey"}}},
      {10, "BalcPSPInter1", {{"PIX key", "Pix_PSPInter_chave"}, {"client id", "Pix_PSPInter_ClientId"}, {"client secret", "Pix_PSPInter_ClientSecret"}, {"private-key file", "Pix_PSPInter_ChavePriv"}, {"certificate file", "Pix_PSPInter_Cert"}}},
      {11, "BalcPSPAilos1", {{"PIX key", "Pix_PSPAilos_chave"}, {"client id", "Pix_PSPAilos_ClientId"}, {"client secret", "Pix_PSPAilos_ClientSecret"}, {"private-key file", "Pix_PSPAilos_ChavePriv"}, {"certificate file", "Pix_PSPAilos_Cert"}, {"root certificate", "Pix_PSPAilos_CertRoot"}}},
      {12, "BalcPSPMatera1", {{"PIX key", "Pix_PSPMatera_chave"}, {"client id", "Pix_PSPMatera_ClientId"}, {"account id", "Pix_PSPMatera_AccountId"}, {"secret key", "Pix_PSPMatera_SecretKey"}, {"mediator fee", "Pix_PSPMatera_MediatorFee"}, {"client secret", "Pix_PSPMatera_ClientSecret"}, {"certificate file", "Pix_PSPMatera_arqCert"}, {"private-key file", "Pix_PSPMatera_arqChavePriv"}}},
      {13, "BalcPSPCielo1", {{"PIX key", "Pix_PSPCielo_chave"}, {"client id", "Pix_PSPCielo_ClientId"}, {"client secret", "Pix_PSPCielo_ClientSecret"}, {"private-key file", "Pix_PSPCielo_ArqChavePriv"}, {"certificate file", "Pix_PSPCielo_ArqCert"}}},
      {14, "BalcPSPMercadoPago1", {{"PIX key", "Pix_PSPMp_chave"}, {"access token", "Pix_PSPMp_Token"}}},
      {15, "BalcPSPGate2All1", {{"authentication API", "Pix_PSPGate_Api"}, {"authentication key", "Pix_PSPGate_Key"}}},
      {16, "BalcPSPBanrisul1", {{"PIX key", "Pix_PSPBanri_Chave"}, {"client id", "Pix_PSPBanri_ClientID"}, {"client secret", "Pix_PSPBanri_ClientSecret"}, {"PFX file", "Pix_PSPBanri_ArqPFX"}, {"PFX password", "Pix_PSPBanri_SenhaPFX"}}},
  };
  return conectores;
}

std::optional<TConfiguracaoTEF> ConfiguracaoTEF(const TValoresPath& path, const std::string& pasta_trabalho,
                                               const std::string& razao, const std::string& cnpj,
                                               const std::string& cnpj_software_house) {
  // With none returned, DataModuleCreate neither configures the client nor creates its screen.
  if (!path.Logico("paygotef")) return std::nullopt;
  TConfiguracaoTEF c;
  c.ArquivoLog = Caminho(Caminho(pasta_trabalho, "TEF"), "tef.txt");
  c.CNPJSoftwareHouse = cnpj_software_house;
  c.RazaoSocial = razao;
  c.CNPJ = cnpj;
  // A missing or unreadable column reads as -1 and reaches the default branch, as 0 or 5 would,
  // leaving ExibicaoQRCode unset. The text "3" selects ExibirAplicacao.
  switch (path.Inteiro("paygoqrcode", -1)) {
    case 1: c.ExibicaoQRCode = TExibicaoQRCodeTEF::Auto; break;
    case 2: c.ExibicaoQRCode = TExibicaoQRCodeTEF::ExibirPinPad; break;
    case 3: c.ExibicaoQRCode = TExibicaoQRCodeTEF::ExibirAplicacao; break;
    case 4: c.ExibicaoQRCode = TExibicaoQRCodeTEF::NaoSuportado; break;
    default: break;
  }
  c.CodigoEmpresa = path.Texto("paygo_codEmpresa");
  c.CodigoFilial = path.Texto("paygo_codFilial");
  c.CodigoTerminal = path.Texto("paygo_codTerminal");
  c.EnderecoServidor = path.Texto("paygo_enderecoServidor");
  c.Operador = path.Texto("paygo_Operador");
  c.PortaPinPad = path.Texto("paygo_portaPinPad");
  c.ComprovanteReduzido = path.Logico("paygo_comprovante_reduzido");
  // The exact opposite of the pin pad test, so that at start the device is either activated on its
  // own or left to the TEF client, not both.
  c.Inicializar = !AtivarPinPadNaInicializacao(path);
  return c;
}

std::optional<TConfiguracaoPIX> ConfiguracaoPIX(const TValoresPath& path, const std::string& pasta_trabalho) {
  // The default has to be negative because 0 is a valid connector: a missing column must mean that
  // no provider was chosen.
  const int psp = path.Inteiro("pix_psp_atual", -1);
  if (psp < 0) return std::nullopt;
  TConfiguracaoPIX c;
  c.ArquivoLog = Caminho(pasta_trabalho, "log_pix.txt");
  // An index outside the list, such as 17, matches nothing. The result then keeps the default
  // Conector of the struct and has no Credenciais, while the fields below are still filled.
  for (const auto& conector : ConectoresPSP()) {
    if (conector.indice != psp) continue;
    c.Conector = conector.conector;
    for (const auto& [ajuste, coluna] : conector.ajustes) {
      // An empty column is passed on too, so the component receives every setting name of its
      // connector in the order of the list.
      std::string valor = path.Texto(coluna);
      // The mediator fee is a fixed-point amount of four places.
      if (std::string_view(ajuste) == "mediator fee")
        valor = platform::Currency::from_double(TextoParaValor(valor)).to_string();
      c.Credenciais.emplace_back(ajuste, valor);
    }
  }
  // Without a default of its own, a missing or unreadable column gives 0; the same goes for
  // ExpiracaoCobranca.
  c.TimeOut = path.Inteiro("pix_TimeOut");
  c.NomeRecebedor = path.Texto("pix_nomerecebedor");
  c.CEPRecebedor = path.Texto("pix_cep");
  c.CidadeRecebedor = path.Texto("pix_cidade");
  c.UFRecebedor = path.Texto("pix_uf");
  c.ProxyHost = path.Texto("pix_proxy_host");
  c.ProxyPorta = path.Texto("pix_proxy_porta");
  c.ProxyUsuario = path.Texto("pix_proxy_usuario");
  // Passed on as found in Path; OpcoesDoTdm has already opened a sealed value, or emptied it when
  // it did not open.
  c.ProxySenha = path.Texto("pix_proxy_senha");
  c.ExpiracaoCobranca = path.Inteiro("pix_timeout_cobranca");
  return c;
}

// Both conditions must hold: a port with `pix_QRCode` "1" gives true, while the same port with
// "2", or "1" with no port, gives false. DataModuleCreate and ConfiguracaoTEF both ask here, so a
// change affects the pin pad and the TEF start together.
bool AtivarPinPadNaInicializacao(const TValoresPath& path) {
  return !path.Texto("PINPAD_Porta").empty() && path.Inteiro("pix_QRCode") == 1;
}

}  // namespace app
