#include "fiscal/services/dfe_wincrypt.h"

#include <openssl/x509.h>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/certificate_x509.h"
#include "fiscal/services/dfe_ssl.h"
#include "platform/balc_exception.h"
#include "platform/base64.h"
#include "platform/secret_text.h"

namespace fiscal {

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL& ADFeSSL) : TDFeSSLCryptClass(ADFeSSL) {
  platform::CarregarProvedoresOpenSSL();
  Clear();
}

TDFeWinCrypt::~TDFeWinCrypt() { DescarregarCertificado(); }

std::string TDFeWinCrypt::Versao() { return "certstore " + platform::VersaoOpenSSL(); }

void TDFeWinCrypt::AbrirStore() {
  if (FpStore) return;
  std::string pasta = FpDFeSSL.PastaStore;
  if (pasta.empty())
    pasta = platform::TCertStore::PastaPadrao(
        FpDFeSSL.StoreLocation == TSSLStoreLocation::slLocalMachine
            ? platform::TCertStoreLocal::LocalMachine
            : platform::TCertStoreLocal::CurrentUser,
        FpDFeSSL.StoreName);
  try {
    const platform::TSegredo senha(FpDFeSSL.Senha());
    FpStore = platform::TCertStore::AbrirPasta(pasta, senha.Texto());
  } catch (const platform::EBalcException&) {
    throw EBalcDFeException("TDFeWinCrypt. Erro ao abrir StoreName: " + FpDFeSSL.StoreName +
                            " Location: " +
                            std::to_string(static_cast<int>(FpDFeSSL.StoreLocation)));
  }
}

void TDFeWinCrypt::PFXDataToCertContextWinApi(std::string_view dados) {
  if (!platform::TCertStore::PFXIsPFXBlob(dados))
    throw EBalcDFeException("PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
  const platform::TSegredo senha(FpDFeSSL.Senha());
  if (!platform::TCertStore::PFXVerifyPassword(dados, senha.Texto()))
    throw EBalcDFeException("PFXDataToCertContextWinApi: Senha informada está errada");
  try {
    FpStore = platform::TCertStore::PFXImportCertStore(dados, senha.Texto());
  } catch (const platform::EBalcException& e) {
    throw EBalcDFeException(std::string("PFXDataToCertContextWinApi: Falha em \"PFXImportCertStore\" Erro: ") +
                            e.what());
  }
  for (const auto& contexto : FpStore->Certificados())
    if (contexto->ChavePrivada() != nullptr) {
      FpCertContext = contexto;
      return;
    }
  throw EBalcDFeException(
      "PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada.");
}

void TDFeWinCrypt::CarregarCertificadoDeDadosPFX() { PFXDataToCertContextWinApi(FpDFeSSL.DadosPFX()); }

void TDFeWinCrypt::CarregarCertificadoDeNumeroSerie() {
  AbrirStore();
  FpCertContext = FpStore->ProcurarPorNumeroSerie(FpDFeSSL.NumeroSerie());
  if (!FpCertContext)
    throw EBalcDFeException("Certificado Série: \"" + FpDFeSSL.NumeroSerie() +
                            "\", não encontrado!");
}

void TDFeWinCrypt::PreencherDadosCertificado(TDadosCertificado& dados,
                                             const platform::TCertContext& contexto,
                                             bool checar_chave) {
  dados.Clear();
  PreencherDadosCertificadoX509(dados, contexto.Certificado());
  // The store's keys are all held in software.
  dados.Tipo = checar_chave && contexto.ChavePrivada() != nullptr
                   ? TSSLTipoCertificado::tpcA1
                   : TSSLTipoCertificado::tpcDesconhecido;
}

void TDFeWinCrypt::LerInfoCertificadoCarregado() {
  if (!FpCertContext) throw EBalcDFeException("Certificado Digital não Carregado!");
  PreencherDadosCertificado(DadosCertificado, *FpCertContext, true);
  CertificadoLido = true;
}

std::string TDFeWinCrypt::CertPFXData() {
  if (!FpPFXData.empty()) return FpPFXData;
  if (!FpCertContext) CarregarCertificado();
  if (!FpDFeSSL.DadosPFX().empty()) return FpDFeSSL.DadosPFX();
  const platform::TSegredo senha(FpDFeSSL.Senha());
  FpPFXData = platform::TCertStore::PFXExportCertStore(*FpCertContext, senha.Texto());
  if (FpPFXData.empty())
    throw EBalcDFeExceptionNoPrivateKey("Certificado não permite Exportar Chave Privada.");
  return FpPFXData;
}

std::string TDFeWinCrypt::CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) {
  if (Digest == TSSLDgst::dgstRMD160)
    throw EBalcDFeException("Digest " + NomeDigest(Digest) + " não suportado em " + ClassName());
  EVP_PKEY* chave = nullptr;
  if (Assina) {
    if (!FpCertContext) CarregarCertificado();
    if (!FpCertContext)
      throw EBalcDFeException("Certificado não pode ser carregado po MS CryptoAPI");
    chave = FpCertContext->ChavePrivada();
    if (chave == nullptr)
      throw EBalcDFeExceptionNoPrivateKey("O recipiente da chave não pôde ser aberto");
  }
  const TMDPtr md = BuscarDigest(Digest == TSSLDgst::dgstSHA ? TSSLDgst::dgstSHA1 : Digest);
  if (!md)
    throw EBalcDFeException("O Provedor de Criptografia não suporta o algoritmo: " +
                            NomeDigest(Digest));
  return DigerirStream(AStream, md.get(), chave, Assina ? "CryptSignHash" : "CryptGetHashParam");
}

bool TDFeWinCrypt::ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                               bool Assinado) {
  if (Digest == TSSLDgst::dgstRMD160)
    throw EBalcDFeException("Digest " + NomeDigest(Digest) + " não suportado em " + ClassName());
  if (Assinado && !FpCertContext) CarregarCertificado();
  const TMDPtr md = BuscarDigest(Digest == TSSLDgst::dgstSHA ? TSSLDgst::dgstSHA1 : Digest);
  if (!md)
    throw EBalcDFeException("O Provedor de Criptografia não suporta o algoritmo: " +
                            NomeDigest(Digest));
  if (Assinado)
    return VerificarAssinaturaStream(AStream, md.get(), Hash,
                                     X509_get0_pubkey(FpCertContext->Certificado()));
  const std::string calculado = DigerirStream(AStream, md.get(), nullptr, "CryptGetHashParam");
  return Hash.find(calculado) != std::string_view::npos;
}

void TDFeWinCrypt::DescarregarCertificado() {
  FpCertContext.reset();
  FpStore.reset();
  platform::ApagarSegredo(FpPFXData);
  TDFeSSLCryptClass::DescarregarCertificado();
}

std::string TDFeWinCrypt::SelecionarCertificado() {
  DescarregarCertificado();
  AbrirStore();
  const platform::TCertContextPtr escolhido = platform::SelecionarCertificado(
      *FpStore, "Selecione um Certificado", "Selecione o Certificado que deseja utilizar:");
  const std::string serie = escolhido ? escolhido->NumeroSerie() : std::string();
  DescarregarCertificado();
  if (!serie.empty()) {
    FpDFeSSL.SetNumeroSerie(serie);
    CarregarCertificado();
  }
  return serie;
}

void TDFeWinCrypt::LerCertificadosStore() {
  ListaCertificados.Clear();
  const bool abriu_aqui = !FpStore;
  AbrirStore();
  for (const auto& contexto : FpStore->Certificados())
    PreencherDadosCertificado(ListaCertificados.New(), *contexto, false);
  if (abriu_aqui) FpStore.reset();
}

bool TDFeWinCrypt::CarregarCertificadoPublico(std::string_view DadosX509Base64) {
  DescarregarCertificado();
  std::string der;
  if (!platform::TryDecodeBase64(DadosX509Base64, der)) return false;
  FpCertContext = platform::TCertStore::CertCreateCertificateContext(der);
  if (!FpCertContext) return false;
  PreencherDadosCertificado(DadosCertificado, *FpCertContext, false);
  return !DadosCertificado.SubjectName().empty();
}

}  // namespace fiscal
