// Product look-up and item entry: the item being entered filled from the
// product register, and the rows it becomes in the sale in progress.
#include <charconv>
#include <cstdint>

#include "app/core/base/app_errors.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/startup/main_form.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_state.h"
#include "platform/rounding.h"

namespace app {

namespace {

using platform::RoundABNT;

// The product code of the text; none when it is not a whole number.
std::optional<std::int32_t> CodigoDoTexto(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  // The whole text has to be consumed: "12a", a number too large for 32 bits and a blank text all
  // give none, while " 007 " gives 7. No exception is raised for bad input.
  std::int32_t valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size())
    return std::nullopt;
  return valor;
}

// A product as the register holds it.
struct TProdutoLido {
  // Both sources of a product, the open table and the direct query, fill this record, so the
  // pricing and tax steps after them need not know which one answered.
  int codigo = 0;
  std::string ref, descricao, un, barra, linha, marca, ncm, CEST, ANP, cst, cfop;
  double custo = 0, venda = 0, valor_minimo = 0;
  int Tipo_Produto = 0;
  int impressora = 0;
};

// A column the table does not have and a NULL both read as empty text, so callers test only for
// empty.
std::string TextoCampo(rovida::TROVIDATable& t, const char* coluna) {
  auto* campo = t.FindField(coluna);
  return campo == nullptr || campo->IsNull() ? std::string() : Aparado(campo->AsString());
}

// The numeric counterpart of TextoCampo: a missing column or a NULL counts as 0.
double NumeroCampo(rovida::TROVIDATable& t, const char* coluna) {
  auto* campo = t.FindField(coluna);
  return campo == nullptr || campo->IsNull() ? 0 : campo->AsFloat();
}

// The product table the code field's look-ups left on the product.
bool DaTabela(rovida::TROVIDATable* t, int codigo, TProdutoLido& p) {
  // Eof and Bof together mean an empty table. The code is compared as well, because the table may
  // still stand on a product from an earlier look-up, whose data must not be used for this one.
  if (t == nullptr || !t->Active() || (t->Eof() && t->Bof())) return false;
  auto* campo = t->FindField("codigo");
  if (campo == nullptr || campo->IsNull() || campo->AsInteger() != codigo) return false;
  p.codigo = codigo;
  p.ref = TextoCampo(*t, "ref");
  p.descricao = TextoCampo(*t, "descricao");
  p.un = TextoCampo(*t, "un");
  p.barra = TextoCampo(*t, "barra");
  p.custo = NumeroCampo(*t, "custo");
  p.venda = NumeroCampo(*t, "venda");
  p.linha = TextoCampo(*t, "linha");
  p.marca = TextoCampo(*t, "marca");
  p.valor_minimo = NumeroCampo(*t, "valor_minimo_de_venda");
  p.Tipo_Produto = static_cast<int>(NumeroCampo(*t, "Tipo_Produto"));
  p.ncm = TextoCampo(*t, "ncm");
  p.CEST = TextoCampo(*t, "CEST");
  p.impressora = static_cast<int>(NumeroCampo(*t, "impressora"));
  return true;
}

}  // namespace

// Fills Venda_Produto, which Vender_Item later stores. Some of its fields are input and must be
// set before the call: quantity, discount percentage, total (for a sale by value) and a unit price
// with its Valor_Unit_definido flag. The rest is overwritten from the register. The steps build on
// each other: price, discount, quantity and totals, then tax.
bool TVendaEmAndamento::Consultar_Produto_Venda(const std::string& Codigo, double Preco) {
  auto& estado = Estado();
  const auto& config = Config();
  auto& v = Venda_Produto;
  const auto codigo = CodigoDoTexto(Codigo);
  TProdutoLido p;
  bool achou = false;
  if (codigo) {
    achou = DaTabela(Dados().Table("tblprod"), *codigo, p);
    if (achou) {
      // The table gives no tax codes through DaTabela, so they are read from prod6 separately; the
      // direct query below fetches them in its join.
      TLeitura l(estado.banco, {"select cst_icms,cfop,ANP from prod6 where codigo=:codigo",
                                {{"codigo", std::int64_t{*codigo}}}});
      p.cst = Texto(l.q, "cst_icms");
      p.cfop = Texto(l.q, "cfop");
      p.ANP = Texto(l.q, "ANP");
    } else {
      // The left join keeps a product that has no row in prod6; its tax codes then come from the
      // configuration further down.
      TLeitura l(estado.banco, {"select "
                                "produtos.codigo,produtos.ref,produtos.descricao,produtos.un,"
                                "produtos.barra,produtos.custo,"
                                "produtos.venda,produtos.linha,produtos.touch_ordem,produtos.marca,"
                                "produtos.valor_minimo_de_venda,"
                                "produtos.Tipo_Produto,produtos.ncm,produtos.CEST,prod6.cst_icms "
                                "cst,prod6.cfop,produtos.impressora,"
                                "prod6.ANP from produtos left join prod6 on "
                                "prod6.codigo=produtos.codigo where produtos.codigo=:codigo",
                                {{"codigo", std::int64_t{*codigo}}}});
      if (!l.q.Eof()) {
        achou = true;
        p.codigo = *codigo;
        p.ref = Texto(l.q, "ref");
        p.descricao = Texto(l.q, "descricao");
        p.un = Texto(l.q, "un");
        p.barra = Texto(l.q, "barra");
        p.custo = Numero(l.q, "custo");
        p.venda = Numero(l.q, "venda");
        p.linha = Texto(l.q, "linha");
        p.marca = Texto(l.q, "marca");
        p.valor_minimo = Numero(l.q, "valor_minimo_de_venda");
        p.Tipo_Produto = Inteiro(l.q, "Tipo_Produto");
        p.ncm = Texto(l.q, "ncm");
        p.CEST = Texto(l.q, "CEST");
        p.cst = Texto(l.q, "cst");
        p.cfop = Texto(l.q, "cfop");
        p.impressora = Inteiro(l.q, "impressora");
        p.ANP = Texto(l.q, "ANP");
      }
    }
  }
  if (!achou) {
    // Nothing of another product may be sold under this code.
    v.codigo = 0;
    Bipe();
    Alerta("Produto não cadastrado !", 2);
    return false;
  }

  v.codigo = p.codigo;
  v.barra = p.barra;
  v.ref = p.ref;
  v.descricao = p.descricao;
  v.un = p.un;
  v.marca = p.marca;
  v.linha = p.linha;
  v.custo = p.custo;
  v.valor_minimo = p.valor_minimo;
  v.preco_cadastrado = p.venda;
  // A unit price defined beforehand is kept unless it is zero. Otherwise a positive Preco wins
  // over the registered price.
  if (!v.Valor_Unit_definido || v.valor_unitario == 0)
    v.valor_unitario = Preco > 0 ? Preco : p.venda;
  // The discount is per unit: 10% on 20.00 gives 2.00 off and a net price of 18.00.
  v.deconto_valor = v.desconto_percentual / 100 * v.valor_unitario;
  v.valor_liq_unitario = v.valor_unitario - v.deconto_valor;
  // A type of -1 is treated as 0; type 1 later makes Vender_Item open the complements screen.
  v.tipo_de_complemento = p.Tipo_Produto == -1 ? 0 : p.Tipo_Produto;
  // With the scale on, a zero quantity is left alone here, and Vender_Item turns it into one unit
  // if it is still zero then.
  if (!Balanca_Ligada && v.qtde == 0) v.qtde = 1;
  // Sold by value: the quantity follows from the total (a price of zero
  // gives no quantity, so such an item is sold by quantity).
  if (v.total_liquido > 0 && v.qtde == 1 && v.valor_unitario > 0) {
    // The discount is dropped so that the total asked for stays exact: 10.00 of a product at 4.00
    // becomes 2.5 units at the full price, with gross and net totals equal.
    v.desconto_percentual = 0;
    v.deconto_valor = 0;
    v.valor_liq_unitario = v.valor_unitario;
    v.qtde = v.total_liquido / v.valor_liq_unitario;
    v.total_bruto = v.total_liquido;
  } else {
    v.total_liquido = v.valor_liq_unitario * v.qtde;
    v.total_bruto = v.valor_unitario * v.qtde;
  }
  v.ncm = "00000000";
  if (!p.ncm.empty()) {
    v.ncm = p.ncm;
    v.tributo_percentual = Aliquota_NCM(p.ncm);
  } else if (!config.NCM_Padrao.empty()) {
    v.ncm = config.NCM_Padrao;
  }
  v.CEST = p.CEST;
  v.ANP = p.ANP;
  // Computed after the totals because the tax falls on the net one: 30% of 18.00 is 5.40.
  v.tributo_valor = v.tributo_percentual / 100 * v.total_liquido;
  v.CSOSN_CST = "400";
  // The product's own code wins. Without one, a filled CEST picks the configured code with ST and
  // an empty one the code without.
  if (!p.cst.empty())
    v.CSOSN_CST = p.cst;
  else
    v.CSOSN_CST = !p.CEST.empty() ? config.NFCe_CSOSN_Com_ST : config.NFCe_CSOSN_Sem_ST;
  v.CFOP = "102";
  // Same order of preference as the code above, with one more case: a product with both CEST and
  // ANP takes the CFOP configured for ANP. ANP without CEST has no effect.
  if (!p.cfop.empty())
    v.CFOP = p.cfop;
  else if (!p.CEST.empty())
    v.CFOP = !p.ANP.empty() ? config.NFCe_CFOP_Produtos_Com_ANP : config.NFCe_CFOP_Com_ST;
  else
    v.CFOP = config.NFCe_CFOP_Sem_ST;
  v.impressora = p.impressora;
  {
    TLeitura l(estado.banco, {"select codigo_da_composicao,qtde from prod1 where codigo=:codigo",
                              {{"codigo", std::int64_t{p.codigo}}}});
    // Without a row in prod1 the product is its own unit. With one, stock is counted in the
    // contained unit: 2 packs of 12 give 24 units of the composing product.
    if (l.q.Eof()) {
      v.codigo_da_unidade_embalada = v.codigo;
      v.qtde_de_unidades_vendidas = v.qtde;
    } else {
      v.codigo_da_unidade_embalada = Inteiro(l.q, "codigo_da_composicao");
      v.qtde_de_unidades_vendidas = v.qtde * Numero(l.q, "qtde");
    }
  }
  TLeitura kit(estado.banco, {"select codigo from prod2 where codigo=:codigo",
                              {{"codigo", std::int64_t{p.codigo}}}});
  // One row in prod2 is enough to make the product a kit; its components are read only when the
  // item is stored.
  v.produto_e_KIT = !kit.q.Eof();
  return true;
}

// Turns Venda_Produto into rows of the sale in progress: the item itself, the components of a kit
// and, after the complements screen, the chosen complement. Consultar_Produto_Venda must have run
// before; a failed look-up leaves code 0 and nothing is sold.
void TVendaEmAndamento::Vender_Item() {
  auto& v = Venda_Produto;
  if (v.codigo == 0) return;  // no product was looked up
  // Zero means no minimum and a negative minimum refuses the item at any price. The comparison
  // uses the price after discount: with a minimum of 10.00, an item at 11.00 less 10% comes to
  // 9.90 and is refused.
  if (v.valor_minimo != 0 && (v.valor_minimo < 0 || v.valor_minimo > v.valor_liq_unitario)) {
    Bipe();
    Alerta("Valor definido para venda do produto abaixo do mínimo !!", 0);
    return;
  }
  // The flag serves one item only: the kit is entered as its separate components instead of as one
  // line, then the flag is cleared so the next item is sold normally.
  if (Principal.Terminal_Vender_itens_do_KIT) {
    Inserir_Item_Venda(std::to_string(v.codigo), v.qtde);
    Principal.Terminal_Vender_itens_do_KIT = false;
    return;
  }
  auto& estado = Estado();
  auto& local = Dados().dblocal;
  // This number ties together the item's rows in vendanfce, vendanfce2 and vendanfce3, so it is
  // taken once and used throughout.
  const int n = Proximo_Item();
  if (v.qtde == 0) {
    // No quantity came (the scale was waiting): one unit, and its totals
    // with it, so that no item is stored at zero.
    v.qtde = 1;
    v.total_liquido = v.valor_liq_unitario;
    v.total_bruto = v.valor_unitario;
    v.tributo_valor = v.tributo_percentual / 100 * v.total_liquido;
    // The look-up multiplied the pack's contents by a quantity of zero, so the units are worked
    // out again for one: a pack of 12 counts as 12.
    TLeitura l(estado.banco, {"select qtde from prod1 where codigo=:codigo",
                              {{"codigo", std::int64_t{v.codigo}}}});
    v.qtde_de_unidades_vendidas = l.q.Eof() ? 1 : Numero(l.q, "qtde");
  }
  EmTransacaoLocal(local, [&] {
    // Prices and totals are stored with four places, percentages and the tax value with three and
    // the unit discount with two; quantity and cost go in unrounded. valor_original starts equal
    // to valor_unitario but is not touched by the complement below, so it keeps the price without
    // it.
    estado.local.Executar(
        {"insert into "
         "vendanfce(codigo,barra,ref,descricao,un,marca,linha,qtde,preco_cadastro,valor_original,"
         "valor_unitario,desconto_percentual,deconto_valor,valor_liq_unitario,total_liquido,total_"
         "bruto,ncm,"
         "tributo_percentual,tributo_valor,CSOSN_CST,CFOP,CST_PIS_COFINS,item_na_venda,custo,Tipo_"
         "Produto,impressora,"
         "codigo_da_unidade,qtde_de_unidades_vendidas) "
         "values(:codigo,:barra,:ref,:descricao,:un,:marca,:linha,:qtde,"
         ":preco_cadastro,:valor_original,:valor_unitario,:desconto_percentual,:deconto_valor,:"
         "valor_liq_unitario,"
         ":total_liquido,:total_bruto,:ncm,:tributo_percentual,:tributo_valor,:CSOSN_CST,:CFOP,:"
         "CST_PIS_COFINS,"
         ":item_na_venda,:custo,:Tipo_Produto,:impressora,:codigo_da_unidade,:qtde_de_unidades_"
         "vendidas)",
         {{"codigo", std::int64_t{v.codigo}},
          {"barra", v.barra},
          {"ref", RemoveAcentos(v.ref)},
          {"descricao", RemoveAcentos(v.descricao)},
          {"un", RemoveAcentos(v.un)},
          {"marca", RemoveAcentos(v.marca)},
          {"linha", RemoveAcentos(v.linha)},
          {"qtde", v.qtde},
          {"preco_cadastro", RoundABNT(v.preco_cadastrado, 4)},
          {"valor_original", RoundABNT(v.valor_unitario, 4)},
          {"valor_unitario", RoundABNT(v.valor_unitario, 4)},
          {"desconto_percentual", RoundABNT(v.desconto_percentual, 3)},
          {"deconto_valor", RoundABNT(v.deconto_valor, 2)},
          {"valor_liq_unitario", RoundABNT(v.valor_liq_unitario, 4)},
          {"total_liquido", RoundABNT(v.total_liquido, 4)},
          {"total_bruto", RoundABNT(v.total_bruto, 4)},
          {"ncm", v.ncm},
          {"tributo_percentual", RoundABNT(v.tributo_percentual, 3)},
          {"tributo_valor", RoundABNT(v.tributo_valor, 3)},
          {"CSOSN_CST", v.CSOSN_CST},
          {"CFOP", v.CFOP},
          {"CST_PIS_COFINS", v.CST_PIS_COFINS},
          {"item_na_venda", std::int64_t{n}},
          {"custo", v.custo},
          {"Tipo_Produto", std::int64_t{v.tipo_de_complemento}},
          {"impressora", std::int64_t{v.impressora}},
          {"codigo_da_unidade", std::int64_t{v.codigo_da_unidade_embalada}},
          {"qtde_de_unidades_vendidas", v.qtde_de_unidades_vendidas}}});
    // Receives only the item's number, so it comes after the insert and inside the same
    // transaction.
    Aplicar_Promocao_Item(n);
    if (v.produto_e_KIT) {
      TLeitura l(estado.banco, {"select codigo_da_composicao,qtde from prod2 where codigo=:codigo",
                                {{"codigo", std::int64_t{v.codigo}}}});
      std::vector<TComandoSQL> componentes;
      for (; !l.q.Eof(); l.q.Next()) {
        auto* q = l.q.FindField("qtde");
        // A component without a quantity counts as one per kit. Two kits with 3 of a component
        // record 6.
        const double por_kit = q == nullptr || q->IsNull() ? 1 : q->AsFloat();
        componentes.push_back(
            {"insert into vendanfce3(item_na_venda,codigo,codigo_da_composicao,qtde_vendida) "
             "values(:item,:codigo,:composicao,:qtde)",
             {{"item", std::int64_t{n}},
              {"codigo", std::int64_t{v.codigo}},
              {"composicao", std::int64_t{Inteiro(l.q, "codigo_da_composicao")}},
              {"qtde", v.qtde * por_kit}}});
      }
      // The inserts are collected while the register is being read and run here, so a read that
      // fails part way has written no component.
      for (const auto& c : componentes) estado.local.Executar(c);
    }
  });
  Reabrir_Itens();
  // The dialog's return value is not used; whether there is a complement is read from
  // complemento_item just below, for products of other types too.
  if (v.tipo_de_complemento == 1) {
    Dialogs().Show({.Form = "Tfrmcomplementos",
                    .Texts = {"Complementos para o produto"},
                    .Values = {{"Produto_para_complementar", std::to_string(v.codigo)}}});
  }
  if (complemento_item.tem_complemento) {
    const auto& c = complemento_item;
    EmTransacaoLocal(local, [&] {
      // Keyed by the item's number, as deletions and sums find it.
      estado.local.Executar(
          {"insert into vendanfce2(item,codigo,descricao,valor) "
           "values(:item,:codigo,:descricao,:valor)",
           {{"item", std::int64_t{n}},
            {"codigo", std::int64_t{c.codigo}},
            {"descricao", c.descricao},
            {"valor", c.valor}}});
      // A free complement only gets its own row. One with a price raises the item's unit price,
      // and every amount derived from that price has to be recalculated with it.
      if (c.valor > 0) {
        double qtde = 0, unitario = 0, percentual = 0, tributo = 0;
        {
          // Read from the stored row rather than from Venda_Produto, because the row has been
          // rounded and has passed through Aplicar_Promocao_Item. The braces end this reading
          // before the same table is updated.
          TLeitura l(
              estado.local,
              {"select qtde,valor_unitario,desconto_percentual,tributo_percentual from vendanfce "
               "where item_na_venda=:item",
               {{"item", std::int64_t{n}}}});
          qtde = Numero(l.q, "qtde");
          unitario = Numero(l.q, "valor_unitario") + c.valor;
          percentual = Numero(l.q, "desconto_percentual");
          tributo = Numero(l.q, "tributo_percentual");
        }
        // Two units at 20.00 with a complement of 5.00 and a 10% discount: unit price 25.00,
        // discount 2.50, net total 2 x 22.50 = 45.00, gross 50.00. The percentage applies to the
        // complement as well.
        const double desconto = unitario * percentual / 100;
        const double liquido = qtde * (unitario - desconto);
        estado.local.Executar(
            {"update vendanfce set valor_unitario=:unitario,deconto_valor=:desconto,"
             "valor_liq_unitario=:liquido_unitario,total_liquido=:liquido,total_bruto=:bruto,"
             "tributo_valor=:tributo where item_na_venda=:item",
             {{"unitario", unitario},
              {"desconto", desconto},
              {"liquido_unitario", unitario - desconto},
              {"liquido", liquido},
              {"bruto", qtde * unitario},
              {"tributo", tributo / 100 * liquido},
              {"item", std::int64_t{n}}}});
      }
    });
    Reabrir_Itens();
  }
}

// Sells a kit as its components, each on its own numbered line with the price set for it in the
// kit. Kit is the product code as text and Qtde the number of kits. A text that is not a whole
// number, or an unknown product, ends it without a message.
void TVendaEmAndamento::Inserir_Item_Venda(const std::string& Kit, double Qtde) {
  const auto kit = CodigoDoTexto(Kit);
  if (!kit) return;
  auto& estado = Estado();
  std::string cst, cfop;
  {
    TLeitura l(estado.banco,
               {"select produtos.codigo,prod6.cst_icms,prod6.cfop from produtos left join prod6 on "
                "prod6.codigo=produtos.codigo where produtos.codigo=:codigo",
                {{"codigo", std::int64_t{*kit}}}});
    if (l.q.Eof()) return;
    // The tax codes are those of the kit itself and are used for all of its components.
    cst = Texto(l.q, "cst_icms");
    cfop = Texto(l.q, "cfop");
  }
  std::vector<TComandoSQL> linhas;
  // Asked for once and then counted up in the loop, since the lines are only inserted after all of
  // them have been built.
  int n = Proximo_Item();
  {
    TLeitura l(
        estado.banco,
        {"select "
         "prod2.codigo_da_composicao,prod2.qtde,prod2.preco_venda,produtos.ref,produtos.barra,"
         "produtos.descricao,produtos.un,produtos.ncm from prod2 left join produtos on "
         "produtos.codigo=prod2.codigo_da_composicao where prod2.codigo=:codigo",
         {{"codigo", std::int64_t{*kit}}}});
    for (; !l.q.Eof(); l.q.Next(), ++n) {
      const double qtde = Numero(l.q, "qtde");
      const double preco = Numero(l.q, "preco_venda");
      // The component's line total as the kit register shows it (money).
      const double total = RoundABNT(qtde * preco, 2);
      // Rounding comes before multiplying by the number of kits: 3 units at 1.333 make 3.999,
      // shown as 4.00, so two kits cost 8.00 and not 7.998. There is no discount, so this is also
      // the gross total.
      const double total_liquido = RoundABNT(Qtde * total, 4);
      const std::string ncm = Texto(l.q, "ncm");
      const double tributo = RoundABNT(Aliquota_NCM(ncm), 3);
      linhas.push_back(
          {"insert into "
           "vendanfce(item_na_venda,codigo,barra,ref,descricao,un,qtde,valor_unitario,valor_liq_"
           "unitario,"
           "desconto_percentual,deconto_valor,total_liquido,total_bruto,ncm,tributo_percentual,"
           "tributo_valor,CSOSN_CST,"
           "CFOP,CST_PIS_COFINS) "
           "values(:item,:codigo,:barra,:ref,:descricao,:un,:qtde,:valor,:valor_liquido,0,0,:total,"
           ":total_bruto,"
           ":ncm,:tributo_percentual,:tributo_valor,:cst,:cfop,'07')",
           {{"item", std::int64_t{n}},
            {"codigo", std::int64_t{Inteiro(l.q, "codigo_da_composicao")}},
            {"barra", Texto(l.q, "barra")},
            {"ref", RemoveAcentos(Texto(l.q, "ref"))},
            {"descricao", RemoveAcentos(Texto(l.q, "descricao"))},
            {"un", RemoveAcentos(Texto(l.q, "un"))},
            {"qtde", RoundABNT(qtde * Qtde, 5)},
            {"valor", RoundABNT(preco, 4)},
            {"valor_liquido", RoundABNT(preco, 4)},
            {"total", total_liquido},
            {"total_bruto", total_liquido},
            {"ncm", ncm},
            {"tributo_percentual", tributo},
            {"tributo_valor", RoundABNT(total_liquido * tributo / 100, 2)},
            {"cst", cst},
            {"cfop", cfop}}});
    }
  }
  EmTransacaoLocal(Dados().dblocal, [&] {
    // All lines go in within one local transaction; a kit without components inserts nothing.
    for (const auto& linha : linhas) estado.local.Executar(linha);
  });
  Reabrir_Itens();
}

// Adds the federal, state and municipal rates of the NCM into one percentage. The sum is cached by
// NCM, zero included, so a later change in the cf table is not seen while the cached entry lasts.
double TVendaEmAndamento::Aliquota_NCM(const std::string& Ncm) {
  if (Ncm.empty()) return 0;
  auto& aliquotas = Estado().aliquotas;
  if (const auto achada = aliquotas.find(Ncm); achada != aliquotas.end()) return achada->second;
  TLeitura l(
      Estado().banco,
      {"select ibpt_aliq_fed,ibpt_aliq_est,ibpt_aliq_mun from cf where cf=:ncm", {{"ncm", Ncm}}});
  const double total =
      Numero(l.q, "ibpt_aliq_fed") + Numero(l.q, "ibpt_aliq_est") + Numero(l.q, "ibpt_aliq_mun");
  aliquotas[Ncm] = total;
  return total;
}

// Shows the item as the last look-up left it and changes nothing in it. The values are passed as
// formatted text, the quantity with three places and money with two.
void TVendaEmAndamento::Consultar_Preco_Item() {
  const auto& v = Venda_Produto;
  Dialogs().Show({.Form = "Tfrmconsultapreco",
                  .Texts = {"Consulta de preço"},
                  .Values = {{"codigo", std::to_string(v.codigo)},
                             {"barra", v.barra},
                             {"ref", v.ref},
                             {"descricao", v.descricao},
                             {"un", v.un},
                             {"qtde", FormataNumeroBR(v.qtde, 3)},
                             {"valor_unitario", FormataNumeroBR(v.valor_unitario, 2)},
                             {"valor_liq_unitario", FormataNumeroBR(v.valor_liq_unitario, 2)},
                             {"total_liquido", FormataNumeroBR(v.total_liquido, 2)}}});
}

// Tries the text as a barcode and then as a reference. On success tblprod stays on the product,
// where DaTabela can pick it up without another query.
bool TVendaEmAndamento::Localizar_Produto_Barra(const std::string& Codigo) {
  auto* produtos = Dados().Table("tblprod");
  if (produtos == nullptr) return false;
  produtos->Close();
  // A filter left by another screen could hide the product, so it is removed before searching.
  produtos->SetFiltered(false);
  produtos->SetIndexName("barra");
  produtos->Open();
  if (produtos->FindKey({platform::TVariant(Codigo)})) return true;
  // FindKey searches the current index, so switching the index is what switches the column. The
  // table keeps the last index used, and the next user has to set its own.
  produtos->SetIndexName("ref");
  return produtos->FindKey({platform::TVariant(Codigo)});
}

// The table is closed, cleared of filter and index and reopened even when the text is not a whole
// number; only then does the function answer false.
bool TVendaEmAndamento::Localizar_Produto(const std::string& Codigo) {
  const auto codigo = CodigoDoTexto(Codigo);
  auto* produtos = Dados().Table("tblprod");
  if (produtos == nullptr) return false;
  produtos->Close();
  produtos->SetFiltered(false);
  produtos->SetIndexName("");
  produtos->Open();
  return codigo && produtos->Locate("codigo", platform::TVariant(*codigo), 0);
}

bool TVendaEmAndamento::Cadastrar_Produto_Servico(const std::string& Barra) {
  // Answers false when no such service has been set, instead of calling an empty function.
  return Servicos.Cadastrar_Produto_Servico && Servicos.Cadastrar_Produto_Servico(Barra);
}

void TVendaEmAndamento::Excluir_Item_Venda(int Item_na_venda) {
  auto& estado = Estado();
  const TParametrosSQL item = {{"item", std::int64_t{Item_na_venda}}};
  // Everything hanging off the item goes with it, found by its number.
  EmTransacaoLocal(Dados().dblocal, [&] {
    // The dependent rows go first and the item's own row last, in one transaction. Nothing here
    // renumbers the items that remain, so the numbers their own rows are keyed by stay valid.
    estado.local.Executar({"delete from vendanfce2 where item=:item", item});
    estado.local.Executar({"delete from vendanfce3 where item_na_venda=:item", item});
    estado.local.Executar({"delete from vendanfce5 where item_na_venda=:item", item});
    estado.local.Executar({"delete from vendanfce where item_na_venda=:item", item});
  });
  Reabrir_Itens();
}

}  // namespace app
