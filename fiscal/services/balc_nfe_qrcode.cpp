// The NFC-e QR code (versions 1, 2 and 3) and the consultation address of
// TBalcNFe. Addresses come from the services table's NFC-e sections.
#include <openssl/sha.h>

#include <cstdio>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/services/balc_nfe.h"
#include "platform/currency.h"
#include "platform/text_utils.h"
#include "platform/time_zone.h"

namespace fiscal {

namespace {

// The 20 bytes of the digest become 40 hexadecimal figures. The view is given its length, because
// a digest may contain zero bytes that would end a C string.
std::string Sha1Hexa(std::string_view texto) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), digest);
  return platform::Hexadecimal(
      std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// SP, PR and MS read the hexadecimal texts in lower case.
bool HexaMinusculo(int cuf) { return cuf == 35 || cuf == 41 || cuf == 50; }

// "0.00" with a point, halves away from zero.
std::string Valor(platform::Currency valor) {
  // A raw 123450 is 1234 cents and remainder 50, which rises to 1235 and gives 12.35.
  // GerarChaveContingencia rounds the same half to the even 1234, so the two must not be swapped.
  std::int64_t centavos = valor.raw() / 100;
  const std::int64_t resto = valor.raw() % 100;
  if (resto >= 50) ++centavos;
  if (resto <= -50) --centavos;
  // The sign is read after rounding: raw -49 gives 0.00 without a minus, raw -50 gives -0.01.
  const bool negativo = centavos < 0;
  if (negativo) centavos = -centavos;
  char texto[40];
  std::snprintf(texto, sizeof texto, "%s%lld.%02lld", negativo ? "-" : "",
                static_cast<long long>(centavos / 100), static_cast<long long>(centavos % 100));
  return texto;
}

std::string DoisDigitos(int valor) {
  char texto[8];
  std::snprintf(texto, sizeof texto, "%02d", valor);
  return texto;
}

// The base address with the version-2/3 parameter introducer.
std::string ComParametroP(const std::string& base) {
  // An address from the table may already end with the introducer; it is then not added twice.
  return base.find("?p=") != std::string::npos ? base : base + "?p=";
}

}  // namespace

// Versions 2 and 3 are reached only with layout 4.00. Other layouts give veqr000 whatever the
// settings say, and with 4.00 a setting of veqr000 is raised to veqr100. GetURLQRCode composes
// both of these in the version-1 form.
TdocVersaoQrCode TBalcNFe::AjustarVersaoQRCode(TdocVersaoQrCode AVersaoQRCode,
                                               TdocVersaoDF AVersaoXML) {
  if (AVersaoXML != TdocVersaoDF::ve400) return TdocVersaoQrCode::veqr000;
  return AVersaoQRCode == TdocVersaoQrCode::veqr000 ? TdocVersaoQrCode::veqr100 : AVersaoQRCode;
}

bool TBalcNFe::ConferirCSC() {
  const TGeralConfNFe& geral = Configuracoes().Geral();
  // A hash over a code the tax authority did not issue gives a QR code
  // that no consultation accepts: refuse instead.
  if (geral.CSC().empty()) {
    GerarException(
        "CSC não informado: configure o Código de Segurança do Contribuinte para gerar o QR-Code "
        "da NFC-e");
    return false;
  }
  if (geral.IdCSC().empty()) {
    GerarException(
        "Identificador do CSC (IdCSC) não informado: configure-o para gerar o QR-Code da NFC-e");
    return false;
  }
  return true;
}

std::string TBalcNFe::URLBaseQRCode(int CUF, TBalcTipoAmbiente TipoAmbiente, double versao) {
  return LerURLDeParams("NFCe", CUFtoUF(CUF), TipoAmbiente, "URL-QRCode", versao);
}

std::string TBalcNFe::QRCodeVersao1(int CUF, TBalcTipoAmbiente TipoAmbiente, std::string_view chave,
                                    std::string_view destinatario, platform::TDateTime emissao,
                                    std::string_view vNF, std::string_view vICMS,
                                    std::string_view digest_value, double versao_url) {
  if (!ConferirCSC()) return {};
  const TGeralConfNFe& geral = Configuracoes().Geral();
  // Going through a number makes 1 and 000001 the same id before it is brought to six places.
  // std::stoi needs a numeric id and throws on anything else.
  const std::string id_token =
      platform::PreencherEsquerda(std::to_string(std::stoi(geral.IdCSC())), 6);
  const bool minusculo = HexaMinusculo(CUF);
  const auto p = platform::DecodeDateTime(emissao);
  char data_hora[32];
  std::snprintf(data_hora, sizeof data_hora, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month,
                p.day, p.hour, p.minute, p.second);
  const std::string texto_data =
      data_hora +
      platform::GetUTC(CUFtoUF(CUF), emissao, Configuracoes().WebServices().TimeZoneConf);

  std::string parametros =
      "chNFe=" + std::string(chave) + "&nVersao=100&tpAmb=" + TpAmbToStr(TipoAmbiente);
  // The parameter is left out altogether for an unidentified buyer, and so is absent from the
  // hashed text too.
  if (!destinatario.empty()) parametros += "&cDest=" + std::string(destinatario);
  // Date and digest are coded character by character, so a date starting with 2024 starts with
  // 32303234. This keeps colons, plus signs and equals signs out of the query.
  parametros += "&dhEmi=" + platform::Hexadecimal(texto_data, minusculo) +
                "&vNF=" + std::string(vNF) + "&vICMS=" + std::string(vICMS) +
                "&digVal=" + platform::Hexadecimal(digest_value, minusculo) + "&cIdToken=";
  // The hash covers the parameters exactly as they appear in the address, then the id and the CSC.
  // The CSC enters only the hash, never the address. Changing the order or spelling of a parameter
  // changes the hash.
  const std::string hash = Sha1Hexa(parametros + id_token + geral.CSC());
  const std::string base = URLBaseQRCode(CUF, TipoAmbiente, versao_url);
  // The base may already have a query, in which case the parameters are joined with an ampersand.
  return base + (base.find('?') == std::string::npos ? "?" : "&") + parametros + id_token +
         "&cHashQRCode=" + hash;
}

std::string TBalcNFe::QRCodeVersao2(int CUF, TBalcTipoAmbiente TipoAmbiente, std::string_view chave,
                                    platform::TDateTime emissao, std::string_view vNF,
                                    std::string_view digest_value, char digito_versao,
                                    double versao_url) {
  if (!ConferirCSC()) return {};
  const TGeralConfNFe& geral = Configuracoes().Geral();
  // Unlike version 1, the id is written without leading zeros: 000001 becomes 1.
  const std::string id_token = std::to_string(std::stoi(geral.IdCSC()));
  std::string dados =
      std::string(chave) + "|" + digito_versao + "|" + TpAmbToStr(TipoAmbiente) + "|";
  // Only a key whose emission type is 9 adds the day, the total and the digest, so for other keys
  // the text is just key, version and environment.
  if (ExtrairTipoEmissaoChaveAcesso(chave) == 9)
    dados += DoisDigitos(platform::DecodeDateTime(emissao).day) + "|" + std::string(vNF) + "|" +
             platform::Hexadecimal(digest_value, HexaMinusculo(CUF)) + "|";
  // Here id and CSC follow each other with no bar, while the address puts a bar between the id and
  // the hash.
  const std::string hash = Sha1Hexa(dados + id_token + geral.CSC());
  return ComParametroP(URLBaseQRCode(CUF, TipoAmbiente, versao_url)) + dados + id_token + "|" +
         hash;
}

std::string TBalcNFe::GetURLQRCode(const TNFe& FNFe) {
  // The ID attribute carries a prefix before the figures; the texts below need the figures alone.
  const std::string chave = platform::SomenteNumeros(FNFe.infNFe.ID);
  const int cuf = FNFe.Ide.cUF;
  const TBalcTipoAmbiente ambiente = FNFe.Ide.tpAmb;
  bool ok = false;
  // The settings propose the version and the layout of the document limits it. State and
  // environment come from the document, not from the settings.
  const TdocVersaoQrCode versao = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode,
                                                      DblToVersaoDF(ok, FNFe.infNFe.Versao));
  const std::string vNF = Valor(FNFe.Total.ICMSTot.vNF);

  if (versao == TdocVersaoQrCode::veqr200)
    return QRCodeVersao2(cuf, ambiente, chave, FNFe.Ide.dEmi, vNF, FNFe.signature.DigestValue, '2',
                         2);

  // This form uses no CSC, so ConferirCSC is not called and a missing code does not stop it.
  if (versao == TdocVersaoQrCode::veqr300) {
    std::string dados = chave + "|3|" + TpAmbToStr(ambiente);
    if (ExtrairTipoEmissaoChaveAcesso(chave) == 9) {
      const std::string documento = platform::SomenteNumeros(FNFe.Dest.CNPJCPF);
      std::string tipo;
      // The later tests win: 14 figures give 1, 11 give 2, and 3 remains for a foreign id without
      // either. With no recipient both fields stay empty but their bars remain, which keeps the
      // positions.
      if (!FNFe.Dest.idEstrangeiro.empty()) tipo = "3";
      if (documento.size() == 11) tipo = "2";
      if (documento.size() == 14) tipo = "1";
      const std::string destinatario =
          !FNFe.Dest.idEstrangeiro.empty() ? FNFe.Dest.idEstrangeiro : platform::Aparar(documento);
      dados += "|" + DoisDigitos(platform::DecodeDateTime(FNFe.Ide.dEmi).day) + "|" + vNF + "|" +
               tipo + "|" + destinatario;
      // The right side is computed before the append, so the hash covers the text up to the
      // recipient and not the bar that precedes the hash itself.
      dados += "|" + SSL().CalcHash(dados, TSSLDgst::dgstSHA1, TSSLHashOutput::outHexa, true);
    }
    return ComParametroP(URLBaseQRCode(cuf, ambiente, 3)) + dados;
  }

  // A foreign id takes precedence over the CNPJ or CPF.
  const std::string destinatario =
      !FNFe.Dest.idEstrangeiro.empty()
          ? FNFe.Dest.idEstrangeiro
          : platform::Aparar(platform::SomenteNumeros(FNFe.Dest.CNPJCPF));
  return QRCodeVersao1(cuf, ambiente, chave, destinatario, FNFe.Ide.dEmi, vNF,
                       Valor(FNFe.Total.ICMSTot.vICMS), FNFe.signature.DigestValue, 1);
}

// Versao is the layout version of the document; the QR-code version comes from the settings
// through AjustarVersaoQRCode. The recipient and the ICMS total are used only by the version-1
// form.
std::string TBalcNFe::GetURLQRCode(int CUF, TBalcTipoAmbiente TipoAmbiente,
                                   std::string_view AChaveNFe, std::string_view Destinatario,
                                   platform::TDateTime DataHoraEmissao, double ValorTotalNF,
                                   double ValorTotalICMS, std::string_view DigestValue,
                                   double Versao) {
  bool ok = false;
  const TdocVersaoQrCode versao =
      AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, DblToVersaoDF(ok, Versao));
  const std::string chave = platform::SomenteNumeros(AChaveNFe);
  const std::string vNF = Valor(platform::Currency::from_double(ValorTotalNF));
  // Version 3 also goes through the CSC form here, so it needs the CSC and its id, unlike the
  // overload that takes the document.
  if (versao == TdocVersaoQrCode::veqr200 || versao == TdocVersaoQrCode::veqr300)
    return QRCodeVersao2(CUF, TipoAmbiente, chave, DataHoraEmissao, vNF, DigestValue,
                         versao == TdocVersaoQrCode::veqr200 ? '2' : '3',
                         VersaoQrCodeToDbl(versao));
  return QRCodeVersao1(CUF, TipoAmbiente, chave, platform::Aparar(Destinatario), DataHoraEmissao,
                       vNF, Valor(platform::Currency::from_double(ValorTotalICMS)), DigestValue,
                       VersaoQrCodeToDbl(versao));
}

std::string TBalcNFe::GetURLConsultaNFCe(int CUF, TBalcTipoAmbiente TipoAmbiente, double Versao) {
  bool ok = false;
  const TdocVersaoQrCode versao =
      AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, DblToVersaoDF(ok, Versao));
  // The table is searched with the QR-code version, not with the layout version received. No CSC
  // is needed for this address.
  return LerURLDeParams("NFCe", CUFtoUF(CUF), TipoAmbiente, "URL-ConsultaNFCe",
                        VersaoQrCodeToDbl(versao));
}

}  // namespace fiscal
