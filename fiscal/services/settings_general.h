// General part of the fiscal settings: back-end choices, emission type,
// alert format and XML clean-up switches; the NF-e form adds model,
// layout and QR-code versions, the CSC and the writer's forcing options.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/services/ssl_types.h"
#include "platform/ini_file.h"

namespace fiscal {

class TConfiguracoes;

class TGeralConf {
 public:
  static constexpr char kFormatoAlertaPadrao[] =
      "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

  explicit TGeralConf(TConfiguracoes& AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}
  virtual ~TGeralConf() = default;
  TGeralConf(const TGeralConf&) = delete;
  TGeralConf& operator=(const TGeralConf&) = delete;

  virtual void Assign(const TGeralConf& DeGeralConf);
  virtual void GravarIni(platform::TBalcIniFile& AIni) const;
  virtual void LerIni(const platform::TBalcIniFile& AIni);

  // Setting a preset sets the three back-ends; setting a back-end passes it
  // to the facade and recomputes the preset (libCustom when none matches).
  TSSLLib SSLLib() const { return ssl_lib_; }
  void SetSSLLib(TSSLLib value);
  TSSLCryptLib SSLCryptLib() const { return ssl_crypt_lib_; }
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return ssl_http_lib_; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return ssl_xml_sign_lib_; }
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  TBalcTipoEmissao FormaEmissao() const { return forma_emissao_; }
  void SetFormaEmissao(TBalcTipoEmissao value) { forma_emissao_ = value; }
  // The layout's code of FormaEmissao (1 to 9).
  int FormaEmissaoCodigo() const;

  // The stored text when it holds a placeholder, else the default.
  std::string FormatoAlerta() const;
  void SetFormatoAlerta(std::string_view value) { formato_alerta_ = value; }

  bool Salvar = true;
  bool ExibirErroSchema = true;
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  bool ValidarDigest = true;

 protected:
  TConfiguracoes& fpConfiguracoes;

 private:
  void RecalcularSSLLib();

  TSSLLib ssl_lib_ = TSSLLib::libNone;
  TSSLCryptLib ssl_crypt_lib_ = TSSLCryptLib::cryNone;
  TSSLHttpLib ssl_http_lib_ = TSSLHttpLib::httpNone;
  TSSLXmlSignLib ssl_xml_sign_lib_ = TSSLXmlSignLib::xsNone;
  bool aplicando_ssl_lib_ = false;
  TBalcTipoEmissao forma_emissao_ = TBalcTipoEmissao::teNormal;
  std::string formato_alerta_ = kFormatoAlertaPadrao;
};

class TGeralConfNFe : public TGeralConf {
 public:
  explicit TGeralConfNFe(TConfiguracoes& AConfiguracoes) : TGeralConf(AConfiguracoes) {}

  void Assign(const TGeralConf& DeGeralConf) override;
  void GravarIni(platform::TBalcIniFile& AIni) const override;
  void LerIni(const platform::TBalcIniFile& AIni) override;

  TdocModeloDF ModeloDF() const { return modelo_df_; }
  void SetModeloDF(TdocModeloDF value);
  // 55 or 65.
  int ModeloDFCodigo() const { return modelo_df_codigo_; }
  TdocVersaoDF VersaoDF() const { return versao_df_; }
  void SetVersaoDF(TdocVersaoDF value) { versao_df_ = value; }

  // The token id, kept as six digits ("12" reads "000012", text that is no
  // number "000000"); empty until set.
  const std::string& IdCSC() const { return id_csc_; }
  void SetIdCSC(std::string_view value);
  // The taxpayer's security code, trimmed. Written to the settings file
  // only in encrypted form.
  const std::string& CSC() const { return csc_; }
  void SetCSC(std::string_view value);

  bool AtualizarXMLCancelado = false;
  TdocVersaoQrCode VersaoQRCode = TdocVersaoQrCode::veqr200;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
  TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;

 private:
  TdocModeloDF modelo_df_ = TdocModeloDF::moNFe;
  int modelo_df_codigo_ = 55;
  TdocVersaoDF versao_df_ = TdocVersaoDF::ve400;
  std::string id_csc_;
  std::string csc_;
};

// Reads an enumeration stored as its position: a missing key, a value that
// is no number or a position outside the enumeration keeps `atual`.
template <typename E>
E LerEnumIni(const platform::TBalcIniFile& AIni, std::string_view secao, std::string_view chave,
             E atual, E ultimo) {
  const int valor = AIni.ReadInteger(secao, chave, static_cast<int>(atual));
  if (valor < 0 || valor > static_cast<int>(ultimo)) return atual;
  return static_cast<E>(valor);
}

template <typename E>
void GravarEnumIni(platform::TBalcIniFile& AIni, std::string_view secao, std::string_view chave,
                   E valor) {
  AIni.WriteInteger(secao, chave, static_cast<int>(valor));
}

}  // namespace fiscal
