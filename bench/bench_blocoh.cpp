// The inventory block of 31/12/2024 over a shop made in a temporary folder
// with PRODUCTS products and a year of movements after the date (a sale,
// a posted purchase and a write-off per product a month, and a count of a
// tenth of them), on four worker sessions and one after another.
//
//   bench_blocoh [PRODUCTS]     (default 10000)
//
// Lines: the time to make the shop, then the seconds of each run and the
// size of the file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/stock/inventory_block.h"
#include "platform/fixed_clock.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
double S(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int produtos = argc > 1 ? std::atoi(argv[1]) : 10000;
  test_support::TempFolder root;
  app::TScriptedDialogs dialogs;
  app::TDialogServiceScope scope(dialogs);
  dialogs.Answer(
      app::kFormSenhaInicial,
      {.Confirmed = true, .Values = {{"senha", "pr1me1ra"}, {"confirmacao", "pr1me1ra"}}});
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
  platform::FixarRelogio(platform::EncodeDateTime(2025, 12, 31, 12, 0, 0));
  auto& banco = principal.Dados().dbdados;
  app::TConsulta(banco).Executar({"delete from produtos", {}});
  app::EmTransacao(banco, [&] {
    app::TConsulta c(banco);
    int venda = 0;
    for (int p = 1; p <= produtos; ++p) {
      const std::int64_t cod = p;
      c.Executar({"insert into produtos(codigo,un,qtde,venda,apagado) values(:c,'UN',100,5,false)",
                  {{"c", cod}}});
      c.Executar({"insert into cupom(numero,data) values(:n,:d)",
                  {{"n", std::int64_t{++venda}},
                   {"d", app::TDataSQL{platform::EncodeDate(2024, 12, 20)}}}});
      c.Executar({"insert into cupom1(numero,codigo,qtde,valor_bruto_unitario) values(:n,:c,1,4.5)",
                  {{"n", std::int64_t{venda}}, {"c", cod}}});
      for (int m = 1; m <= 12; ++m) {
        const app::TValorSQL dia = app::TDataSQL{platform::EncodeDate(2025, m, 1 + p % 28)};
        c.Executar({"insert into cupom(numero,data) values(:n,:d)",
                    {{"n", std::int64_t{++venda}}, {"d", dia}}});
        c.Executar({"insert into cupom1(numero,codigo,qtde,valor_bruto_unitario) values(:n,:c,2,5)",
                    {{"n", std::int64_t{venda}}, {"c", cod}}});
        c.Executar(
            {"insert into compra1(numero,codigo,qtde,data_compra,compra_baixada) "
             "values(1,:c,3,:d,true)",
             {{"c", cod}, {"d", dia}}});
        c.Executar(
            {"insert into perdas(codigo,qtde,data) values(:c,1,:d)", {{"c", cod}, {"d", dia}}});
      }
      if (p % 10 == 0)
        c.Executar(
            {"insert into inventario(codigo,data,qtde_anterior,qtde_atual) values(:c,:d,90,100)",
             {{"c", cod}, {"d", app::TDataSQL{platform::EncodeDate(2025, 7, 15)}}}});
    }
  });
  std::printf("shop of %d products made in %.1f s\n", produtos, S(Clock::now() - inicio));
  for (const bool paralelo : {true, false}) {
    app::Tfrmblocoh tela(principal);
    tela.FormActivate();
    tela.Paralelo = paralelo;
    tela.edtdtfvendas.Text = "31/12/2024";
    const auto t0 = Clock::now();
    tela.btprocessarcupomgeralClick();
    const auto arquivo = std::filesystem::path(root / "loja") / "blocoh31122024.txt";
    std::printf("%s: %.2f s, %ju bytes\n", paralelo ? "four workers" : "one after another",
                S(Clock::now() - t0),
                static_cast<std::uintmax_t>(std::filesystem::file_size(arquivo)));
  }
  platform::FixarRelogio(std::nullopt);
  return 0;
}
