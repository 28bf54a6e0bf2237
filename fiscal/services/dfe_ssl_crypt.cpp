/*
 * Loads the digital certificate from whichever source the facade has set, and gives derived
 * back-ends default answers for everything else. CarregarCertificado picks the loader; the file
 * and address loaders both end by handing PFX bytes to CarregarCertificadoDeDadosPFX, which a
 * back-end has to override. The source settings live in the facade, while the certificate's
 * description and the loaded flag live here. Storing bytes in the facade clears the competing
 * sources, so the loaders copy the path and address before they start.
 */
#include "fiscal/services/dfe_ssl_crypt.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/dfe_ssl.h"
#include "platform/date_time.h"
#include "platform/secret_text.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Fills the first %d, then the first %s: code 404 gives "Http erro 404, baixando Certificado de "
// plus the address. The text goes in last, so a %d inside an address is left alone.
std::string Formatar(const char* formato, int codigo, const std::string& texto) {
  std::string s = formato;
  if (const auto p = s.find("%d"); p != std::string::npos) s.replace(p, 2, std::to_string(codigo));
  if (const auto p = s.find("%s"); p != std::string::npos) s.replace(p, 2, texto);
  return s;
}

std::string FormatarEndereco(const char* formato, const std::string& endereco) {
  std::string s = formato;
  if (const auto p = s.find("%s"); p != std::string::npos) s.replace(p, 2, endereco);
  return s;
}

// The day of a file's last change, in the workstation's local time.
double DiaDoArquivo(const std::string& arquivo) {
  struct stat info {};
  // Day 0 is older than today, so a file whose date cannot be read does not count as fetched
  // today.
  if (::stat(arquivo.c_str(), &info) != 0) return 0;
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become January 2024.
  return platform::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) {}

std::string TDFeSSLCryptClass::CertPFXData() { return FpDFeSSL.DadosPFX(); }

void TDFeSSLCryptClass::CarregarCertificado() {
  DescarregarCertificado();
  Clear();
  try {
    if (!FpDFeSSL.URLPFX().empty())
      CarregarCertificadoDeURLPFX();
    else if (!FpDFeSSL.DadosPFX().empty())
      CarregarCertificadoDeDadosPFX();
    else if (!FpDFeSSL.ArquivoPFX().empty())
      CarregarCertificadoDeArquivoPFX();
    else if (!FpDFeSSL.NumeroSerie().empty())
      CarregarCertificadoDeNumeroSerie();
    else
      throw EBalcDFeException("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
    // Inside the try, so that a certificate whose details cannot be read is unloaded too; the
    // caller still gets the original exception.
    LerInfoCertificadoCarregado();
  } catch (...) {
    DescarregarCertificado();
    throw;
  }
  // Set last, since the address loader may unload midway, which lowers the flag.
  CertificadoLido = true;
}

void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX() {
  const std::string arquivo = FpDFeSSL.ArquivoPFX();
  std::error_code erro;
  if (!std::filesystem::is_regular_file(arquivo, erro))
    throw EBalcDFeException("Arquivo: " + arquivo + " não encontrado");
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw EBalcDFeException("Arquivo: " + arquivo + " não encontrado");
  const std::string dados{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  FpDFeSSL.SetDadosPFX(dados);
  CarregarCertificadoDeDadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX() {
  const std::string arquivo = FpDFeSSL.ArquivoPFX();
  const std::string url = FpDFeSSL.URLPFX();
  std::string cnpj_atual;
  // Loading bytes clears the address and the file; they come back, so that
  // the next load checks the local copy again (and a failed download is
  // tried again). The bytes stay only when they loaded.
  struct TRestaurar {
    TDFeSSL& ssl;
    const std::string& arquivo;
    const std::string& url;
    bool carregou = false;
    // Runs on every exit, exceptions included. It writes the fields directly, as a friend, because
    // a setter would clear the competing source.
    ~TRestaurar() {
      ssl.arquivo_pfx_ = arquivo;
      ssl.url_pfx_ = url;
      if (!carregou) platform::ApagarSegredo(ssl.dados_pfx_);
    }
  } restaurar{FpDFeSSL, arquivo, url};

  std::error_code erro;
  if (!arquivo.empty() && std::filesystem::is_regular_file(arquivo, erro)) {
    CarregarCertificadoDeArquivoPFX();
    // The CNPJ and expiry are needed here, before CarregarCertificado gets to read them.
    LerInfoCertificadoCarregado();
    cnpj_atual = DadosCertificado.CNPJ;
    // Whole days are compared: an expiry of 45315.9 against a now of 45300.1 leaves 15 days, not
    // 15.8, so that copy is kept only if its file is dated today.
    const double hoje = std::floor(platform::Now());
    const double dias_restantes = std::floor(DadosCertificado.DataVenc) - hoje;
    // The local copy serves while it has more than 15 days left, or when
    // it was fetched today already.
    if (dias_restantes > 15 || DiaDoArquivo(arquivo) >= hoje) {
      restaurar.carregou = true;
      return;
    }
  }

  std::string dados;
  {
    const bool usava_certificado = FpDFeSSL.UseCertificateHTTP;
    // The download must not present the certificate that is still being loaded; the caller's
    // choice is put back on both the normal and the failing path.
    FpDFeSSL.UseCertificateHTTP = false;
    try {
      dados = FpDFeSSL.HTTPGet(url);
    } catch (...) {
      FpDFeSSL.UseCertificateHTTP = usava_certificado;
      throw;
    }
    FpDFeSSL.UseCertificateHTTP = usava_certificado;
  }
  // HTTPGet returns the body whatever the status, so without this check an error page would be
  // taken for a PFX.
  const int codigo = FpDFeSSL.HTTPResultCode();
  if (codigo < 200 || codigo > 202)
    throw EBalcDFeException(Formatar("Http erro %d, baixando Certificado de %s", codigo, url));
  if (dados.empty())
    throw EBalcDFeException(FormatarEndereco("Certificado obtido de %s é inválido", url));

  FpDFeSSL.SetDadosPFX(dados);
  // Releases the local copy's certificate, if one was loaded above, before the new bytes are read.
  DescarregarCertificado();
  try {
    CarregarCertificadoDeDadosPFX();
  } catch (const std::exception&) {
    throw EBalcDFeException(FormatarEndereco("Certificado obtido de %s é inválido", url));
  }
  // Empty when there was no local copy, and then any company's certificate is accepted. A mismatch
  // throws before the local file is touched, so the old copy survives.
  if (!cnpj_atual.empty()) {
    LerInfoCertificadoCarregado();
    if (DadosCertificado.CNPJ != cnpj_atual)
      throw EBalcDFeException(
          FormatarEndereco("CNPJ do Certificado obtido de %s é diferente do CNPJ atual", url));
  }

  // From here the bytes stay in the facade. The file steps below do not throw on a disk error, so
  // failing to save the copy leaves the certificate loaded.
  restaurar.carregou = true;
  if (!arquivo.empty()) {
    std::filesystem::remove(arquivo, erro);
    const auto pasta = std::filesystem::path(arquivo).parent_path();
    // A bare file name has no parent folder to create.
    if (!pasta.empty()) std::filesystem::create_directories(pasta, erro);
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out.write(dados.data(), static_cast<std::streamsize>(dados.size()));
  }
}

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX() {
  throw EBalcDFeException("\"CarregarCertificadoDeDadosPFX\" não implementado em: " + ClassName());
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie() {
  throw EBalcDFeException("\"CarregarCertificadoDeNumeroSerie\" não suportado em: " + ClassName());
}

void TDFeSSLCryptClass::Clear() {
  DadosCertificado.Clear();
  ListaCertificados.Clear();
}

std::string TDFeSSLCryptClass::CalcHash(std::istream&, TSSLDgst, bool) {
  throw EBalcDFeException("\"CalcHash\" não suportado em: " + ClassName());
}

bool TDFeSSLCryptClass::ValidarHash(std::istream&, TSSLDgst, std::string_view, bool) {
  throw EBalcDFeException("\"ValidarHash\" não suportado em: " + ClassName());
}

// Also run before each load and after a failed one, so an override must cope with nothing being
// loaded.
void TDFeSSLCryptClass::DescarregarCertificado() {
  Clear();
  CertificadoLido = false;
}

std::string TDFeSSLCryptClass::SelecionarCertificado() {
  throw EBalcDFeException("\"SelecionarCertificado\" não suportado em: " + ClassName());
}

void TDFeSSLCryptClass::LerCertificadosStore() {
  throw EBalcDFeException("\"LerCertificadosStore\" não suportado em: " + ClassName());
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(std::string_view) {
  throw EBalcDFeException("\"CarregarCertificadoPublico\" não suportado em: " + ClassName());
}

}  // namespace fiscal
