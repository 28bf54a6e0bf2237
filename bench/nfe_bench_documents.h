// The 50-item NF-e the fiscal benchmarks work on, and the writer's
// benchmark, which the signing benchmark runs beside its own.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "fiscal/xml/nfe_xml_writer.h"
#include "tests/fiscal/xml/nfe_fixtures.h"

namespace nfe_bench {

inline std::string Xml50Itens() {
  fiscal::TNFe nfe;
  fiscal::fixtures::Preencher50Itens(nfe);
  fiscal::TNFeXmlWriter writer(nfe);
  writer.GerarXml();
  return writer.Document().Xml();
}

// Documents per second.
inline void ContarDocumentos(benchmark::State& state) {
  state.counters["docs/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Writing a 50-item NF-e: the work done for every sale before signing.
inline void BM_GerarXml50Itens(benchmark::State& state) {
  fiscal::TNFe nfe;
  fiscal::fixtures::Preencher50Itens(nfe);
  fiscal::TNFeXmlWriter writer(nfe);
  for (auto _ : state) {
    writer.GerarXml();
    benchmark::DoNotOptimize(writer.Document().Xml());
  }
  ContarDocumentos(state);
}

}  // namespace nfe_bench
