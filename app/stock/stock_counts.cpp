/*
 * Turns the list on the sale screen into a stock count. One mode sets each product's stock to the
 * listed quantity and the other adds the quantity to it; both write an inventario row per item. A
 * button handler checks the right, the list and the operator's answer through Conferir, then calls
 * the posting. Each posting writes to the database first and only then reopens the product table
 * and clears the list.
 */
#include "app/stock/stock_counts.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "app/stock/stock_ids.h"
#include "app/stock/stock_items.h"
#include "app/stock/stock_writeoff.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// What a count reads of a listed product among those not deleted.
struct TProdutoContado {
  double qtde = 0;
  std::string marca;
  double custo = 0;
};

// A product that isn't found comes back with zeros and an empty brand, not as an error, and NULL
// columns do the same. The query is closed before returning because callers run more commands on
// the same TConsulta.
TProdutoContado LerProduto(TConsulta& c, int Codigo) {
  auto& q = c.Abrir({"select qtde,marca,custo from produtos where codigo=:codigo and apagado<>true",
                     {{"codigo", std::int64_t{Codigo}}}});
  TProdutoContado p;
  if (!q.Eof()) {
    if (!q.FieldByName("qtde").IsNull()) p.qtde = q.FieldByName("qtde").AsFloat();
    if (!q.FieldByName("marca").IsNull()) p.marca = q.FieldByName("marca").AsString();
    if (!q.FieldByName("custo").IsNull()) p.custo = q.FieldByName("custo").AsFloat();
  }
  q.Close();
  return p;
}

// The checks run from right to list to question, so the operator is asked only when the count
// could go ahead. False means that nothing was started.
bool Conferir(const char* Pergunta, Tfrmprinc& Tela) {
  if (!VerificaAcesso(kAcessoEstoqueAvulso)) {
    Bipe();
    Alerta("Usuário não autorizado a efetuar a operação (50) !", 0);
    return false;
  }
  if (ItensListados(Tela.Principal.Dados()).empty()) {
    Bipe();
    Alerta("Não foi selecionado nenhum produto para a operação !!", 0);
    return false;
  }
  return Alerta(Pergunta, 1);
}

// The shared product table shows the new stock.
void ReabrirProdutos(Tdm& D) {
  auto& prod = Componente(D, "tblprod");
  // A table that wasn't open is left closed.
  if (!prod.Active()) return;
  prod.Close();
  prod.Open();
}

// The four note lines are cleared one by one beside Limpar_Venda, and Mostrar comes last so that
// it draws the emptied state.
void LimparVenda(Tfrmprinc& Tela) {
  Tela.Venda.Limpar_Venda();
  Tela.Venda.obs_linha_1.clear();
  Tela.Venda.obs_linha_2.clear();
  Tela.Venda.obs_linha_3.clear();
  Tela.Venda.obs_linha_4.clear();
  Tela.Mostrar();
}

// The `inventario` row of one listed item.
TComandoSQL Linha(const TItemListado& Item, const TProdutoContado& Antes, platform::TDateTime Agora,
                  int Tipo, const std::string& Lote) {
  // Previous stock, brand and cost come from the product as read before the change, while the
  // price comes from the list. qtde_atual is the listed quantity in both modes: adding 5 to a
  // stock of 10 records 10 and 5, with tipo 1 marking it as an addition.
  return {
      "insert into inventario (data,hora,codigo,ref,barra,descricao,un,marca,qtde_anterior,"
      "qtde_atual,custo,venda,terminal,tipo,lote) values(" +
          DataLiteral(Agora) + "," + HoraLiteral(Agora) +
          ",:codigo,:ref,:barra,:descricao,:un,:marca,:anterior,:atual,:custo,:venda,:terminal,:"
          "tipo,:lote)",
      {{"codigo", std::int64_t{Item.codigo}},
       {"ref", Item.ref},
       {"barra", Item.barra},
       {"descricao", Item.descricao},
       {"un", Item.un},
       {"marca", Antes.marca},
       {"anterior", Antes.qtde},
       {"atual", Item.qtde},
       {"custo", Antes.custo},
       {"venda", Item.valor_unitario},
       {"terminal", TextoDoCampo(NomeDoComputador(), 30)},
       {"tipo", std::int64_t{Tipo}},
       {"lote", Lote}}};
}

}  // namespace

void btinventarioClick(Tfrmprinc& Tela) {
  if (Conferir("Deseja redefinir o estoque e valor dos produtos selecionados ?!", Tela))
    Lancar_Inventario_Ajuste(Tela);
}

void btinventario_aditivoClick(Tfrmprinc& Tela) {
  if (Conferir("Deseja adicionar a quantidade do estoque e valor dos produtos selecionados ?!",
               Tela))
    Lancar_Inventario_Aditivo(Tela);
}

// Replaces the stock: 10 on record and 7 listed leave 7.
void Lancar_Inventario_Ajuste(Tfrmprinc& Tela) {
  Tdm& D = Tela.Principal.Dados();
  const platform::TDateTime inicio = platform::Now();
  // Built once from the start time, so all rows of this count share one lote even if the clock
  // moves on.
  const std::string lote = LoteInventario(inicio);
  const auto itens = ItensListados(D);
  // Every item of the count in one transaction: a failure leaves no
  // product counted and the list on the screen.
  EmTransacao(D.dbdados, [&] {
    TConsulta c(D.dbdados);
    for (const TItemListado& item : itens) {
      // Must come before the update, or qtde_anterior would record the new stock.
      const TProdutoContado antes = LerProduto(c, item.codigo);
      c.Executar({"update produtos set qtde=:qtde where codigo=:codigo",
                  {{"qtde", item.qtde}, {"codigo", std::int64_t{item.codigo}}}});
      c.Executar(Linha(item, antes, platform::Now(), 0, lote));
    }
  });
  ReabrirProdutos(D);
  LimparVenda(Tela);
}

// Adds to the stock: 10 on record and 7 listed leave 17. The statements are gathered in a script
// and run together by Executar after the loop.
void Lancar_Inventario_Aditivo(Tfrmprinc& Tela) {
  Tdm& D = Tela.Principal.Dados();
  const platform::TDateTime inicio = platform::Now();
  // The counter returns a floating-point number; trunc drops any fraction, so 1234.9 becomes 1234
  // and not 1235.
  const long long movimento = std::llround(std::trunc(TContadores(D.dbdados).ProximoMovimento()));
  TScriptTransacao script(D.dbdados, dmbalc->Log(), ScriptInventarioAditivo(movimento, inicio),
                          false);
  const std::string lote = LoteInventario(inicio);
  TConsulta c(D.dbdados);
  for (const TItemListado& item : ItensListados(D)) {
    // Read while the script is still being built, so this is the stock before any of its updates.
    const TProdutoContado antes = LerProduto(c, item.codigo);
    // An empty stock is made 0 first, so a counted product never stays
    // without a stock.
    script.Adicionar("update produtos set qtde=0 where codigo=:codigo and qtde is null",
                     {{"codigo", std::int64_t{item.codigo}}});
    script.Adicionar("update produtos set qtde=qtde+:qtde where codigo=:codigo",
                     {{"qtde", item.qtde}, {"codigo", std::int64_t{item.codigo}}});
    const TComandoSQL linha = Linha(item, antes, platform::Now(), 1, lote);
    script.Adicionar(linha.sql, linha.parametros);
  }
  // If this throws, the lines below are not reached and the list stays on the screen.
  script.Executar();
  ReabrirProdutos(D);
  LimparVenda(Tela);
}

}  // namespace app
