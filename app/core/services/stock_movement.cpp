/*
 * Turns a stock movement or a new cost into update statements on `produtos`, after reading the
 * pack rows of `prod1` and the kit rows of `prod2`. The overloads that take a script only add to
 * it and leave running it to the caller; the others build one, fill it through those and execute
 * it at once. The relations are read while the script is being built, but the stock itself is
 * added to or subtracted from by the statements, not computed here from an earlier reading.
 */
#include "app/core/services/stock_movement.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// One row of a relation table: the related product and its units, each
// none when null.
struct TRelacao {
  std::optional<int> codigo;
  std::optional<int> composicao;
  std::optional<double> qtde;
};

// A column the statement does not select stays none, just like a null one, so selects with
// different columns can share this reader.
std::vector<TRelacao> Ler(rovida::TROVIDADatabase& banco, const std::string& sql, std::int64_t valor) {
  rovida::TROVIDAQuery qru;
  qru.SetSessionName(banco.SessionName());
  qru.SetDatabaseName(banco.DatabaseName());
  PrepararComando(qru, {sql, {{"codigo", valor}}});
  qru.Open();
  std::vector<TRelacao> linhas;
  for (; !qru.Eof(); qru.Next()) {
    TRelacao r;
    if (auto* f = qru.FindField("codigo"); f && !f->IsNull()) r.codigo = f->AsInteger();
    if (auto* f = qru.FindField("codigo_da_composicao"); f && !f->IsNull()) r.composicao = f->AsInteger();
    if (auto* f = qru.FindField("qtde"); f && !f->IsNull()) r.qtde = f->AsFloat();
    linhas.push_back(r);
  }
  qru.Close();
  return linhas;
}

// In SQL a null plus or minus a number is still null, so an empty stock has to become 0 before the
// movement's own statement.
void ZerarNulo(TScriptTransacao& script, int produto) {
  script.Adicionar("update produtos set qtde=0 where codigo=:codigo and qtde is null",
                   {{"codigo", std::int64_t{produto}}});
}

}  // namespace

void TEstoque::MovimentaEstoque(TScriptTransacao& script, int codigo, int direcao, double qtde) {
  int produto = codigo;
  double quantidade = qtde;
  const auto pacote = Ler(dbdados_, "select * from prod1 where codigo=:codigo", codigo);
  if (!pacote.empty() && pacote.front().composicao) {
    produto = *pacote.front().composicao;
    // Moving 2 of a pack of 12 moves 24 of its base product; with null units the quantity stays 2.
    if (pacote.front().qtde) quantidade = *pacote.front().qtde * qtde;
  }
  ZerarNulo(script, produto);
  script.Adicionar(direcao != 0 ? "update produtos set qtde=qtde+:qtde where codigo=:codigo"
                                : "update produtos set qtde=qtde-:qtde where codigo=:codigo",
                   {{"qtde", quantidade}, {"codigo", std::int64_t{produto}}});
  // The lambda keeps only the pointer, so the table must still exist when the script completes. A
  // closed table stays closed.
  if (tblprod_ != nullptr)
    script.AoConcluir([t = tblprod_] {
      if (t->Active()) {
        t->Close();
        t->Open();
      }
    });
  // Kit rows are looked up under the code received, not under a pack's base product.
  if (!Ler(dbdados_, "select * from prod2 where codigo=:codigo", codigo).empty())
    MovimentaEstoqueKit(script, codigo, direcao, qtde);
}

void TEstoque::MovimentaEstoqueKit(TScriptTransacao& script, int kit, int modo, double qtde) {
  for (const auto& componente : Ler(dbdados_, "select * from prod2 where codigo=:codigo", kit)) {
    if (!componente.composicao) continue;
    // Null units count as 0: modes 0 and 1 then leave the stock unchanged, any other sets it to 0.
    const double quantidade = qtde * componente.qtde.value_or(0);
    const int produto = *componente.composicao;
    ZerarNulo(script, produto);
    const char* sql = modo == 0   ? "update produtos set qtde=qtde-:qtde where codigo=:codigo"
                      : modo == 1 ? "update produtos set qtde=qtde+:qtde where codigo=:codigo"
                                  : "update produtos set qtde=:qtde where codigo=:codigo";
    script.Adicionar(sql, {{"qtde", quantidade}, {"codigo", std::int64_t{produto}}});
  }
}

void TEstoque::AtualizaCustoComposicao(TScriptTransacao& script, int base, double custo) {
  const auto pacotes =
      Ler(dbdados_, "select codigo,qtde from prod1 where codigo_da_composicao=:codigo", base);
  for (const auto& pacote : pacotes) {
    if (!pacote.codigo) continue;
    // A cost of 2.50 gives 30.00 for a pack of 12, and stays 2.50 when the units are null or at
    // most 1.
    const double valor = pacote.qtde && *pacote.qtde > 1 ? custo * *pacote.qtde : custo;
    script.Adicionar("update produtos set custo=:custo where codigo=:codigo",
                     {{"custo", valor}, {"codigo", std::int64_t{*pacote.codigo}}});
  }
}

void TEstoque::MovimentaEstoque(int codigo, int direcao, double qtde) {
  TScriptTransacao script(dbdados_, log_, "estoque_");
  MovimentaEstoque(script, codigo, direcao, qtde);
  script.Executar();
}

void TEstoque::MovimentaEstoqueKit(int kit, int modo, double qtde) {
  TScriptTransacao script(dbdados_, log_, "estoque_");
  MovimentaEstoqueKit(script, kit, modo, qtde);
  script.Executar();
}

void TEstoque::AtualizaCustoComposicao(int base, double custo) {
  TScriptTransacao script(dbdados_, log_, "custo_");
  AtualizaCustoComposicao(script, base, custo);
  script.Executar();
}

bool TEstoque::ProdutoEmComposicao(int codigo) {
  return !Ler(dbdados_, "select codigo from prod1 where codigo_da_composicao=:codigo", codigo).empty();
}

}  // namespace app
