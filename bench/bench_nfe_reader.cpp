// Reading a 50-item NF-e: documents per second of the XML reader, the work
// done for every document loaded from a file or a received text.
#include <benchmark/benchmark.h>

#include <string>

#include "fiscal/xml/nfe_xml_reader.h"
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

void BM_LerXml50Itens(benchmark::State& state) {
  const std::string xml = Xml50Itens();
  for (auto _ : state) {
    // The reader is meant to fill a fresh document each time.
    fiscal::TNFe nfe;
    fiscal::TNFeXmlReader reader(&nfe);
    reader.Arquivo = xml;
    reader.LerXml();
    benchmark::DoNotOptimize(nfe.Det.Count());
  }
  state.counters["docs/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_LerXml50Itens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
