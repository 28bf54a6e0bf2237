// The shop of the sale tests with the finish of its sale screen: tests
// fill the sale in progress (`vendanfce`, `vendanfce1` ...) directly,
// record it and read back the rows of the shared database.
#pragma once

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/core/base/number_formats.h"
#include "app/sale/finish_services.h"
#include "app/sale/record/sale_finish.h"
#include "app/sale/sale_screen.h"
#include "platform/fixed_clock.h"
#include "tests/app/sale/sale_shop.h"

namespace app {
namespace {

// 7 March 2026, 10:00:00.045.
inline platform::TDateTime MomentoTeste() {
  // The 45 milliseconds matter: they show in the name of the script file (10-00-00-045) and in the
  // payment document code.
  return platform::EncodeDateTime(2026, 3, 7, 10, 0, 0, 45);
}

// Tests fill it with designated initializers, so fields must be named in the order declared here;
// a field moved breaks their compilation.
struct TItemTeste {
  int codigo = 0;
  double qtde = 1;
  double valor = 0;     // unit price
  double desconto = 0;  // percent
  std::string descricao = "PRODUTO";
  std::string ref{};
  std::string barra{};
  int impressora = 0;   // 0: none
  int unidade = 0;      // unit product of a pack, 0 none
  double unidades = 0;  // units sold of the unit product
  std::string pre_obs{};
};

// valor is what the customer hands over and nfe the part that counts for the sale: valor 50 with
// nfe 30 pays a sale of 30 with 20 of change.
struct TPagamentoTeste {
  std::string forma = "DINHEIRO";
  double valor = 0;
  double nfe = -1;  // valor_pgto_nfe; below 0: valor
  int evento = 0;
  std::string nsu{};
  double acrescimo = 0;
};

// Builds the screen and its finish over the base shop. The finish sees callbacks placed in
// servicos after construction, so a test can change them at any time before the call.
class TLojaGravacao : public TLojaVenda {
 public:
  TLojaGravacao() {
    // Clock and computer name are fixed before the screen exists, so nothing in it starts from the
    // real ones.
    platform::FixarRelogio(MomentoTeste());
    platform::FixarNomeComputador("CAIXA01");
    tela = std::make_unique<Tfrmprinc>(*principal, *venda);
    finalizacao = std::make_unique<TFinalizacaoVenda>(*tela, servicos);
    finalizacao->Ligar();
    // A non-fiscal workstation by default: no NFC-e, no receipt question
    // when the recording does not print.
    Local("update path set NFCE_Fiscal_NaoFiscal=1");
  }
  ~TLojaGravacao() {
    // The finish works on the screen, so it goes first, and both go before the base shop they were
    // built on. The fixed clock and name are then released so that they do not pass to the next
    // test.
    finalizacao.reset();
    tela.reset();
    platform::FixarRelogio(std::nullopt);
    platform::FixarNomeComputador(std::nullopt);
  }

  // Prices derive from quantity, unit price and percent: 3 x 10.00 at 10 % gives a net unit of 9,
  // a net total of 27 and a gross of 30. The item number is the row count plus one, which fits a
  // sale without gaps. Printer or unit product 0 is stored as null.
  void Item(const TItemTeste& i) {
    const double bruto = i.qtde * i.valor;
    const double liquido = i.valor * (1 - i.desconto / 100);
    Local(
        "insert into vendanfce (item_na_venda,codigo,barra,ref,descricao,un,qtde,valor_unitario,"
        "desconto_percentual,valor_liq_unitario,total_liquido,total_bruto,impressora,"
        "codigo_da_unidade,qtde_de_unidades_vendidas,PRE_Obs) values(:item,:codigo,:barra,:ref,"
        ":descricao,'UN',:qtde,:valor,:desconto,:liquido,:total,:bruto,:impressora,:unidade,"
        ":unidades,:obs)",
        {{"item", std::int64_t{ContaLocal("vendanfce") + 1}},
         {"codigo", std::int64_t{i.codigo}},
         {"barra", i.barra},
         {"ref", i.ref},
         {"descricao", i.descricao},
         {"qtde", i.qtde},
         {"valor", i.valor},
         {"desconto", i.desconto},
         {"liquido", liquido},
         {"total", i.qtde * liquido},
         {"bruto", bruto},
         {"impressora", i.impressora == 0 ? TValorSQL{TNuloSQL{platform::TFieldType::ftInteger}}
                                          : TValorSQL{std::int64_t{i.impressora}}},
         {"unidade", i.unidade == 0 ? TValorSQL{TNuloSQL{platform::TFieldType::ftInteger}}
                                    : TValorSQL{std::int64_t{i.unidade}}},
         {"unidades", i.unidade == 0 ? i.qtde : i.unidades},
         {"obs", i.pre_obs}});
  }

  // A negative nfe means no change, so valor fills the net columns as well. A line without NSU
  // stores null, the state of a card line not yet authorised.
  void Pagamento(const TPagamentoTeste& p) {
    Local(
        "insert into vendanfce1 (forma,valor,valor_pgto_nfe,liquido,evento,NSU,acrescimo_v) "
        "values(:forma,:valor,:nfe,:liquido,:evento,:nsu,:acrescimo)",
        {{"forma", p.forma},
         {"valor", p.valor},
         {"nfe", p.nfe < 0 ? p.valor : p.nfe},
         {"liquido", p.nfe < 0 ? p.valor : p.nfe},
         {"evento", std::int64_t{p.evento}},
         {"nsu", p.nsu.empty() ? TValorSQL{TNuloSQL{}} : TValorSQL{p.nsu}},
         {"acrescimo", p.acrescimo}});
  }

  // The rows of a query on the shared database, "|" between the columns.
  std::vector<std::string> Linhas(const std::string& Sql) {
    TConsulta c(Dados().dbdados);
    auto& q = c.Abrir({Sql, {}});
    std::vector<std::string> linhas;
    for (; !q.Eof(); q.Next()) {
      std::string linha;
      for (int i = 0; i < q.FieldCount(); ++i) {
        if (i > 0) linha += "|";
        // Trailing blanks are cut so that padded text columns compare equal to plain text.
        std::string v = test_support::FieldText(q.Fields(i));
        while (!v.empty() && v.back() == ' ') v.pop_back();
        linha += v;
      }
      linhas.push_back(linha);
    }
    q.Close();
    return linhas;
  }

  double Estoque(int Codigo) {
    TConsulta c(Dados().dbdados);
    auto& q = c.Abrir({"select qtde from produtos where codigo=:c", {{"c", std::int64_t{Codigo}}}});
    // A missing product or a null stock gives -99999, which cannot be mistaken for a stock of 0 or
    // a small negative one.
    const double v = q.Eof() || q.Fields(0).IsNull() ? -99999 : q.Fields(0).AsFloat();
    q.Close();
    return v;
  }

  // The condition is pasted into the statement as SQL, so text values need their own quotes.
  int Conta(const std::string& Tabela, const std::string& Onde = "") {
    return std::stoi(
        TextoBanco("select count(*) from " + Tabela + (Onde.empty() ? "" : " where " + Onde)));
  }

  std::vector<std::string> ArquivosTemp() {
    std::vector<std::string> nomes;
    std::error_code erro;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(root / "loja" / "temp", erro)) {
      const std::string nome = e.path().filename().string();
      if (nome.rfind("cupom_", 0) == 0 || nome.rfind("canc_cupom", 0) == 0) nomes.push_back(nome);
    }
    // Directory order is not defined, so the names are sorted.
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  // The last recorded sale's number.
  long long Ultima() { return finalizacao->cupom_atual; }

  // Declared before the finish that is built with it, so it is also destroyed after it.
  TServicosFinalizacao servicos;
  std::unique_ptr<Tfrmprinc> tela;
  std::unique_ptr<TFinalizacaoVenda> finalizacao;
};

}  // namespace
}  // namespace app
