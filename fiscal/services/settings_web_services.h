// Web-service part of the fiscal settings: state, environment, proxy,
// tries and time-outs, TLS version, time zone, and the services table text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/ssl_types.h"
#include "platform/ini_file.h"
#include "platform/time_zone.h"

namespace fiscal {

class TConfiguracoes;

class TWebServicesConf {
 public:
  explicit TWebServicesConf(TConfiguracoes& AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}
  TWebServicesConf(const TWebServicesConf&) = delete;
  TWebServicesConf& operator=(const TWebServicesConf&) = delete;

  void Assign(const TWebServicesConf& DeWebServicesConf);
  void GravarIni(platform::TBalcIniFile& AIni) const;
  void LerIni(const platform::TBalcIniFile& AIni);

  // Fills Params with the services table: the replacement file named by
  // the file settings' IniServicos when it exists, else the table built
  // into the program under ResourceName.
  void LerParams();

  // One of the 27 state abbreviations, exactly; anything else is ignored.
  const std::string& UF() const { return uf_; }
  void SetUF(std::string_view value);
  int UFCodigo() const { return uf_codigo_; }

  TBalcTipoAmbiente Ambiente = TBalcTipoAmbiente::taHomologacao;
  // 1 production, 2 homologation.
  int AmbienteCodigo() const { return Ambiente == TBalcTipoAmbiente::taProducao ? 1 : 2; }

  bool Visualizar = false;
  unsigned AguardarConsultaRet = 0;
  bool AjustaAguardaConsultaRet = false;
  bool Salvar = false;
  std::string QuebradeLinha = "|";
  platform::TTimeZoneConf TimeZoneConf;
  std::vector<std::string> Params;
  std::string ResourceName = "BalcServicos";

  // Below 1 becomes 5.
  int Tentativas() const { return tentativas_; }
  void SetTentativas(int value) { tentativas_ = value < 1 ? 5 : value; }
  // At least one second: 1000 or less becomes 1000.
  unsigned IntervaloTentativas() const { return intervalo_tentativas_; }
  void SetIntervaloTentativas(unsigned value) {
    intervalo_tentativas_ = value <= 1000 ? 1000 : value;
  }

  // Passed on to the facade when they change.
  const std::string& ProxyHost() const { return proxy_host_; }
  void SetProxyHost(std::string_view value);
  const std::string& ProxyPort() const { return proxy_port_; }
  void SetProxyPort(std::string_view value);
  const std::string& ProxyUser() const { return proxy_user_; }
  void SetProxyUser(std::string_view value);
  // Written to the settings file only in encrypted form.
  const std::string& ProxyPass() const { return proxy_pass_; }
  void SetProxyPass(std::string_view value);
  // TLS 1.2 is the least: SSL 2 and 3, TLS 1.0 and 1.1 are read as TLS
  // 1.2, with a warning in the component's log.
  TSSLType SSLType() const { return ssl_type_; }
  void SetSSLType(TSSLType value);
  // The PEM bundle of the certificate authorities that the tax
  // authorities' server certificates are checked against (the ICP-Brasil
  // roots); empty: the system's bundle. Kept in the "DFe" section.
  const std::string& ArquivoCA() const { return arquivo_ca_; }
  void SetArquivoCA(std::string_view value);
  int TimeOut() const { return time_out_; }
  void SetTimeOut(int value);
  bool TimeOutPorThread() const { return time_out_por_thread_; }
  void SetTimeOutPorThread(bool value);

 private:
  TConfiguracoes& fpConfiguracoes;
  std::string uf_ = "SP";
  int uf_codigo_ = 35;
  int tentativas_ = 5;
  unsigned intervalo_tentativas_ = 1000;
  std::string proxy_host_;
  std::string proxy_port_;
  std::string proxy_user_;
  std::string proxy_pass_;
  TSSLType ssl_type_ = TSSLType::LT_TLSv1_2;
  std::string arquivo_ca_;
  int time_out_ = 5000;
  bool time_out_por_thread_ = false;
};

}  // namespace fiscal
