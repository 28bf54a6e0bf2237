// Writing a 50-item NF-e: documents per second of the XML writer, the work
// done for every sale before signing.
#include "bench/nfe_bench_documents.h"

BENCHMARK(nfe_bench::BM_GerarXml50Itens)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
