// A sale of 100 items and 3 payment lines recorded: the recording's reads
// of the sale in progress, its script (header, items, stock, payments,
// shift rows) and the commit of its transaction, then the clearing of the
// sale. Each round fills the sale in progress again outside the timing.
//
//   bench_sale_record [ROUNDS]     (default 30; target: under 300 ms)
//
// Lines: the time to make the shop, then the median, 90th percentile and
// slowest recording in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/finish_services.h"
#include "app/sale/record/sale_finish.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "tests/support/shop/shop_workstation.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kItens = 100;

void EncherVenda(app::Tdm& Dados) {
  app::TConsulta local(Dados.dblocal);
  app::EmTransacao(Dados.dblocal, [&] {
    double total = 0;
    for (int i = 1; i <= kItens; ++i) {
      const double valor = 1 + i % 17;
      total += valor;
      local.Executar(
          {"insert into vendanfce(item_na_venda,codigo,barra,ref,descricao,un,qtde,valor_unitario,"
           "desconto_percentual,valor_liq_unitario,total_liquido,total_bruto,qtde_de_unidades_"
           "vendidas)"
           " values(:item,:codigo,'7890000000000','R','PRODUTO','UN',1,:v1,0,:v2,:v3,:v4,1)",
           {{"item", std::int64_t{i}},
            {"codigo", std::int64_t{10 + i}},
            {"v1", valor},
            {"v2", valor},
            {"v3", valor},
            {"v4", valor}}});
    }
    const double partes[] = {total - 30, 20, 10};
    const char* formas[] = {"DINHEIRO", "CARTAO DEBITO", "CARTAO CREDITO"};
    for (int p = 0; p < 3; ++p)
      local.Executar(
          {"insert into vendanfce1(forma,valor,valor_pgto_nfe,liquido,evento,NSU) "
           "values(:forma,:valor,:nfe,:liquido,:evento,:nsu)",
           {{"forma", std::string(formas[p])},
            {"valor", partes[p]},
            {"nfe", partes[p]},
            {"liquido", partes[p]},
            {"evento", std::int64_t{p == 0 ? 0 : 4}},
            {"nsu", std::string(p == 0 ? "" : "NSU" + std::to_string(p))}}});
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int rodadas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  test_support::ShopWorkstation loja;
  const auto inicio = Clock::now();
  loja.Start();
  auto& dados = loja.Dados();
  loja.FillShared([&](app::TConsulta& inserir) {
    for (int codigo = 11; codigo <= 10 + kItens; ++codigo)
      inserir.Executar(
          {"insert into produtos(codigo,descricao,un,venda,custo,qtde,apagado) "
           "values(:codigo,'PRODUTO','UN',5,2,1000000,false)",
           {{"codigo", std::int64_t{codigo}}}});
  });
  // A non-fiscal workstation that does not print: the recording alone.
  app::TConsulta(dados.dblocal).Executar({"update path set NFCE_Fiscal_NaoFiscal=1", {}});
  std::printf("shop with %d products: %.0f ms\n", kItens, Ms(Clock::now() - inicio));

  app::TVendaEmAndamento venda(*loja.principal);
  app::Tfrmprinc tela(*loja.principal, venda);
  app::TServicosFinalizacao servicos;
  app::TFinalizacaoVenda finalizacao(tela, servicos);
  finalizacao.Ligar();
  std::vector<double> tempos;
  for (int i = 0; i < rodadas + 2; ++i) {
    EncherVenda(dados);
    const auto t0 = Clock::now();
    if (!finalizacao.Gravar_Venda(false, 0)) {
      std::fprintf(stderr, "the sale was not recorded\n");
      return 1;
    }
    // The first two warm the caches.
    if (i >= 2) tempos.push_back(Ms(Clock::now() - t0));
  }
  std::sort(tempos.begin(), tempos.end());
  std::printf(
      "sale of %d items and 3 payment lines recorded: median %.1f ms, p90 %.1f ms, slowest %.1f ms "
      "(%d sales; target 300 ms)\n",
      kItens, tempos[tempos.size() / 2], tempos[tempos.size() * 9 / 10], tempos.back(), rodadas);
  return 0;
}
