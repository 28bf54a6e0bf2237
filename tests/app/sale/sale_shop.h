// A shop made from nothing in a temporary folder, started as the program
// starts it, with the sale in progress of its main form; the dialogs are
// the scripted stand-in. Each test file of this folder includes it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/startup/default_data.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/sale_in_progress.h"
#include "tests/support/shop/field_text.h"
#include "tests/support/shop/shop_workstation.h"

namespace app {
namespace {

// A product of the register as a test makes it.
struct TProdutoTeste {
  int codigo = 0;
  std::string barra{};
  std::string ref{};
  std::string descricao = "PRODUTO";
  double venda = 0;
  std::string un = "UN";
  std::string ncm{};
  std::string CEST{};
  double valor_minimo = 0;
  double custo = 0;
  double estoque = 10;
  // prod6
  std::string cst{};
  std::string cfop{};
  std::string ANP{};
};

class TLojaVenda : public test_support::ShopWorkstation {
 public:
  TLojaVenda() {
    Start();
    venda = std::make_unique<TVendaEmAndamento>(*principal);
  }

  void Banco(const std::string& Sql, TParametrosSQL Parametros = {}) {
    TConsulta(Dados().dbdados).Executar({Sql, std::move(Parametros)});
  }
  void Local(const std::string& Sql, TParametrosSQL Parametros = {}) {
    TConsulta(Dados().dblocal).Executar({Sql, std::move(Parametros)});
  }
  std::string TextoBanco(const std::string& Sql) {
    return TConsulta(Dados().dbdados).Texto({Sql, {}});
  }
  std::string TextoLocal(const std::string& Sql) {
    return TConsulta(Dados().dblocal).Texto({Sql, {}});
  }
  int ContaLocal(const std::string& Tabela) {
    return std::stoi(TextoLocal("select count(*) from " + Tabela));
  }

  void Produto(const TProdutoTeste& p) {
    Banco(
        "insert into "
        "produtos(codigo,barra,ref,descricao,un,venda,custo,ncm,CEST,valor_minimo_de_venda,qtde,"
        "apagado) "
        "values(:codigo,:barra,:ref,:descricao,:un,:venda,:custo,:ncm,:cest,:minimo,:qtde,false)",
        {{"codigo", std::int64_t{p.codigo}},
         {"barra", p.barra},
         {"ref", p.ref},
         {"descricao", p.descricao},
         {"un", p.un},
         {"venda", p.venda},
         {"custo", p.custo},
         {"ncm", p.ncm},
         {"cest", p.CEST},
         {"minimo", p.valor_minimo},
         {"qtde", p.estoque}});
    if (!p.cst.empty() || !p.cfop.empty() || !p.ANP.empty())
      Banco("insert into prod6(codigo,cst_icms,cfop,ANP) values(:codigo,:cst,:cfop,:anp)",
            {{"codigo", std::int64_t{p.codigo}}, {"cst", p.cst}, {"cfop", p.cfop}, {"anp", p.ANP}});
  }

  // The rows of vendanfce, the columns named, "|" between them, in item order.
  std::vector<std::string> Itens(const std::string& Colunas) {
    TConsulta c(Dados().dblocal);
    // The engine orders only by a column it returns: the item number comes
    // first and is left out.
    auto& q =
        c.Abrir({"select item_na_venda ordem," + Colunas + " from vendanfce order by ordem", {}});
    std::vector<std::string> linhas;
    for (; !q.Eof(); q.Next()) {
      std::string linha;
      for (int i = 1; i < q.FieldCount(); ++i) {
        if (i > 1) linha += "|";
        linha += test_support::FieldText(q.Fields(i));
      }
      linhas.push_back(linha);
    }
    q.Close();
    return linhas;
  }

  std::vector<std::string> Alertas() const { return AlertTexts(); }

  std::unique_ptr<TVendaEmAndamento> venda;
};

}  // namespace
}  // namespace app
