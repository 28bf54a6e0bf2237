/*
 * Composes the receipt of a quote or an order from its `pre` record and prints as many copies as
 * the operator agrees to. Both kinds run through one builder and one printing loop, told apart by
 * the type; an order adds phone, delivery date, address and fee. The lines are built once and
 * reused for each copy, and a record that is not found yields no lines, no question and a count of
 * zero.
 */
#include "app/emission/receipts/quote_receipts.h"

#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/receipt_printer.h"
#include "platform/rounding.h"

namespace app {

namespace {

// Writes each item in one line when economical, else in two, followed by its add-ons. `Q`, the
// width of the quantity, matters only to the one-line form, which shows net prices; the two-line
// form shows gross ones.
void Itens(TLinhas& l, long long numero, int W, bool economico, int Q) {
  for (const auto& it : LinhasDados(
           {"select * from pre1 where numero = :numero", {{"numero", Inteiro64(numero)}}})) {
    const double q = platform::RoundABNT(it.Numero("qtde"), 3);
    const double u = platform::RoundABNT(it.Numero("valor_bruto_unitario"), 3);
    // The total is rounded from the unrounded price and quantity, not from `u` and `q`: 3 at
    // 0.3333 gives 1.000, while 3 times the rounded 0.333 would give 0.999.
    const double t = platform::RoundABNT(it.Numero("valor_bruto_unitario") * it.Numero("qtde"), 3);
    const std::string descricao = it.Texto("descricao");
    if (economico) {
      l.push_back(AlinhaDireita(QtdeAparada(q), Q) + " x " + AlinhaEsquerda(descricao, W - 26) +
                  " " + AlinhaDireita(ValorAparado(it.Numero("valor_liquido_unitario")), 7) + " " +
                  AlinhaDireita(ValorAparado(it.Numero("valor_liquido_total")), 8));
    } else {
      l.push_back(AlinhaEsquerda(QtdeAparada(q) + " x " + descricao, W));
      l.push_back(AlinhaDireita(" R$ " + TextoValor(u) + " =>" + TextoValor(t), W - 2));
    }
    const auto adicionais =
        LinhasDados({"select * from pre3 where numero = :numero and item = :item",
                     {{"numero", Inteiro64(numero)}, {"item", Inteiro64(it.Inteiro("item"))}}});
    if (adicionais.empty()) continue;
    l.push_back(std::string(40, '-'));
    // An add-on without a price gets a wider name field. The fields add up to 5 + 27 + 1 + 6 = 39
    // or 5 + 33 = 38 columns, within the 40 dashes.
    for (const auto& a : adicionais) {
      if (a.Numero("valor") > 0)
        l.push_back("   - " + AlinhaEsquerda(a.Texto("descricao"), 27) + " " +
                    AlinhaEsquerda(ValorAparado(a.Numero("valor")), 6));
      else
        l.push_back("   - " + AlinhaEsquerda(a.Texto("descricao"), 33));
    }
    l.push_back(std::string(40, '-'));
  }
}

void BlocoEntregaPedido(TLinhas& l, const std::optional<TLinhaRecibo>& e, int W) {
  if (!e) return;
  // A positive fee or one filled column is enough for the block; a row with all of them empty
  // prints nothing, not even the heading. The fee itself is printed among the totals.
  bool algum = e->Numero("entrega_taxa_entrega") > 0;
  for (const char* c : {"entrega_endereco", "entrega_nro", "entrega_bairro", "entrega_cidade",
                        "entrega_uf", "entrega_cep", "entrega_complemento", "entrega_referencia"})
    algum = algum || !e->Texto(c).empty();
  if (!algum) return;
  const std::string ae = Tag_Ativa_Expandido(), de = Tag_Desativa_Expandido();
  l.push_back(Regua(W, '='));
  l.push_back(ae + "ENDERECO DE ENTREGA" + de);
  l.push_back(Regua(W, '='));
  l.push_back(Espacos(W));
  const auto linha = [&](const std::string& rotulo, const char* coluna) {
    if (!e->Texto(coluna).empty()) l.push_back(ae + rotulo + e->Texto(coluna) + de);
  };
  linha("", "entrega_endereco");
  linha("Numero ", "entrega_nro");
  linha("Complemento ", "entrega_complemento");
  linha("Bairro :", "entrega_bairro");
  // City and state share a line, so a state without a city is not printed.
  if (!e->Texto("entrega_cidade").empty()) {
    std::string cidade = "Cidade :" + e->Texto("entrega_cidade");
    if (!e->Texto("entrega_uf").empty()) cidade += " " + e->Texto("entrega_uf");
    l.push_back(ae + cidade + de);
  }
  linha("Referencia :", "entrega_referencia");
  l.push_back(Regua(W, '-'));
}

int ImprimirVias(long long numero, TTipoPre tipo) {
  const TLinhas linhas = Montar_Recibo_Pre(numero, tipo);
  if (linhas.empty()) return 0;
  const bool orcamento = tipo == TTipoPre::Orcamento;
  const std::string documento = orcamento ? "orçamento" : "pedido/encomenda";
  std::string pergunta = "Deseja imprimir o " + documento + " ?!";
  int via = 1;
  int impressas = 0;
  // Asks before each copy and stops at the first refusal. `via` counts attempts and `impressas`
  // the successful prints: if the first of two copies fails, the next question offers copy 3, and
  // refusing it returns 1.
  while (Alerta(pergunta, 1)) {
    if (Imprimir_Com_Cabecalho(linhas, true)) ++impressas;
    ++via;
    pergunta = "Imprimir a " + std::to_string(via) + "º via do " + documento + " ?!";
  }
  return impressas;
}

}  // namespace

TLinhas Montar_Recibo_Pre(long long numero, TTipoPre tipo) {
  TLinhas l;
  const auto pre =
      LinhasDados({"select * from pre where numero = :numero", {{"numero", Inteiro64(numero)}}});
  if (pre.empty()) return l;
  const TLinhaRecibo& p = pre.front();
  const bool pedido = tipo == TTipoPre::Pedido;
  // The width and the tags below depend on the selected model, so this comes first.
  Configurar_Impressora_Cupom(kModeloDaEstacao);
  const int W = Largura_Impressora();
  const std::string ae = Tag_Ativa_Expandido(), de = Tag_Desativa_Expandido();
  // Stays empty for a quote, and for an order without a pre8 row; the fee is then zero and the
  // address block is left out.
  std::optional<TLinhaRecibo> entrega;
  if (pedido) {
    const auto e =
        LinhasDados({"select * from pre8 where numero = :numero", {{"numero", Inteiro64(numero)}}});
    if (!e.empty()) entrega = e.front();
  }
  const std::string data = p.Texto("data") + "    Hora " + p.Texto("hora");
  if (pedido) {
    const auto cliente = LinhasDados({"select fone from cliente where codigo = :codigo",
                                      {{"codigo", Inteiro64(p.Inteiro("codigo"))}}});
    l.push_back("Nro..........:" + ZerosEsquerda(numero, 6));
    l.push_back("Emitido em...:" + data);
    l.push_back("Cliente......:" + p.Texto("codigo") + " " + p.Texto("nome"));
    l.push_back("Fone Cliente.:" +
                (cliente.empty() ? std::string() : cliente.front().Texto("fone")));
    l.push_back("Dt/Hr entrega:" + p.Texto("data_entrega") + " " + p.Texto("hora_entrega"));
  } else {
    l.push_back("Nro.......:" + ZerosEsquerda(numero, 6));
    l.push_back("Emitido em:" + data);
    l.push_back("Cliente...:" + p.Texto("codigo") + " " + p.Texto("nome"));
  }
  if (!p.Texto("id2").empty()) l.push_back("Identificacao = " + p.Texto("id2"));
  l.push_back(Regua(W, '='));
  l.push_back(ae +
              Centraliza(pedido ? "PEDIDO/ENCOMENDA " : "ORCAMENTO DE VENDA", Largura_Expandido()) +
              de);
  l.push_back(Regua(W, '='));
  Itens(l, numero, W, FlagPath("Nao_Fiscal_Modo_economico"), pedido ? 9 : 7);

  // The totals are those stored with the record, not sums of the items listed above.
  const double produtos = p.Numero("produtos"), descontos = p.Numero("descontos"),
               encargos = p.Numero("encargos"), liquido = p.Numero("liquido");
  const double taxa = entrega ? entrega->Numero("entrega_taxa_entrega") : 0;
  const auto direita = [&](const std::string& t) { l.push_back(AlinhaDireita(t, W)); };
  l.push_back(Regua(W, '-'));
  if (pedido) {
    direita(" Total de Produtos ---> " + TextoValor(produtos));
    if (taxa > 0) direita(" Taxa de Entrega   ---> " + TextoValor(taxa));
    if (descontos > 0) direita(" Desconto          ---> " + TextoValor(descontos));
    if (encargos > 0) direita(" Encargos          ---> " + TextoValor(encargos));
    // An order shows its net value whenever it differs from the products, up or down: 100.00 with
    // charges of 5.00 and a net of 105.00 gets the line.
    if (descontos > 0 || liquido != produtos)
      direita(" Valor liquido     ---> " + TextoValor(liquido));
  } else {
    direita(" Total           ---> " + TextoValor(produtos));
    if (descontos > 0) direita(" Desconto        ---> " + TextoValor(descontos));
    if (encargos > 0) direita(" Encargos        ---> " + TextoValor(encargos));
    if (descontos > 0 || liquido < produtos)
      direita(" Valor liquido   ---> " + TextoValor(liquido));
  }
  l.push_back(Regua(W, '-'));
  for (int i = 1; i <= 4; ++i) {
    const std::string o = p.Texto("obs" + std::to_string(i) + "_venda");
    if (!o.empty()) l.push_back(o);
  }
  l.push_back(Regua(W, '-'));
  if (pedido) BlocoEntregaPedido(l, entrega, W);
  l.push_back(Tag_Codigo_Barras(p.Texto("id1")));
  l.push_back(ae + p.Texto("id1") + de);
  // The footer lines are named for quotes but are printed on orders too.
  const auto config = LinhasDados({"select orcamento_linha1, orcamento_linha2 from confignf", {}});
  if (!config.empty()) {
    if (!config.front().Texto("orcamento_linha1").empty())
      l.push_back(config.front().Texto("orcamento_linha1"));
    if (!config.front().Texto("orcamento_linha2").empty())
      l.push_back(config.front().Texto("orcamento_linha2"));
  }
  return l;
}

int Imprimir_Orcamento(long long numero) { return ImprimirVias(numero, TTipoPre::Orcamento); }
int Imprimir_Pedido(long long numero) { return ImprimirVias(numero, TTipoPre::Pedido); }

}  // namespace app
