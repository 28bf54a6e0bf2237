// Writing a 50-item NF-e: documents per second of the XML writer, the work
// done for every sale before signing.
#include <benchmark/benchmark.h>

#include "fiscal/xml/nfe_xml_writer.h"
#include "tests/fiscal/xml/nfe_fixtures.h"

namespace {

void Preencher50Itens(fiscal::TNFe& nfe) {
  using namespace fiscal;
  fixtures::PreencherCabecalho(nfe, 55, 3001);
  fixtures::PreencherDestinatarioEmpresa(nfe);
  for (int i = 0; i < 50; ++i) {
    TDetCollectionItem& det = fixtures::NovoItem(nfe, "PRODUTO DE MERCEARIA", 3, 4.99);
    det.Prod.cEAN = "7891000315507";
    det.Prod.cEANTrib = "7891000315507";
    TICMS& icms = det.Imposto.ICMS;
    icms.CST = TCSTIcms::cst00;
    icms.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
    icms.vBC = det.Prod.vProd;
    icms.pICMS = fixtures::Val(18);
    icms.vICMS = fixtures::Val(det.Prod.vProd.to_double() * 0.18);
  }
  fixtures::TotalizarProdutos(nfe);
  nfe.Transp.modFrete = TdocModalidadeFrete::mfSemFrete;
  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = TdocFormaPagamento::fpDinheiro;
  pag.vPag = nfe.Total.ICMSTot.vNF;
}

void BM_GerarXml50Itens(benchmark::State& state) {
  fiscal::TNFe nfe;
  Preencher50Itens(nfe);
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
