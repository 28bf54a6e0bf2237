// Signing a 50-item NF-e with the test A1 certificate (OpenSSL back-end,
// libxml2 signer): documents per second, beside writing the same document
// (the writer's work for every sale) in the same run, and checking the
// signature.
#include <string>

#include "bench/nfe_bench_documents.h"
#include "fiscal/services/dfe_ssl.h"

namespace {

void Configurar(fiscal::TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(fiscal::TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(fiscal::TSSLXmlSignLib::xsLibXml2);
  ssl.SetArquivoPFX(std::string(BALCORA_FIXTURES_DIR) +
                    "/certs/cert_cnpj_06157250000116_senha_minhasenha.pfx");
  ssl.SetSenha("minhasenha");
  ssl.CarregarCertificado();
  // The check goes as far as the certificate's chain: the test certificate
  // is its own authority.
  ssl.ArquivoCA = std::string(BALCORA_FIXTURES_DIR) + "/certs/cert_cnpj_06157250000116.cert.pem";
}

BENCHMARK(nfe_bench::BM_GerarXml50Itens)->Unit(benchmark::kMicrosecond);

void BM_Assinar50Itens(benchmark::State& state) {
  const std::string xml = nfe_bench::Xml50Itens();
  fiscal::TDFeSSL ssl;
  Configurar(ssl);
  for (auto _ : state) benchmark::DoNotOptimize(ssl.Assinar(xml, "NFe", "infNFe"));
  nfe_bench::ContarDocumentos(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_Assinar50Itens)->Unit(benchmark::kMicrosecond);

void BM_VerificarAssinatura50Itens(benchmark::State& state) {
  fiscal::TDFeSSL ssl;
  Configurar(ssl);
  const std::string assinado = ssl.Assinar(nfe_bench::Xml50Itens(), "NFe", "infNFe");
  std::string msg;
  for (auto _ : state) benchmark::DoNotOptimize(ssl.VerificarAssinatura(assinado, msg, "infNFe"));
  nfe_bench::ContarDocumentos(state);
}
BENCHMARK(BM_VerificarAssinatura50Itens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
