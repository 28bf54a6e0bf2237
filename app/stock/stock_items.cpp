/*
 * Reads the sale list from the local database and works out, from the main one, which products a
 * listed product really moves. ItensListados gives the items in screen order; a caller passes each
 * code and quantity to ResolverEmbalagemEKit and applies the movements it returns. Null columns
 * become empty text or zero, so callers meet no nulls.
 */
#include "app/stock/stock_items.h"

#include <cstdint>

#include "app/core/base/utf8_chars.h"
#include "app/core/data/data_module.h"
#include "app/core/lookups/latin_text.h"
#include "app/core/startup/shop_query.h"
#include "engine/client/components/rovida_query.h"

namespace app {

namespace {

std::string Texto(rovida::TROVIDAQuery& q, const char* coluna) {
  auto& f = q.FieldByName(coluna);
  return f.IsNull() ? std::string{} : f.AsString();
}
double Numero(rovida::TROVIDAQuery& q, const char* coluna) {
  auto& f = q.FieldByName(coluna);
  return f.IsNull() ? 0.0 : f.AsFloat();
}

}  // namespace

std::vector<TItemListado> ItensListados(Tdm& Dados) {
  TConsulta c(Dados.dblocal);
  auto& q =
      c.Abrir({"select item_na_venda ordem,codigo,ref,barra,descricao,un,qtde,valor_unitario from "
               "vendanfce "
               "order by ordem",
               {}});
  std::vector<TItemListado> itens;
  for (; !q.Eof(); q.Next()) {
    TItemListado i;
    i.codigo = q.FieldByName("codigo").IsNull() ? 0 : q.FieldByName("codigo").AsInteger();
    i.ref = Texto(q, "ref");
    i.barra = Texto(q, "barra");
    i.descricao = Texto(q, "descricao");
    i.un = Texto(q, "un");
    i.qtde = Numero(q, "qtde");
    i.valor_unitario = Numero(q, "valor_unitario");
    itens.push_back(std::move(i));
  }
  q.Close();
  return itens;
}

// The pack is resolved first and the kit is then looked up under the base product's code. With
// pack 10 holding 12 of product 7, a quantity of 3 becomes 36 of product 7; if product 7 is a kit
// using 2 of product 8, the result is 72 of product 8.
std::vector<TMovimentoEstoque> ResolverEmbalagemEKit(Tdm& Dados, int Codigo, double Qtde) {
  TConsulta c(Dados.dbdados);
  auto& pack = c.Abrir({"select codigo,codigo_da_composicao,qtde from prod1 where codigo=:codigo",
                        {{"codigo", std::int64_t{Codigo}}}});
  if (!pack.Eof() && !pack.FieldByName("codigo").IsNull()) {
    // A null pack quantity keeps the quantity as it came, and a null base code keeps the product
    // itself.
    if (!pack.FieldByName("qtde").IsNull()) Qtde = pack.FieldByName("qtde").AsFloat() * Qtde;
    if (!pack.FieldByName("codigo_da_composicao").IsNull())
      Codigo = pack.FieldByName("codigo_da_composicao").AsInteger();
  }
  pack.Close();
  std::vector<TMovimentoEstoque> movimentos;
  auto& kit = c.Abrir({"select codigo_da_composicao,qtde from prod2 where codigo=:codigo",
                       {{"codigo", std::int64_t{Codigo}}}});
  for (; !kit.Eof(); kit.Next()) {
    TMovimentoEstoque m;
    m.codigo = kit.FieldByName("codigo_da_composicao").IsNull()
                   ? Codigo
                   : kit.FieldByName("codigo_da_composicao").AsInteger();
    m.qtde = kit.FieldByName("qtde").IsNull() ? Qtde : kit.FieldByName("qtde").AsFloat() * Qtde;
    movimentos.push_back(m);
  }
  kit.Close();
  // A product with no kit rows moves itself, so the result holds at least one movement.
  if (movimentos.empty()) movimentos.push_back({Codigo, Qtde});
  return movimentos;
}

std::string TextoDoCampo(const std::string& Texto, std::size_t Maximo) {
  return TextoDeCaracteres(Caracteres(MaiusculasLatinas(Texto)), 0, Maximo);
}

}  // namespace app
