// A shop made from nothing in a temporary folder, started as the program
// starts it, with the sale screen over its main form and the stock's
// buttons and write-off installed; the clock and the computer name fixed,
// the dialogs the scripted stand-in. Each test file of this folder
// includes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/finish_services.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "app/stock/stock_screens.h"
#include "engine/client/components/rovida_query.h"
#include "platform/fixed_clock.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

// A product row for a test to fill by field name; what is left out keeps these defaults.
struct TProdutoEstoque {
  int codigo = 0;
  std::string descricao = "PRODUTO";
  double qtde = 0;
  // Writes a null stock and takes precedence over qtde, to separate "never stocked" from zero.
  bool estoque_nulo = false;
  std::string marca{};
  double custo = 0;
  double venda = 0;
  bool apagado = false;
};

struct TItemEstoque {
  int codigo = 0;
  double qtde = 1;
  double valor = 1;
  std::string ref{};
  std::string descricao = "ITEM";
};

// 2025-03-07 14:05:09.045.
inline platform::TDateTime MomentoEstoque() {
  return platform::EncodeDateTime(2025, 3, 7, 14, 5, 9, 45);
}

// Owns the whole running program for one test. It sits in an unnamed namespace, so each test
// source gets its own copy.
class TLojaEstoque {
 public:
  // The first start asks for a password, so its answer is scripted before the main form is
  // created. The modules must exist before FormActivate, and the sale screen needs both the main
  // form and the sale.
  TLojaEstoque() : scope(dialogs) {
    dialogs.Answer(
        kFormSenhaInicial,
        {.Confirmed = true, .Values = {{"senha", "pr1me1ra"}, {"confirmacao", "pr1me1ra"}}});
    principal = std::make_unique<TPrincipal>(
        TOpcoesPrograma{.PastaTrabalho = (root / "loja").string(),
                        .NovaLoja = true,
                        .Senhas = {},
                        .HostArquivos = "arquivos.example",
                        .Baixar = [](const std::string&, const std::string&) { return false; }});
    principal->FormCreate();
    if (!principal->CriarModulos()) throw std::runtime_error("the shop did not start");
    principal->FormActivate();
    // The clock and the computer name are set through free functions outside this object, which is
    // why the destructor has to release them.
    platform::FixarRelogio(MomentoEstoque());
    platform::FixarNomeComputador("CAIXA01");
    venda = std::make_unique<TVendaEmAndamento>(*principal);
    tela = std::make_unique<Tfrmprinc>(*principal, *venda);
    LigarEstoque(*tela, servicos);
    // Starts from an empty product table, so that the codes a test chooses cannot clash with
    // existing ones.
    Banco("delete from produtos");
    // Marks where the alerts of the start end; Alertas returns those after it.
    inicio = dialogs.Shown(kFormAlerta).size();
  }
  // The screen refers to the sale and the main form, so they go in the reverse order of their
  // creation. The explicit reset also destroys the screen while servicos still exists; as servicos
  // is declared later, the default order would destroy it first.
  ~TLojaEstoque() {
    tela.reset();
    venda.reset();
    principal.reset();
    platform::FixarRelogio(std::nullopt);
    platform::FixarNomeComputador(std::nullopt);
  }

  Tdm& Dados() { return principal->Dados(); }
  // Runs on the shop's database, dbdados. Local does the same on dblocal, where the sale list is
  // kept.
  void Banco(const std::string& Sql, TParametrosSQL Parametros = {}) {
    TConsulta(Dados().dbdados).Executar({Sql, std::move(Parametros)});
  }
  void Local(const std::string& Sql, TParametrosSQL Parametros = {}) {
    TConsulta(Dados().dblocal).Executar({Sql, std::move(Parametros)});
  }
  std::string Texto(const std::string& Sql) { return TConsulta(Dados().dbdados).Texto({Sql, {}}); }
  // The table name is joined into the SQL because a parameter can stand for a value but not for a
  // name.
  int Conta(const std::string& Tabela) {
    return std::stoi(Texto("select count(*) from " + Tabela));
  }
  int ContaLocal(const std::string& Tabela) {
    return std::stoi(TConsulta(Dados().dblocal).Texto({"select count(*) from " + Tabela, {}}));
  }

  void Produto(const TProdutoEstoque& p) {
    Banco(
        "insert into produtos(codigo,descricao,un,qtde,marca,custo,venda,apagado) "
        "values(:codigo,:descricao,'UN',:qtde,:marca,:custo,:venda,:apagado)",
        {{"codigo", std::int64_t{p.codigo}},
         {"descricao", p.descricao},
         {"qtde",
          p.estoque_nulo ? TValorSQL{TNuloSQL{platform::TFieldType::ftFloat}} : TValorSQL{p.qtde}},
         {"marca", p.marca},
         {"custo", p.custo},
         {"venda", p.venda},
         {"apagado", p.apagado}});
  }
  // One Pack contains Qtde units of Base, so (5, 1, 12) makes product 5 a box of twelve of product
  // 1.
  void Embalagem(int Pack, int Base, double Qtde) {
    Banco("insert into prod1(codigo,codigo_da_composicao,qtde) values(:p,:b,:q)",
          {{"p", std::int64_t{Pack}}, {"b", std::int64_t{Base}}, {"q", Qtde}});
  }
  // No quantity writes a null into prod2, which is not the same as a quantity of 0.
  void Componente(int Kit, int Parte, std::optional<double> Qtde) {
    Banco("insert into prod2(codigo,codigo_da_composicao,qtde) values(:k,:c,:q)",
          {{"k", std::int64_t{Kit}},
           {"c", std::int64_t{Parte}},
           {"q", Qtde ? TValorSQL{*Qtde} : TValorSQL{TNuloSQL{platform::TFieldType::ftFloat}}}});
  }
  // Numbers the item one past the current count, so the first is 1. Net and gross totals are equal
  // because the item has no discount: 3 units at 2 give 6 in both.
  void Item(const TItemEstoque& i) {
    Local(
        "insert into vendanfce "
        "(item_na_venda,codigo,ref,descricao,un,qtde,valor_unitario,total_liquido,"
        "total_bruto) values(:item,:codigo,:ref,:descricao,'UN',:qtde,:valor,:total,:total)",
        {{"item", std::int64_t{ContaLocal("vendanfce") + 1}},
         {"codigo", std::int64_t{i.codigo}},
         {"ref", i.ref},
         {"descricao", i.descricao},
         {"qtde", i.qtde},
         {"valor", i.valor},
         {"total", i.qtde * i.valor}});
  }

  // The product's stock; "null" when empty.
  std::string Estoque(int Codigo) {
    TConsulta c(Dados().dbdados);
    auto& q = c.Abrir({"select qtde from produtos where codigo=:c", {{"c", std::int64_t{Codigo}}}});
    std::string r = q.Eof()                          ? "none"
                    : q.FieldByName("qtde").IsNull() ? "null"
                                                     : Numero(q.FieldByName("qtde").AsFloat());
    q.Close();
    return r;
  }
  // The rows of a query, "|" between columns, numbers plain.
  std::vector<std::string> Linhas(const std::string& Sql) {
    TConsulta c(Dados().dbdados);
    auto& q = c.Abrir({Sql, {}});
    std::vector<std::string> linhas;
    for (; !q.Eof(); q.Next()) {
      std::string linha;
      for (int i = 0; i < q.FieldCount(); ++i) {
        if (i > 0) linha += "|";
        const auto& f = q.Fields(i);
        if (f.IsNull())
          linha += "null";
        else if (f.DataType() == platform::TFieldType::ftFloat)
          linha += Numero(f.AsFloat());
        else
          linha += f.AsString();
      }
      linhas.push_back(linha);
    }
    q.Close();
    return linhas;
  }
  // Ten significant digits without trailing zeros: 5.0 gives "5" and 4.5 gives "4.5". This also
  // hides the tiny binary error of a sum such as 0.1 + 0.2.
  static std::string Numero(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.10g", v);
    return t;
  }
  // Builds a new list on each call, holding the first text of each alert since the start. Tests
  // that use back() on it must expect at least one alert.
  std::vector<std::string> Alertas() const {
    std::vector<std::string> textos;
    const auto todos = dialogs.Shown(kFormAlerta);
    for (std::size_t i = inicio; i < todos.size(); ++i) textos.push_back(todos[i].Text(0));
    return textos;
  }

  // Declared first and therefore destroyed last, after the objects that keep files open in the
  // folder.
  test_support::TempFolder root;
  TScriptedDialogs dialogs;
  // Must stay after dialogs, because it is constructed from it and has to end before it.
  TDialogServiceScope scope;
  std::unique_ptr<TPrincipal> principal;
  std::unique_ptr<TVendaEmAndamento> venda;
  std::unique_ptr<Tfrmprinc> tela;
  TServicosFinalizacao servicos;
  std::size_t inicio = 0;
};

}  // namespace
}  // namespace app
