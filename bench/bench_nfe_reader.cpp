// Reading a 50-item NF-e: documents per second of the XML reader, the work
// done for every document loaded from a file or a received text.
#include <string>

#include "bench/nfe_bench_documents.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace {

void BM_LerXml50Itens(benchmark::State& state) {
  const std::string xml = nfe_bench::Xml50Itens();
  for (auto _ : state) {
    // The reader is meant to fill a fresh document each time.
    fiscal::TNFe nfe;
    fiscal::TNFeXmlReader reader(&nfe);
    reader.Arquivo = xml;
    reader.LerXml();
    benchmark::DoNotOptimize(nfe.Det.Count());
  }
  nfe_bench::ContarDocumentos(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_LerXml50Itens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
