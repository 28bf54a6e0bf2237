// The non-fiscal receipt of a recorded 200-item sale: the sale read, its
// tagged lines built, printed through the receipt-printer component and
// spooled to a folder sink.
//
//   bench_receipt [ROUNDS]     (default 30; target: median under 50 ms)
//
// Lines: the time to make the shop, then the median, 90th percentile and
// slowest receipt in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/receipts/sale_receipt.h"
#include "platform/spool/folder_spool.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the fraction of a millisecond, since the duration is converted to a double count and not
// cast to whole units.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kItens = 200;

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0 from atoi and is raised to 1, so at least one receipt is
  // timed and the indexing of the sorted times below stays in range.
  const int rodadas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  // Declared first and so destroyed last, after the form and the spool that work in folders below
  // it.
  test_support::TempFolder root;
  app::TScriptedDialogs dialogs;
  app::TDialogServiceScope scope(dialogs);
  // The answer is scripted before the form is created, so that the start-up of a new shop can go
  // on with nobody at the keyboard.
  dialogs.Answer(
      app::kFormSenhaInicial,
      {.Confirmed = true, .Values = {{"senha", "pr1me1ra"}, {"confirmacao", "pr1me1ra"}}});
  platform::TSpoolPasta pasta((root / "devices").string());
  platform::TSpoolSinkScope spool(pasta);
  const auto inicio = Clock::now();
  app::TPrincipal principal(
      {.PastaTrabalho = (root / "loja").string(),
       .NovaLoja = true,
       .Senhas = {},
       .HostArquivos = "arquivos.example",
       .Baixar = [](const std::string&, const std::string&) { return false; }});
  principal.FormCreate();
  if (!principal.CriarModulos()) return 1;
  principal.FormActivate();
  auto& dados = principal.Dados();
  {
    app::TConsulta inserir(dados.dbdados);
    // All 402 inserts (two for the sale, two for each of the 200 items) run inside one EmTransacao
    // call.
    app::EmTransacao(dados.dbdados, [&] {
      inserir.Executar({"insert into cupom(numero,codigo,produtos,total) values(1,0,:t,:t2)",
                        {{"t", 5.0 * kItens}, {"t2", 5.0 * kItens}}});
      inserir.Executar(
          {"insert into cupom2(numero,forma,liquido,vl_pgto,valor,evento) "
           "values(1,'DINHEIRO',:v,:v2,:v3,0)",
           {{"v", 5.0 * kItens}, {"v2", 5.0 * kItens + 20}, {"v3", 5.0 * kItens}}});
      for (int i = 1; i <= kItens; ++i) {
        inserir.Executar(
            {"insert into produtos(codigo,descricao,un,venda) values(:codigo,'PRODUTO DE "
             "TESTE','UN',5)",
             {{"codigo", std::int64_t{1000 + i}}}});
        // The code matches the product inserted just before: item 1 sells product 1001, item 200
        // product 1200. Items 10, 20 and so on to 200 carry a discount of 10, the other 180 none.
        inserir.Executar(
            {"insert into cupom1(numero,item,codigo,qtde,valor_bruto_unitario,desconto_percentual) "
             "values(1,:item,:codigo,1,5,:desconto)",
             {{"item", std::int64_t{i}},
              {"codigo", std::int64_t{1000 + i}},
              {"desconto", i % 10 == 0 ? 10.0 : 0.0}}});
      }
    });
  }
  // Has no WHERE, so it sets every row of path; it goes to dblocal, while the sale went to
  // dbdados.
  app::TConsulta(dados.dblocal)
      .Executar({"update path set nfce_porta_40='Caixa 1', NFCE_modelo_impressora_ESC_POS='4', "
                 "Nao_Fiscal_Qtde_Colunas=48, NFCE_avanco_impressora_ESC_POS=3",
                 {}});
  std::printf("shop with a %d-item sale: %.0f ms\n", kItens, Ms(Clock::now() - inicio));

  std::vector<double> tempos;
  // Two rounds more than asked for, so that rodadas times remain once the warm-up ones are
  // dropped.
  for (int i = 0; i < rodadas + 2; ++i) {
    const auto t0 = Clock::now();
    if (!app::Imprimir_Comprovante_Venda(1, principal.login)) {
      std::fprintf(stderr, "the receipt was not spooled\n");
      return 1;
    }
    // The first two warm the caches.
    if (i >= 2) tempos.push_back(Ms(Clock::now() - t0));
  }
  // The figures are read by position, so the order matters: with 30 times the median is index 15,
  // the upper of the two middle ones, p90 is index 27 and the slowest index 29.
  std::sort(tempos.begin(), tempos.end());
  std::printf(
      "receipt of a %d-item sale built and spooled: median %.1f ms, p90 %.1f ms, slowest %.1f ms "
      "(%d receipts; target 50 ms)\n",
      kItens, tempos[tempos.size() / 2], tempos[tempos.size() * 9 / 10], tempos.back(), rodadas);
  return 0;
}
