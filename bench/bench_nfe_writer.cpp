// Writing a 50-item NF-e: documents per second of the XML writer, the work
// done for every sale before signing.
#include <benchmark/benchmark.h>

#include "fiscal/xml/nfe_xml_writer.h"
#include "tests/fiscal/xml/nfe_fixtures.h"

namespace {

void BM_GerarXml50Itens(benchmark::State& state) {
  fiscal::TNFe nfe;
  fiscal::fixtures::Preencher50Itens(nfe);
  fiscal::TNFeXmlWriter writer(nfe);
  for (auto _ : state) {
    writer.GerarXml();
    benchmark::DoNotOptimize(writer.Document().Xml());
  }
  state.counters["docs/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GerarXml50Itens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
