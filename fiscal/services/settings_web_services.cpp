/*
 * Keeps the web-service settings in memory, mirrors the connection values into the owner's facade
 * and carries the set to and from an INI file. The connection setters compare, store and then pass
 * on, so Assign and LerIni go through them instead of writing the fields. GravarIni and LerIni
 * handle the two shared sections first and stop there when SessaoIni is empty. The services table
 * is not part of the INI traffic: Params is filled by LerParams or copied by Assign.
 */
#include "fiscal/services/settings_web_services.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fiscal/services/balc_dfe.h"
#include "fiscal/services/dfe_ssl.h"
#include "fiscal/services/services_resource.h"
#include "fiscal/services/settings_secrets.h"
#include "fiscal/services/settings_tree.h"
#include "platform/balc_exception.h"
#include "platform/base64.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Used by both GravarIni and LerIni, so a key is looked for in the section it was written to.
// Renaming one would orphan the values in existing files.
constexpr char kSecaoDFe[] = "DFe";
constexpr char kSecaoProxy[] = "Proxy";

// The 27 states in the table's order.
constexpr struct {
  const char* uf;
  int codigo;
} kUFs[] = {{"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
            {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
            {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
            {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};

}  // namespace

// Scans the table for an exact, case-sensitive match and changes the abbreviation and its code
// together, so the two cannot disagree. "RJ" stores 33; "rj" or an empty text matches nothing and
// leaves, say, "SP" with 35.
void TWebServicesConf::SetUF(std::string_view value) {
  for (const auto& e : kUFs) {
    if (value == e.uf) {
      uf_ = value;
      uf_codigo_ = e.codigo;
      return;
    }
  }
}

// An equal value returns before the facade is touched, so the facade hears of changes only.
// Without an owner SSL() is null and the value is just stored. The other connection setters follow
// the same pattern.
void TWebServicesConf::SetProxyHost(std::string_view value) {
  if (value == proxy_host_) return;
  proxy_host_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->ProxyHost = proxy_host_;
}

void TWebServicesConf::SetProxyPort(std::string_view value) {
  if (value == proxy_port_) return;
  proxy_port_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->ProxyPort = proxy_port_;
}

void TWebServicesConf::SetProxyUser(std::string_view value) {
  if (value == proxy_user_) return;
  proxy_user_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->ProxyUser = proxy_user_;
}

void TWebServicesConf::SetProxyPass(std::string_view value) {
  if (value == proxy_pass_) return;
  proxy_pass_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->ProxyPass = proxy_pass_;
}

// Raises an old version first and compares afterwards. With LT_TLSv1_2 in use, a request for
// LT_SSLv3 is logged, becomes LT_TLSv1_2, equals the current value and returns without a facade
// write.
void TWebServicesConf::SetSSLType(TSSLType value) {
  if (value == TSSLType::LT_SSLv2 || value == TSSLType::LT_SSLv3 || value == TSSLType::LT_TLSv1 ||
      value == TSSLType::LT_TLSv1_1) {
    // The log belongs to the owner, so a tree without one makes the same replacement silently.
    if (TBalcDFe* owner = fpConfiguracoes.Owner()) {
      bool tratado = false;
      owner->FazerLog(std::string("AVISO: ") + SSLTypeToStr(value) +
                          " não é mais aceito pelas SEFAZ nem por este sistema; usando LT_TLSv1_2",
                      tratado);
    }
    // Must come after the message, which names the version that was asked for.
    value = TSSLType::LT_TLSv1_2;
  }
  if (value == ssl_type_) return;
  ssl_type_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->SSLType = value;
}

void TWebServicesConf::SetArquivoCA(std::string_view value) {
  if (value == arquivo_ca_) return;
  arquivo_ca_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->ArquivoCA = arquivo_ca_;
}

void TWebServicesConf::SetTimeOut(int value) {
  if (value == time_out_) return;
  time_out_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->TimeOut = value;
}

void TWebServicesConf::SetTimeOutPorThread(bool value) {
  if (value == time_out_por_thread_) return;
  time_out_por_thread_ = value;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->TimeOutPorThread = value;
}

// Replaces Params as a whole. The file name is trimmed, so a name of blanks counts as none, and a
// name that is a folder also falls back to the built-in table.
void TWebServicesConf::LerParams() {
  std::string texto;
  bool lido = false;
  const std::string arquivo = platform::Aparar(fpConfiguracoes.Arquivos().IniServicos());
  if (!arquivo.empty() && std::filesystem::is_regular_file(arquivo)) {
    // Binary mode keeps the bytes as they are on disk; splitting into lines is left to
    // DividirLinhas.
    std::ifstream in(arquivo, std::ios::binary);
    texto.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Records that the file was found, not that it held text: an empty replacement file gives an
    // empty table, not the built-in one.
    lido = true;
  }
  if (!lido) texto = LerRecursoServicos(ResourceName);
  Params = platform::DividirLinhas(texto);
}

// Copies through the setters where one exists, so this tree's own facade receives the values that
// differ. The source's values already passed the same setters, so none is corrected or logged
// again here.
void TWebServicesConf::Assign(const TWebServicesConf& De) {
  ResourceName = De.ResourceName;
  Visualizar = De.Visualizar;
  SetUF(De.UF());
  Ambiente = De.Ambiente;
  SetProxyHost(De.ProxyHost());
  SetProxyPort(De.ProxyPort());
  SetProxyUser(De.ProxyUser());
  SetProxyPass(De.ProxyPass());
  AguardarConsultaRet = De.AguardarConsultaRet;
  SetTentativas(De.Tentativas());
  SetIntervaloTentativas(De.IntervaloTentativas());
  AjustaAguardaConsultaRet = De.AjustaAguardaConsultaRet;
  Salvar = De.Salvar;
  QuebradeLinha = De.QuebradeLinha;
  SetSSLType(De.SSLType());
  SetArquivoCA(De.ArquivoCA());
  SetTimeOut(De.TimeOut());
  SetTimeOutPorThread(De.TimeOutPorThread());
  // The loaded table is copied too, so the target needs no LerParams of its own.
  Params = De.Params;
  TimeZoneConf = De.TimeZoneConf;
}

// Keys and sections must match those in LerIni. The password is the one value here that goes
// through GravarSegredo instead of a plain write.
void TWebServicesConf::GravarIni(platform::TBalcIniFile& AIni) const {
  AIni.WriteString(kSecaoDFe, "UF", UF());
  AIni.WriteInteger(kSecaoDFe, "TimeZone.Modo", static_cast<int>(TimeZoneConf.ModoDeteccao));
  AIni.WriteString(kSecaoDFe, "TimeZone.Str", TimeZoneConf.TimeZoneStr());
  AIni.WriteString(kSecaoDFe, "ArquivoCA", ArquivoCA());
  AIni.WriteString(kSecaoProxy, "Servidor", ProxyHost());
  AIni.WriteString(kSecaoProxy, "Porta", ProxyPort());
  AIni.WriteString(kSecaoProxy, "Usuario", ProxyUser());
  fpConfiguracoes.GravarSegredo(AIni, kSecaoProxy, "Senha", ProxyPass());
  const std::string& secao = fpConfiguracoes.SessaoIni;
  // Everything below is stored per model, under the section named by SessaoIni; without a name
  // there is nowhere to put it.
  if (secao.empty()) return;
  GravarEnumIni(AIni, secao, "Ambiente", Ambiente);
  AIni.WriteBool(secao, "Visualizar", Visualizar);
  AIni.WriteInteger(secao, "AguardarConsultaRet", static_cast<int>(AguardarConsultaRet));
  AIni.WriteInteger(secao, "Tentativas", Tentativas());
  AIni.WriteInteger(secao, "IntervaloTentativas", static_cast<int>(IntervaloTentativas()));
  AIni.WriteBool(secao, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
  AIni.WriteBool(secao, "SalvarWS", Salvar);
  AIni.WriteInteger(secao, "Timeout", TimeOut());
  AIni.WriteBool(secao, "TimeoutPorThread", TimeOutPorThread());
  GravarEnumIni(AIni, secao, "SSLType", SSLType());
  AIni.WriteString(secao, "QuebradeLinha", QuebradeLinha);
}

// Each read offers the current value as the default, so a key absent from the file changes
// nothing. Values with a setter go through it, which applies the limits and informs the facade.
void TWebServicesConf::LerIni(const platform::TBalcIniFile& AIni) {
  SetUF(AIni.ReadString(kSecaoDFe, "UF", UF()));
  TimeZoneConf.ModoDeteccao =
      LerEnumIni(AIni, kSecaoDFe, "TimeZone.Modo", TimeZoneConf.ModoDeteccao,
                 platform::TTimeZoneModoDeteccao::tzManual);
  // Caught here so that a bad offset does not stop the reading of the settings that follow.
  try {
    TimeZoneConf.SetTimeZoneStr(
        AIni.ReadString(kSecaoDFe, "TimeZone.Str", TimeZoneConf.TimeZoneStr()));
  } catch (const platform::EBalcException&) {
    // A damaged offset keeps the one in use.
  }
  SetArquivoCA(AIni.ReadString(kSecaoDFe, "ArquivoCA", ArquivoCA()));
  // The host has to be read before the password: with a blank ChaveCryptINI, the older password
  // form is unscrambled with the host just read from this file.
  SetProxyHost(AIni.ReadString(kSecaoProxy, "Servidor", ProxyHost()));
  SetProxyPort(AIni.ReadString(kSecaoProxy, "Porta", ProxyPort()));
  SetProxyUser(AIni.ReadString(kSecaoProxy, "Usuario", ProxyUser()));
  // Older files: Base64 of the password scrambled with ChaveCryptINI, or
  // with the proxy host when that is blank.
  const std::string chave_antiga = platform::Aparar(fpConfiguracoes.ChaveCryptINI).empty()
                                       ? ProxyHost()
                                       : fpConfiguracoes.ChaveCryptINI;
  // The lambda runs only for a value not in the encrypted form. LerSegredo then also notes that
  // the file needs rewriting.
  SetProxyPass(fpConfiguracoes.LerSegredo(AIni, kSecaoProxy, "Senha", ProxyPass(),
                                          [&chave_antiga](std::string_view antigo) {
                                            std::string bytes;
                                            // Text that does not decode as Base64 is taken as a
                                            // password stored in clear and returned as it is.
                                            if (!platform::TryDecodeBase64(antigo, bytes))
                                              return std::string(antigo);
                                            return StrCrypt(bytes, chave_antiga);
                                          }));
  const std::string& secao = fpConfiguracoes.SessaoIni;
  if (secao.empty()) return;
  Ambiente = LerEnumIni(AIni, secao, "Ambiente", Ambiente, TBalcTipoAmbiente::taHomologacao);
  Visualizar = AIni.ReadBool(secao, "Visualizar", Visualizar);
  const int aguardar =
      AIni.ReadInteger(secao, "AguardarConsultaRet", static_cast<int>(AguardarConsultaRet));
  // A negative number keeps the current value; converted to unsigned, -1 would become 4294967295.
  if (aguardar >= 0) AguardarConsultaRet = static_cast<unsigned>(aguardar);
  // The setter turns 0 or a negative count into 5.
  SetTentativas(AIni.ReadInteger(secao, "Tentativas", Tentativas()));
  const int intervalo =
      AIni.ReadInteger(secao, "IntervaloTentativas", static_cast<int>(IntervaloTentativas()));
  // Negatives are dropped before the conversion for the same reason as above; 0 to 1000 pass this
  // test and the setter makes them 1000.
  if (intervalo >= 0) SetIntervaloTentativas(static_cast<unsigned>(intervalo));
  AjustaAguardaConsultaRet =
      AIni.ReadBool(secao, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
  Salvar = AIni.ReadBool(secao, "SalvarWS", Salvar);
  SetTimeOut(AIni.ReadInteger(secao, "Timeout", TimeOut()));
  SetTimeOutPorThread(AIni.ReadBool(secao, "TimeoutPorThread", TimeOutPorThread()));
  // A file that still holds LT_TLSv1 yields LT_TLSv1_2, with the log warning when there is an
  // owner, and the next GravarIni writes the raised version.
  SetSSLType(LerEnumIni(AIni, secao, "SSLType", SSLType(), TSSLType::LT_SSHv2));
  QuebradeLinha = AIni.ReadString(secao, "QuebradeLinha", QuebradeLinha);
}

}  // namespace fiscal
