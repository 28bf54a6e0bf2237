// "PIX" of the integrations tab: the general PIX settings and the
// credentials of each payment-service provider; a save writes the open
// tab only and hands the current provider to the PIX client.
#include <cctype>

#include "app/core/base/number_formats.h"
#include "app/core/files/file_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/automation_setup.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"

namespace app {

namespace {

// How a provider's field is shown and stored.
enum class TTipoPIX { Texto, Memo, Arquivo, Mascarado, TipoChave, Taxa, SoMostra };

// One row of a provider's tab. The column also gives the control its name (see NomeControle), so a
// column may appear once per provider; the kind decides in the TAbaPIX constructor which control
// is built.
struct TCampoPIX {
  const char* rotulo;
  const char* coluna;
  TTipoPIX tipo;
};

// A provider is looked up by its position in the table, so indice has to equal that position. The
// same number is what the column pix_psp_atual holds.
struct TProvedorPIX {
  int indice;
  const char* lista;   // the entry of "PSP Atual"
  const char* aba;     // the tab's caption
  const char* sigla;   // the controls' prefix
  bool tipo_guardado;  // the tab shows the stored key kind after the detected one
  std::vector<TCampoPIX> campos;
};

using K = TTipoPIX;

// Built on the first call and shared by reference afterwards. The order is part of the stored
// data: pix_psp_atual keeps the position, so a row inserted in the middle would make an existing
// setting point to another provider. New providers belong at the end, the next one as 17.
const std::vector<TProvedorPIX>& Provedores() {
  static const std::vector<TProvedorPIX> p = {
      {0,
       "Shipay",
       "Shipay",
       "Shipay",
       false,
       {{"Client ID", "Pix_PSPShipay_ClienteID", K::Memo},
        {"Secret Key", "pix_PSPShipay_SecretKey", K::Memo},
        {"Access Key", "pix_PSPShipay_AccessKey", K::Memo}}},
      {1,
       "Banco do Brasil",
       "Banco Do Brasil",
       "BB",
       true,
       {{"Chave PIX", "Pix_PSPBB_Chave", K::Texto},
        {"Client ID", "pix_PSPBB_ClienteID", K::Memo},
        {"Client Secret", "pix_PSPBB_ClientSecret", K::Memo},
        {"Developer Application Key", "pix_PSPBB_DevKey", K::Memo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave},
        {"Arquivo PFX", "pix_PSPBB_arq_PFX", K::Arquivo},
        {"Senha Certificado", "pix_PSPBB_Senha", K::Mascarado}}},
      {2,
       "Itaú",
       "Itaú",
       "Itau",
       false,
       {{"Chave PIX", "Pix_PSPItau_chave", K::Texto},
        {"Client ID", "pix_PSPItau_ClientId", K::Memo},
        {"Client Secret", "pix_PSPItau_ClientSecret", K::Memo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave},
        {"Arquivo Certificado", "pix_PSPItau_arqCert", K::SoMostra}}},
      {3,
       "Santander",
       "Santander",
       "Santander",
       true,
       {{"Chave PIX", "Pix_PSPSantander_chave", K::Texto},
        {"Consumer Key", "pix_PSPSantander_ConsumerKey", K::Memo},
        {"Consumer Secret", "pix_PSPSantander_ConsumerSecret", K::Memo},
        {"Arquivo Certificado PFX", "pix_PSPSantander_arqPFX", K::Arquivo},
        {"Senha Certificado", "pix_PSPSantander_senhaPFX", K::Mascarado},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
      {4,
       "Sicredi",
       "Sicredi",
       "Sicredi",
       false,
       {{"Chave PIX", "Pix_PSPSicredi_chave", K::Texto},
        {"Client ID", "Pix_PSPSicredi_ClienteID", K::Memo},
        {"Client Secret", "Pix_PSPSicredi_ClientSecret", K::Memo},
        {"Arquivo Chave Privada", "Pix_PSPSicredi_arqchavePriv", K::Arquivo},
        {"Arquivo Certificado (GERADO PELO SICREDI)", "Pix_PSPSicredi_arqcert", K::Arquivo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
      {5,
       "Sicoob",
       "Sicoob",
       "Sicoob",
       false,
       {{"Chave PIX", "Pix_PSPSicoob_chave", K::Texto},
        {"Client ID", "Pix_PSPSicoob_ClienteID", K::Memo},
        {"Arquivo Chave Privada", "Pix_PSPSicoob_arqchavePriv", K::Arquivo},
        {"Arquivo Certificado", "Pix_PSPSicoob_arqcert", K::Arquivo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
      {6,
       "PagSeguro",
       "PagSeguro",
       "PagSeguro",
       true,
       {{"Chave PIX", "Pix_PSPPagSeguro_chave", K::Texto},
        {"Client ID", "Pix_PSPPagSeguro_ClientID", K::Memo},
        {"Client Secret", "Pix_PSPPagSeguro_ClientSecret", K::Memo},
        {"Arquivo Chave Privada", "Pix_PSPPagSeguro_arqchavePriv", K::Arquivo},
        {"Arquivo Certificado PEM", "Pix_PSPPagSeguro_arqcert", K::Arquivo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
      {7,
       "Gerencia Net",
       "GerenciaNet",
       "GerenciaNet",
       true,
       {{"Chave PIX", "Pix_PSPGerencia_chave", K::Texto},
        {"Client ID", "Pix_PSPGerencia_ClientID", K::Memo},
        {"Client Secret", "Pix_PSPGerencia_ClientSecret", K::Memo},
        {"Arquivo Certificado (P12 / PFX)", "Pix_PSPGerencia_arqPFX", K::Arquivo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
      {8,
       "Bradesco",
       "Bradesco",
       "Bradesco",
       true,
       {{"Chave PIX", "Pix_PSPBradesco_chave", K::Texto},
        {"Client Key", "Pix_PSPBradesco_ClientID", K::Memo},
        {"Client Secret", "Pix_PSPBradesco_ClientSecret", K::Memo},
        {"Arquivo PFX", "Pix_PSPBradesco_arqPFX", K::Arquivo},
        {"Senha Certificado", "Pix_PSPBradesco_senhaPFX", K::Mascarado},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
      {9,
       "PIX PDV",
       "PIX PDV",
       "PixPDV",
       false,
       {{"CNPJ", "Pix_PSPPixPdv_cnpj", K::Texto},
        {"Token", "Pix_PSPPixPdv_Token", K::Memo},
        {"Secret Key", "Pix_PSPPixPdv_SecretKey", K::Memo}}},
      {10,
       "Inter",
       "Inter",
       "Inter",
       true,
       {{"Chave PIX", "Pix_PSPInter_chave", K::Texto},
        {"Client ID", "Pix_PSPInter_ClientId", K::Memo},
        {"Client Secret", "Pix_PSPInter_ClientSecret", K::Memo},
        {"Arquivo Chave Privada", "Pix_PSPInter_ChavePriv", K::Arquivo},
        {"Arquivo Certificado PEM", "Pix_PSPInter_Cert", K::Arquivo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
      {11,
       "Ailos",
       "Ailos",
       "Ailos",
       true,
       {{"Chave PIX", "Pix_PSPAilos_chave", K::Texto},
        {"Client ID", "Pix_PSPAilos_ClientId", K::Memo},
        {"Client Secret", "Pix_PSPAilos_ClientSecret", K::Memo},
        {"Arquivo Chave Privada", "Pix_PSPAilos_ChavePriv", K::Arquivo},
        {"Arquivo Certificado crt", "Pix_PSPAilos_Cert", K::Arquivo},
        {"Arquivo Certificado Root", "Pix_PSPAilos_CertRoot", K::Arquivo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
      {12,
       "Matera",
       "Matera",
       "Matera",
       false,
       {{"Chave PIX", "Pix_PSPMatera_chave", K::Texto},
        {"Client ID", "Pix_PSPMatera_ClientId", K::Mascarado},
        {"Client Secret", "Pix_PSPMatera_ClientSecret", K::Mascarado},
        {"Secret Key", "Pix_PSPMatera_SecretKey", K::Mascarado},
        {"Account Id", "Pix_PSPMatera_AccountId", K::Memo},
        {"Mediator Fee", "Pix_PSPMatera_MediatorFee", K::Taxa},
        {"Arquivo Chave Privada", "Pix_PSPMatera_arqChavePriv", K::Arquivo},
        {"Arquivo Certificado", "Pix_PSPMatera_arqCert", K::Arquivo}}},
      {13,
       "Cielo",
       "Cielo",
       "Cielo",
       true,
       {{"Chave PIX", "Pix_PSPCielo_chave", K::Texto},
        {"Client ID", "Pix_PSPCielo_ClientId", K::Memo},
        {"Client Secret", "Pix_PSPCielo_ClientSecret", K::Memo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave},
        {"Arquivo Chave Privada (.key)", "Pix_PSPCielo_ArqChavePriv", K::Arquivo},
        {"Arquivo Certificado PEM", "Pix_PSPCielo_ArqCert", K::Arquivo}}},
      {14,
       "Mercado Pago",
       "Mercado Pago",
       "MercadoPago",
       true,
       {{"Chave PIX", "Pix_PSPMp_chave", K::Texto},
        {"Access Token", "Pix_PSPMp_Token", K::Memo},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
      {15,
       "Gate2All",
       "Gate2All",
       "Gate2All",
       false,
       {{"AuthenticationApi", "Pix_PSPGate_Api", K::Memo},
        {"AuthenticationKey", "Pix_PSPGate_Key", K::Memo}}},
      {16,
       "Banrisul",
       "Banrisul",
       "Banrisul",
       true,
       {{"Chave PIX", "Pix_PSPBanri_Chave", K::Texto},
        {"Client ID", "Pix_PSPBanri_ClientID", K::Memo},
        {"Client Secret", "Pix_PSPBanri_ClientSecret", K::Memo},
        {"Arquivo PFX", "Pix_PSPBanri_ArqPFX", K::Arquivo},
        {"Senha Certificado", "Pix_PSPBanri_SenhaPFX", K::Mascarado},
        {"Tipo Chave", "Pix_TipoChave", K::TipoChave}}},
  };
  return p;
}

// The positions are the numbers TipoDeChave returns and the ones Carregar reads back from
// Pix_TipoChave, so this order, that method and the stored values must change together.
const std::vector<std::string> kTiposChave = {"tchNenhuma", "tchEmail",   "tchCPF",
                                              "tchCNPJ",    "tchCelular", "tchAleatoria"};

// "Nenhum" takes position 0 and shifts the providers by one: Shipay is provider 0 but entry 1.
// Carregar adds this one and Salvar takes it off again.
std::vector<std::string> ListaPSP() {
  std::vector<std::string> itens = {"Nenhum"};
  for (const auto& p : Provedores()) itens.push_back(p.lista);
  return itens;
}

// The key kind is named after the provider because its column, Pix_TipoChave, is the same on each
// tab that has it; a name made from the column would repeat. Banco do Brasil gets "cbBBTipoChave",
// while its key gets "edtPix_PSPBB_Chave". Ligar depends on the "edt" plus column form to find the
// field of a file button.
std::string NomeControle(const TProvedorPIX& P, const TCampoPIX& C) {
  if (C.tipo == K::TipoChave) return "cb" + std::string(P.sigla) + "TipoChave";
  return "edt" + std::string(C.coluna);
}

// The cast matters: isdigit is undefined for negative values, which the bytes of accented UTF-8
// letters can be where char is signed.
std::string SoDigitos(const std::string& Texto) {
  std::string d;
  for (const char c : Texto)
    if (std::isdigit(static_cast<unsigned char>(c))) d += c;
  return d;
}

// Expects digits only, which the caller checks first. The length test runs before d[0] is read, so
// an empty text ends there. Numbers made of one repeated digit are refused explicitly because they
// satisfy the check digits: "11111111111" would pass the sums below.
bool CPFValido(const std::string& d) {
  if (d.size() != 11 || d.find_first_not_of(d[0]) == std::string::npos) return false;
  // n is both the position of the check digit under test and the count of digits summed before it.
  // The weights run from n + 1 down to 2, so the second pass includes the first check digit.
  for (int n = 9; n <= 10; ++n) {
    int soma = 0;
    for (int i = 0; i < n; ++i) soma += (d[static_cast<std::size_t>(i)] - '0') * (n + 1 - i);
    // The last modulo turns a result of 10 into 0. For 12345678909 the first sum is 210, and 2100
    // % 11 is 10, giving 0; the second sum is 255, and 2550 % 11 is 9, giving 9.
    const int dv = (soma * 10) % 11 % 10;
    if (dv != d[static_cast<std::size_t>(n)] - '0') return false;
  }
  return true;
}

// Same contract as CPFValido: digits only, length tested before d[0], repeated digits refused.
bool CNPJValido(const std::string& d) {
  if (d.size() != 14 || d.find_first_not_of(d[0]) == std::string::npos) return false;
  static const int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  // The first pass weighs 12 digits with pesos1, the second weighs 13 with pesos2, the extra one
  // being the check digit just confirmed. The two arrays are exactly that long, so the loop limits
  // and the arrays go together.
  for (int n = 12; n <= 13; ++n) {
    int soma = 0;
    for (int i = 0; i < n; ++i)
      soma += (d[static_cast<std::size_t>(i)] - '0') * (n == 12 ? pesos1[i] : pesos2[i]);
    const int resto = soma % 11;
    // Remainders 0 and 1 give 0, since 11 minus them would not fit one digit. For 11222333000181
    // the sums are 102 and 120, the remainders 3 and 10, and the digits 8 and 1.
    const int dv = resto < 2 ? 0 : 11 - resto;
    if (dv != d[static_cast<std::size_t>(n)] - '0') return false;
  }
  return true;
}

// Accepts the 36-character UUID layout: 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12,
// parted by hyphens. Upper and lower case both pass, and the version digits are not looked at.
bool Aleatoria(const std::string& t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool hifen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hifen ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

}  // namespace

// Tells the kind of a PIX key from its text alone and returns a position in kTiposChave, 0 when
// nothing fits. Surrounding blanks are ignored, but punctuation is not: "12345678909" gives 2 and
// "123.456.789-09" gives 0. Eleven digits without a plus sign are tried as a CPF, never as a
// phone.
int TAbaPIX::TipoDeChave(const std::string& Chave) {
  const auto inicio = Chave.find_first_not_of(' ');
  // Besides answering for an empty or blank key, this return guarantees that t has a first
  // character for the t[0] test further down.
  if (inicio == std::string::npos) return 0;
  const std::string t = Chave.substr(inicio, Chave.find_last_not_of(' ') - inicio + 1);
  if (t.find('@') != std::string::npos && t.find('@') > 0 &&
      t.find('.', t.find('@')) != std::string::npos)
    return 1;
  // The digit count plus one equals the length only if everything after the plus sign is a digit.
  // The limits include the sign, so 11 to 14 digits are accepted: 55 followed by eleven digits
  // makes 14 characters and passes.
  if (t[0] == '+' && SoDigitos(t).size() + 1 == t.size() && t.size() >= 12 && t.size() <= 15)
    return 4;
  if (SoDigitos(t) == t && CPFValido(t)) return 2;
  if (SoDigitos(t) == t && CNPJValido(t)) return 3;
  if (Aleatoria(t)) return 5;
  return 0;
}

// -1 builds the general tab; any other value must be a valid position in Provedores(), as the
// caption is taken from that row before the body runs.
TAbaPIX::TAbaPIX(Tfrmconfigdados& Tela, int Indice)
    : TAbaConfig(
          Tela,
          Indice < 0 ? std::string("Geral") : Provedores()[static_cast<std::size_t>(Indice)].aba,
          "pgconfigspix"),
      Indice(Indice) {
  if (Indice < 0) {
    TCampoConfig psp = Lista("cbxPSPAtual", "PSP Atual", cfgP, "pix_psp_atual", ListaPSP());
    // The stored number is one less than the list position, so the common field handling cannot
    // carry it; Carregar and Salvar treat this column themselves.
    psp.Valor = TTipoValor::Nenhum;
    TCampoConfig qrcode = Lista("cbxqrcode", "QRCode", cfgP, "pix_QRCode",
                                {"Exibir na tela", "Exibir no Pin Pad", "Imprimir"});
    Campos = {
        psp,
        Numero("seTimeout", "Timeout", cfgP, "pix_TimeOut", TTipoValor::Inteiro, TFiltro::Inteiro,
               6),
        Texto("edtRecebedorNome", "Nome", cfgP, "pix_nomerecebedor", 100),
        Texto("edtRecebedorCEP", "CEP", cfgP, "pix_cep", 9),
        Texto("edtRecebedorCidade", "Cidade", cfgP, "pix_cidade", 30),
        Texto("edtRecebedorUF", "UF", cfgP, "pix_uf", 2, TFiltro::Nenhum, true),
        Numero("seCobrancaExpiracao", "Expiração", cfgP, "pix_timeout_cobranca",
               TTipoValor::Inteiro, TFiltro::Inteiro, 6),
        Marca("chkAutenticacaoManual", "Controlar Autenticação Manual", cfgP,
              "pix_autenticacaomanual"),
        Texto("edtProxyHost", "Host", cfgP, "pix_proxy_host", 60),
        Numero("seProxyPorta", "Porta", cfgP, "pix_proxy_porta", TTipoValor::Inteiro,
               TFiltro::Inteiro, 6),
        Texto("edtProxyUser", "Usuário", cfgP, "pix_proxy_usuario", 20),
        Texto("edtProxySenha", "Senha", cfgP, "pix_proxy_senha", 20),
        qrcode,
        Marca("chktela2pix",
              "Usar 2º Tela para exibição do QR Code (necessário usá-lo no modo estendido)", cfgP,
              "tela2_pix"),
    };
  } else {
    const TProvedorPIX& p = Provedores()[static_cast<std::size_t>(Indice)];
    // The controls are created in the order of the provider's row in the table, so a field is
    // moved on the tab by moving it there.
    for (const TCampoPIX& c : p.campos) {
      const std::string nome = NomeControle(p, c);
      switch (c.tipo) {
        case K::TipoChave: {
          TCampoConfig lista = Lista(nome, c.rotulo, cfgP, c.coluna, kTiposChave);
          // Remembered so that Ligar and Carregar can set the list from the key. It stays empty
          // for providers without a key kind, such as Shipay or Matera, and both methods test for
          // that.
          CampoTipoChave = nome;
          Campos.push_back(lista);
          break;
        }
        case K::Taxa: {
          TCampoConfig taxa = Numero(nome, c.rotulo, cfgP, c.coluna, TTipoValor::Decimal);
          Campos.push_back(taxa);
          break;
        }
        case K::SoMostra: {
          TCampoConfig so = Texto(nome, c.rotulo, cfgP, c.coluna, 100);
          so.Valor = TTipoValor::Nenhum;
          Campos.push_back(so);
          break;
        }
        default: {
          // Plain texts are limited to 40 characters; memos, file paths and masked fields pass 0
          // instead.
          TCampoConfig t = Texto(nome, c.rotulo, cfgP, c.coluna, c.tipo == K::Texto ? 40 : 0);
          // A masked field is always made a secret here, whatever kind Texto chose for it.
          if (c.tipo == K::Mascarado && t.Valor != TTipoValor::Segredo)
            t.Valor = TTipoValor::Segredo;
          Campos.push_back(t);
          // The key field is recognised by its caption. Changing "Chave PIX" in the table would
          // leave CampoChave empty and switch off the detection of the key kind for that provider.
          if (std::string(c.rotulo) == "Chave PIX") CampoChave = nome;
          // The button carries the column's name after "bt", which is all Ligar has to connect it
          // to its field.
          if (c.tipo == K::Arquivo) Campos.push_back(Botao("bt" + std::string(c.coluna), "..."));
          break;
        }
      }
    }
  }
  ForaDaFamiliaGeral();
  // The general tab owns the page's single pair of buttons. Provider tabs get none and are saved
  // through the handler that Ligar puts on this one.
  if (Indice == -1) {
    Campos.push_back(Botao("btnsalvaconfigspix", "&Salvar configuração"));
    Campos.push_back(Botao("btncancelaconfigspix", "ESC - Cancelar"));
  }
}

// The general tab receives the shared save handler and returns early; provider tabs connect the
// key detection and the file buttons. CampoChave, CampoTipoChave and Campos must already be
// filled, which the constructor does.
void TAbaPIX::Ligar() {
  if (Indice == -1) {
    // One save button for every tab of the page: the open one is saved.
    C("btnsalvaconfigspix").OnClick = [this] {
      TAbaConfig* aba = Tela.Aba(Tfrmconfigdados::AbaAtual(Tela.pgconfigspix));
      try {
        // The open tab is searched among the screen's own tabs and must belong to this page, so if
        // there is no match nothing is saved. A failure in Salvar is reported by the handler and
        // does not leave the click.
        for (const auto& a : Tela.Abas())
          if (a.get() == aba && a->Pagina == "pgconfigspix") a->Salvar();
      } catch (const std::exception& e) {
        Tela.ErroDeGravacao(e);
      }
    };
    return;
  }
  // Tabs lacking either field, such as PIX PDV with no key or Matera with no kind list, get no
  // detection.
  if (!CampoChave.empty() && !CampoTipoChave.empty()) {
    const std::string chave = CampoChave, tipo = CampoTipoChave;
    // The kind is worked out again at each change of the key, which replaces a kind picked by hand
    // before that change.
    C(chave).OnChange = [this, chave, tipo] { Seleciona(tipo, TipoDeChave(T(chave))); };
  }
  for (const auto& c : Campos)
    if (c.Tipo == TTipoControle::Button && c.Controle.rfind("bt", 0) == 0) {
      // Swaps the prefix: "btPix_PSPInter_Cert" fills "edtPix_PSPInter_Cert". It undoes the naming
      // done in the constructor, so the two must stay alike.
      const std::string campo = "edt" + c.Controle.substr(2);
      C(c.Controle).OnClick = [this, campo] { C(campo).Text = SelecionaArquivoAbrir(); };
    }
}

// Both branches fill the controls from the store first and correct them afterwards; the
// corrections read or replace what CarregarCampos put there, so they cannot come earlier.
void TAbaPIX::Carregar() {
  if (Indice == -1) {
    CarregarCampos();
    const TLinhaConfig path =
        Armazem.Ler(cfgP, {"pix_psp_atual", "pix_TimeOut", "pix_timeout_cobranca", "pix_uf"});
    const std::string psp = path.at("pix_psp_atual");
    // An empty column counts as -1 and selects "Nenhum" at position 0; a stored 1 selects position
    // 2, Banco do Brasil.
    Seleciona("cbxPSPAtual", (psp.empty() ? -1 : std::stoi(psp)) + 1);
    // The test uses the stored values, not the controls: empty, zero or negative shows 3600 in
    // either field. This changes the screen alone; the store follows when the tab is saved.
    for (const auto& [campo, coluna] : {std::pair{"seTimeout", "pix_TimeOut"},
                                        std::pair{"seCobrancaExpiracao", "pix_timeout_cobranca"}})
      if (path.at(coluna).empty() || std::stoll(path.at(coluna)) <= 0) C(campo).Text = "3600";
    if (path.at("pix_uf").empty()) C("edtRecebedorUF").Text = "RS";
    return;
  }
  CarregarCampos();
  const TProvedorPIX& p = Provedores()[static_cast<std::size_t>(Indice)];
  if (!CampoChave.empty() && !CampoTipoChave.empty()) {
    // The detected kind is the starting value and needs the key that CarregarCampos has just
    // loaded.
    Seleciona(CampoTipoChave, TipoDeChave(T(CampoChave)));
    if (p.tipo_guardado) {
      // Pix_TipoChave is a single column shared by the provider tabs, not one per provider. For
      // the tabs marked tipo_guardado it overrides the detected kind, and an empty column selects
      // -1 rather than keeping the detection.
      const std::string tipo = Armazem.LerColuna(cfgP, "Pix_TipoChave");
      Seleciona(CampoTipoChave, tipo.empty() ? -1 : std::stoi(tipo));
    }
  }
}

// Writes the fields of this tab, then sets up the PIX client from the store. The provider sent is
// the one in pix_psp_atual, not necessarily the tab saved: saving Santander while Itaú is current
// sends Itaú's settings again.
void TAbaPIX::Salvar() {
  TGravacaoConfig gravacao;
  if (Indice == -1) {
    ColetarCampos(gravacao);
    // Takes off the place of "Nenhum": position 0 is stored as -1, position 1 as 0 for Shipay.
    gravacao.Definir(cfgP, "pix_psp_atual", std::int64_t{Posicao("cbxPSPAtual") - 1});
  } else {
    ColetarCampos(gravacao);
  }
  // Has to precede the reads below, which fetch the settings back from the store and would
  // otherwise hand the old values to the client.
  Armazem.GravarLocal(gravacao);
  // The PIX client takes the current provider's settings at once.
  const std::string atual = Armazem.LerColuna(cfgP, "pix_psp_atual");
  // With the column empty, a provider of -1 or no automation module, the client is left as it is.
  // The empty test also keeps stoi from throwing.
  if (!atual.empty() && std::stoi(atual) >= 0 && Tela.Automacao() != nullptr) {
    std::vector<std::string> colunas = {
        "pix_psp_atual",     "pix_TimeOut",     "pix_nomerecebedor",   "pix_cep",
        "pix_cidade",        "pix_uf",          "pix_proxy_host",      "pix_proxy_porta",
        "pix_proxy_usuario", "pix_proxy_senha", "pix_timeout_cobranca"};
    // Gathers the columns of every connector rather than those of the current provider, so the
    // choice among them is left to ConfiguracaoPIX. In each setting the second member is the
    // column name.
    for (const auto& conector : ConectoresPSP())
      for (const auto& ajuste : conector.ajustes) colunas.push_back(ajuste.second);
    const TLinhaConfig linha = Armazem.Ler(cfgP, colunas);
    TValoresPath path;
    for (const auto& [coluna, valor] : linha) path.Definir(coluna, valor);
    if (auto pix = ConfiguracaoPIX(path, Tela.PastaTrabalho())) Tela.Automacao()->AplicarPIX(*pix);
  }
  // Reached only when the write and the client setup have not thrown, so after an error the user
  // stays on the PIX page.
  Tela.MostrarAba(Tela.pgcconfiggeral, "Diversas");
}

}  // namespace app
