// Signing a 50-item NF-e with the test A1 certificate (OpenSSL back-end,
// libxml2 signer): documents per second, beside writing the same document
// (the writer's work for every sale) in the same run, and checking the
// signature.
#include <benchmark/benchmark.h>

#include <string>

#include "fiscal/services/dfe_ssl.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "tests/fiscal/xml/nfe_fixtures.h"

namespace {

std::string Xml50Itens() {
  fiscal::TNFe nfe;
  fiscal::fixtures::Preencher50Itens(nfe);
  fiscal::TNFeXmlWriter writer(nfe);
  writer.GerarXml();
  return writer.Document().Xml();
}

void Configurar(fiscal::TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(fiscal::TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(fiscal::TSSLXmlSignLib::xsLibXml2);
  ssl.SetArquivoPFX(std::string(BALCORA_FIXTURES_DIR) +
                    "/certs/cert_cnpj_06157250000116_senha_minhasenha.pfx");
  ssl.SetSenha("minhasenha");
  ssl.CarregarCertificado();
}

void Taxa(benchmark::State& state) {
  state.counters["docs/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GerarXml50Itens(benchmark::State& state) {
  fiscal::TNFe nfe;
  fiscal::fixtures::Preencher50Itens(nfe);
  fiscal::TNFeXmlWriter writer(nfe);
  for (auto _ : state) {
    writer.GerarXml();
    benchmark::DoNotOptimize(writer.Document().Xml());
  }
  Taxa(state);
}
BENCHMARK(BM_GerarXml50Itens)->Unit(benchmark::kMicrosecond);

void BM_Assinar50Itens(benchmark::State& state) {
  const std::string xml = Xml50Itens();
  fiscal::TDFeSSL ssl;
  Configurar(ssl);
  for (auto _ : state) benchmark::DoNotOptimize(ssl.Assinar(xml, "NFe", "infNFe"));
  Taxa(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_Assinar50Itens)->Unit(benchmark::kMicrosecond);

void BM_VerificarAssinatura50Itens(benchmark::State& state) {
  fiscal::TDFeSSL ssl;
  Configurar(ssl);
  const std::string assinado = ssl.Assinar(Xml50Itens(), "NFe", "infNFe");
  std::string msg;
  for (auto _ : state) benchmark::DoNotOptimize(ssl.VerificarAssinatura(assinado, msg, "infNFe"));
  Taxa(state);
}
BENCHMARK(BM_VerificarAssinatura50Itens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
