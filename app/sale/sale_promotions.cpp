// Promotions on the sale in progress: the promotion in force recorded
// against each new item (a fixed price applied at once), and the wholesale
// price given to all items of a product while their quantity reaches the
// promotion's threshold.
#include <cstdint>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_state.h"
#include "platform/date_time.h"

namespace app {

namespace {

constexpr int kPrecoFixo = 0;

}  // namespace

void TVendaEmAndamento::Aplicar_Promocao_Item(int Item_na_venda) {
  auto& estado = Estado();
  int n = Item_na_venda;
  if (n <= 0) {
    // The current row of the screen's item table, else nothing.
    auto* itens = Dados().Table("tblvenda");
    if (itens == nullptr || !itens->Active() || (itens->Eof() && itens->Bof())) return;
    auto* campo = itens->FindField("item_na_venda");
    n = campo == nullptr || campo->IsNull() ? 0 : campo->AsInteger();
    if (n < 1) return;
  }
  int codigo = 0;
  double qtde = 0;
  {
    TLeitura l(estado.local, {"select codigo,qtde,valor_unitario,preco_cadastro from vendanfce "
                              "where item_na_venda=:item",
                              {{"item", std::int64_t{n}}}});
    if (l.q.Eof()) return;
    // Only an item at its registered price takes a promotion.
    if (Numero(l.q, "valor_unitario") != Numero(l.q, "preco_cadastro")) return;
    codigo = Inteiro(l.q, "codigo");
    qtde = Numero(l.q, "qtde");
  }
  const platform::TDateTime agora = Servicos.Agora ? Servicos.Agora() : platform::Now();
  int numero = 0, tipo = 0;
  double preco = 0, percentual = 0, qtde_venda = 0;
  platform::TDateTime dti = 0, dtf = 0;
  {
    TLeitura l(estado.banco,
               {"select * from prod7 where codigo=:codigo and dti<=:agora and dtf>=:agora2",
                {{"codigo", std::int64_t{codigo}},
                 {"agora", TDataHoraSQL{agora}},
                 {"agora2", TDataHoraSQL{agora}}}});
    if (l.q.Eof()) return;
    numero = Inteiro(l.q, "numero");
    tipo = Inteiro(l.q, "tipo");
    preco = Numero(l.q, "preco");
    percentual = Numero(l.q, "desconto_percentual");
    qtde_venda = Numero(l.q, "qtde_venda");
    dti = l.q.FieldByName("dti").AsDateTime();
    dtf = l.q.FieldByName("dtf").AsDateTime();
  }
  estado.local.Executar(
      {"insert into vendanfce5(item_na_venda,numero_promocao,tipo,codigo,dti,dtf,preco,"
       "desconto_percentual,qtde_venda) values(:item,:numero,:tipo,:codigo,:dti,:dtf,:preco,"
       ":percentual,:qtde_venda)",
       {{"item", std::int64_t{n}},
        {"numero", std::int64_t{numero}},
        {"tipo", std::int64_t{tipo}},
        {"codigo", std::int64_t{codigo}},
        {"dti", TDataHoraSQL{dti}},
        {"dtf", TDataHoraSQL{dtf}},
        {"preco", preco},
        {"percentual", percentual},
        {"qtde_venda", qtde_venda}}});
  if (tipo != kPrecoFixo) return;
  const double desconto = percentual / 100 * preco;
  estado.local.Executar(
      {"update vendanfce set valor_original=valor_unitario,valor_unitario=:preco,"
       "desconto_percentual=:percentual,deconto_valor=:desconto,valor_liq_unitario=:liquido,"
       "total_liquido=:total,total_bruto=:bruto where item_na_venda=:item",
       {{"preco", preco},
        {"percentual", percentual},
        {"desconto", desconto},
        {"liquido", preco - desconto},
        {"total", qtde * (preco - desconto)},
        {"bruto", qtde * preco},
        {"item", std::int64_t{n}}}});
}

void TVendaEmAndamento::Recalcular_Promocoes_Atacado() {
  auto& estado = Estado();
  struct TAtacado {
    int codigo;
    double qtde_venda, preco, qtde, cadastro;
  };
  std::vector<TAtacado> produtos;
  {
    TLeitura l(estado.local,
               {"select "
                "vendanfce5.codigo,vendanfce5.tipo,vendanfce5.qtde_venda,vendanfce5.preco,sum("
                "vendanfce.qtde) qtde,"
                "vendanfce.preco_cadastro from vendanfce5,vendanfce where vendanfce5.tipo=1 and "
                "vendanfce.item_na_venda=vendanfce5.item_na_venda and "
                "vendanfce.preco_cadastro=valor_unitario "
                "group by vendanfce5.codigo,vendanfce5.tipo",
                {}});
    for (; !l.q.Eof(); l.q.Next())
      produtos.push_back({Inteiro(l.q, "codigo"), Numero(l.q, "qtde_venda"), Numero(l.q, "preco"),
                          Numero(l.q, "qtde"), Numero(l.q, "preco_cadastro")});
  }
  if (produtos.empty()) return;
  for (const auto& p : produtos) {
    const double c = p.cadastro;
    // A product registered without a price has no discount to give.
    if (p.qtde >= p.qtde_venda && c > 0) {
      const double d = c - p.preco;
      estado.local.Executar(
          {"update vendanfce set desconto_percentual=:percentual,deconto_valor=:desconto,"
           "valor_liq_unitario=:liquido,total_liquido=(qtde*:liquido2) where codigo=:codigo and "
           "vendanfce.preco_cadastro=valor_unitario",
           {{"percentual", d / c * 100},
            {"desconto", d},
            {"liquido", c - d},
            {"liquido2", c - d},
            {"codigo", std::int64_t{p.codigo}}}});
    } else {
      estado.local.Executar(
          {"update vendanfce set desconto_percentual=0,deconto_valor=0,valor_liq_unitario=:liquido,"
           "total_liquido=(qtde*:liquido2) where codigo=:codigo and "
           "vendanfce.preco_cadastro=valor_unitario",
           {{"liquido", c}, {"liquido2", c}, {"codigo", std::int64_t{p.codigo}}}});
    }
  }
  Reabrir_Itens();
}

}  // namespace app
