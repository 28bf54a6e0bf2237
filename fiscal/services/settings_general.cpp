/*
 * Holds the general settings and moves them between setters, other objects and an INI file. Each
 * back-end setter passes its value to the facade and then works out which preset the combination
 * amounts to; setting a preset drives those same setters with that step held off. Where a setter
 * exists, Assign and LerIni go through it, so copied and loaded values are adjusted like ones set
 * by hand. The NF-e form runs the base step first, then handles its own fields.
 */
#include "fiscal/services/settings_general.h"

#include <charconv>

#include "fiscal/services/dfe_ssl.h"
#include "fiscal/services/settings_tree.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr char kSecaoDFe[] = "DFe";

struct TPresetSSL {
  TSSLLib lib;
  TSSLCryptLib crypt;
  TSSLHttpLib http;
  TSSLXmlSignLib xml_sign;
};

// No two rows hold the same three back-ends, so an exact match is unambiguous; a new row must keep
// that. libCustom has no row, as it means that no row fits.
constexpr TPresetSSL kPresets[] = {
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL,
     TSSLXmlSignLib::xsLibXml2},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet,
     TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomIndy, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy,
     TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp,
     TSSLXmlSignLib::xsLibXml2},
};

}  // namespace

// A value with no row, such as libCustom, changes only the stored preset and leaves the back-ends
// alone.
void TGeralConf::SetSSLLib(TSSLLib value) {
  for (const TPresetSSL& p : kPresets) {
    if (p.lib != value) continue;
    // Holds RecalcularSSLLib off while the back-ends change one by one; the half-changed
    // combinations would otherwise be matched against the table.
    aplicando_ssl_lib_ = true;
    SetSSLCryptLib(p.crypt);
    SetSSLHttpLib(p.http);
    SetSSLXmlSignLib(p.xml_sign);
    aplicando_ssl_lib_ = false;
  }
  // Stored as asked for, even when a setter above replaced a back-end.
  ssl_lib_ = value;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib value) {
  // The replacement comes first, so the facade, the stored field and the INI file get the back-end
  // that results, not the one asked for.
  value = CryptLibDisponivel(value);
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->SetSSLCryptLib(value);
  ssl_crypt_lib_ = value;
  if (!aplicando_ssl_lib_) RecalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib value) {
  value = HttpLibDisponivel(value);
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->SetSSLHttpLib(value);
  ssl_http_lib_ = value;
  if (!aplicando_ssl_lib_) RecalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  value = XmlSignLibDisponivel(value);
  if (TDFeSSL* ssl = fpConfiguracoes.SSL()) ssl->SetSSLXmlSignLib(value);
  ssl_xml_sign_lib_ = value;
  if (!aplicando_ssl_lib_) RecalcularSSLLib();
}

// Exact rows are tried before adjusted ones, so a listed combination keeps its own name:
// cryCapicom, httpIndy and xsMsXmlCapicom give libCapicomIndy.
void TGeralConf::RecalcularSSLLib() {
  for (const TPresetSSL& p : kPresets) {
    if (p.crypt == ssl_crypt_lib_ && p.http == ssl_http_lib_ && p.xml_sign == ssl_xml_sign_lib_) {
      ssl_lib_ = p.lib;
      return;
    }
  }
  // The back-ends as this system has them: the OpenSSL and the system
  // store presets.
  for (const TPresetSSL& p : kPresets) {
    if (p.lib != TSSLLib::libOpenSSL && p.lib != TSSLLib::libWinCrypt) continue;
    // Applies the setters' replacement to the row as well; without it, either preset would read
    // back as libCustom once a back-end had been swapped on the way in.
    if (CryptLibDisponivel(p.crypt) == ssl_crypt_lib_ &&
        HttpLibDisponivel(p.http) == ssl_http_lib_ &&
        XmlSignLibDisponivel(p.xml_sign) == ssl_xml_sign_lib_) {
      ssl_lib_ = p.lib;
      return;
    }
  }
  ssl_lib_ = TSSLLib::libCustom;
}

int TGeralConf::FormaEmissaoCodigo() const {
  int codigo = 0;
  const std::string texto = TpEmisToStr(forma_emissao_);
  // The result is not checked: text that does not start with a number leaves codigo at 0.
  std::from_chars(texto.data(), texto.data() + texto.size(), codigo);
  return codigo;
}

std::string TGeralConf::FormatoAlerta() const {
  for (const char* marcador : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
    if (formato_alerta_.find(marcador) != std::string::npos) return formato_alerta_;
  return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf& DeGeralConf) {
  // The preset cannot carry a custom combination, so the three back-ends follow. Each of their
  // setters recomputes the preset, which ends up derived from them and not from this call.
  SetSSLLib(DeGeralConf.SSLLib());
  SetSSLCryptLib(DeGeralConf.SSLCryptLib());
  SetSSLHttpLib(DeGeralConf.SSLHttpLib());
  SetSSLXmlSignLib(DeGeralConf.SSLXmlSignLib());
  SetFormaEmissao(DeGeralConf.FormaEmissao());
  Salvar = DeGeralConf.Salvar;
  ExibirErroSchema = DeGeralConf.ExibirErroSchema;
  SetFormatoAlerta(DeGeralConf.FormatoAlerta());
  RetirarAcentos = DeGeralConf.RetirarAcentos;
  RetirarEspacos = DeGeralConf.RetirarEspacos;
  IdentarXML = DeGeralConf.IdentarXML;
  ValidarDigest = DeGeralConf.ValidarDigest;
}

void TGeralConf::GravarIni(platform::TBalcIniFile& AIni) const {
  // The preset is not written: LerIni gets it back from the three back-ends.
  GravarEnumIni(AIni, kSecaoDFe, "SSLCryptLib", SSLCryptLib());
  GravarEnumIni(AIni, kSecaoDFe, "SSLHttpLib", SSLHttpLib());
  GravarEnumIni(AIni, kSecaoDFe, "SSLXmlSignLib", SSLXmlSignLib());
  const std::string& secao = fpConfiguracoes.SessaoIni;
  // Without a section name only the back-ends, kept in the shared section, are saved; LerIni stops
  // at the same point.
  if (secao.empty()) return;
  GravarEnumIni(AIni, secao, "FormaEmissao", FormaEmissao());
  AIni.WriteBool(secao, "SalvarGer", Salvar);
  AIni.WriteBool(secao, "ExibirErroSchema", ExibirErroSchema);
  AIni.WriteString(secao, "FormatoAlerta", FormatoAlerta());
  AIni.WriteBool(secao, "RetirarAcentos", RetirarAcentos);
  AIni.WriteBool(secao, "RetirarEspacos", RetirarEspacos);
  AIni.WriteBool(secao, "IdentarXML", IdentarXML);
  AIni.WriteBool(secao, "ValidarDigest", ValidarDigest);
}

void TGeralConf::LerIni(const platform::TBalcIniFile& AIni) {
  // The current value is the default and the last argument the highest position accepted, so an
  // enumeration that grows needs its new last member here.
  SetSSLCryptLib(
      LerEnumIni(AIni, kSecaoDFe, "SSLCryptLib", SSLCryptLib(), TSSLCryptLib::cryWinCrypt));
  SetSSLHttpLib(LerEnumIni(AIni, kSecaoDFe, "SSLHttpLib", SSLHttpLib(), TSSLHttpLib::httpIndy));
  SetSSLXmlSignLib(
      LerEnumIni(AIni, kSecaoDFe, "SSLXmlSignLib", SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2));
  const std::string& secao = fpConfiguracoes.SessaoIni;
  if (secao.empty()) return;
  SetFormaEmissao(
      LerEnumIni(AIni, secao, "FormaEmissao", FormaEmissao(), TBalcTipoEmissao::teOffLine));
  Salvar = AIni.ReadBool(secao, "SalvarGer", Salvar);
  ExibirErroSchema = AIni.ReadBool(secao, "ExibirErroSchema", ExibirErroSchema);
  SetFormatoAlerta(AIni.ReadString(secao, "FormatoAlerta", FormatoAlerta()));
  RetirarAcentos = AIni.ReadBool(secao, "RetirarAcentos", RetirarAcentos);
  RetirarEspacos = AIni.ReadBool(secao, "RetirarEspacos", RetirarEspacos);
  IdentarXML = AIni.ReadBool(secao, "IdentarXML", IdentarXML);
  ValidarDigest = AIni.ReadBool(secao, "ValidarDigest", ValidarDigest);
}

void TGeralConfNFe::SetModeloDF(TdocModeloDF value) {
  modelo_df_ = value;
  // Every model but moNFCe gets 55; setting both fields here keeps the number in step with the
  // model.
  modelo_df_codigo_ = value == TdocModeloDF::moNFCe ? 65 : 55;
}

void TGeralConfNFe::SetIdCSC(std::string_view value) {
  // Text equal to the stored id changes nothing, so empty text leaves a fresh object's id empty;
  // once an id is set, empty text gives "000000".
  if (value == id_csc_) return;
  int numero = 0;
  const std::string texto = platform::Aparar(value);
  const auto [ptr, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
  // The whole text must be one non-negative number that fits an int: "12a", "-5" and "99999999999"
  // all count as 0.
  if (ec != std::errc() || ptr != texto.data() + texto.size() || numero < 0) numero = 0;
  id_csc_ = platform::PreencherEsquerda(std::to_string(numero), 6);
}

void TGeralConfNFe::SetCSC(std::string_view value) {
  if (value == csc_) return;
  csc_ = platform::Aparar(value);
}

void TGeralConfNFe::Assign(const TGeralConf& DeGeralConf) {
  TGeralConf::Assign(DeGeralConf);
  // A source of the plain general type has none of the fields below; its general part is already
  // copied and these keep their values.
  const auto* de = dynamic_cast<const TGeralConfNFe*>(&DeGeralConf);
  if (de == nullptr) return;
  SetModeloDF(de->ModeloDF());
  SetVersaoDF(de->VersaoDF());
  AtualizarXMLCancelado = de->AtualizarXMLCancelado;
  SetIdCSC(de->IdCSC());
  SetCSC(de->CSC());
  VersaoQRCode = de->VersaoQRCode;
  CamposFatObrigatorios = de->CamposFatObrigatorios;
  ForcarGerarTagRejeicao938 = de->ForcarGerarTagRejeicao938;
  ForcarGerarTagRejeicao906 = de->ForcarGerarTagRejeicao906;
}

void TGeralConfNFe::GravarIni(platform::TBalcIniFile& AIni) const {
  TGeralConf::GravarIni(AIni);
  const std::string& secao = fpConfiguracoes.SessaoIni;
  GravarEnumIni(AIni, secao, "ModeloDF", ModeloDF());
  GravarEnumIni(AIni, secao, "VersaoDF", VersaoDF());
  AIni.WriteBool(secao, "AtualizarXMLCancelado", AtualizarXMLCancelado);
  AIni.WriteString(secao, "IdCSC", IdCSC());
  fpConfiguracoes.GravarSegredo(AIni, secao, "CSC", CSC());
  GravarEnumIni(AIni, secao, "VersaoQRCode", VersaoQRCode);
  AIni.WriteBool(secao, "CamposFatObrigatorios", CamposFatObrigatorios);
  // The file key differs from the field's name; LerIni reads this same key, so changing it on one
  // side loses the setting.
  GravarEnumIni(AIni, secao, "TagNT2018005", ForcarGerarTagRejeicao938);
  GravarEnumIni(AIni, secao, "ForcarGerarTagRejeicao906", ForcarGerarTagRejeicao906);
}

void TGeralConfNFe::LerIni(const platform::TBalcIniFile& AIni) {
  TGeralConf::LerIni(AIni);
  const std::string& secao = fpConfiguracoes.SessaoIni;
  SetModeloDF(LerEnumIni(AIni, secao, "ModeloDF", ModeloDF(), TdocModeloDF::moNFCe));
  SetVersaoDF(LerEnumIni(AIni, secao, "VersaoDF", VersaoDF(), TdocVersaoDF::ve400));
  AtualizarXMLCancelado = AIni.ReadBool(secao, "AtualizarXMLCancelado", AtualizarXMLCancelado);
  SetIdCSC(AIni.ReadString(secao, "IdCSC", IdCSC()));
  // Older files hold the CSC in clear.
  SetCSC(fpConfiguracoes.LerSegredo(AIni, secao, "CSC", CSC(),
                                    [](std::string_view antigo) { return std::string(antigo); }));
  VersaoQRCode = LerEnumIni(AIni, secao, "VersaoQRCode", VersaoQRCode, TdocVersaoQrCode::veqr300);
  CamposFatObrigatorios = AIni.ReadBool(secao, "CamposFatObrigatorios", CamposFatObrigatorios);
  ForcarGerarTagRejeicao938 = LerEnumIni(AIni, secao, "TagNT2018005", ForcarGerarTagRejeicao938,
                                         TForcarGeracaoTag::fgtSempre);
  ForcarGerarTagRejeicao906 = LerEnumIni(AIni, secao, "ForcarGerarTagRejeicao906",
                                         ForcarGerarTagRejeicao906, TForcarGeracaoTag::fgtSempre);
}

}  // namespace fiscal
