/*
 * Turns one recorded sale into tagged lines and passes them to the receipt printer. Each print
 * operation reads the sale by its number, stops with false when there is none, takes the printer
 * settings and hands both to its builder, then gives the lines to Imprimir_Com_Cabecalho. The
 * builders receive the sale already read and append to a single list, so the order of the calls is
 * the order on paper.
 */
#include "app/emission/receipts/sale_slips.h"

#include <algorithm>

#include "app/core/base/text_shaping.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/receipt_printer.h"
#include "platform/rounding.h"

namespace app {

namespace {

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): "é" is C3 A9 and only
// C3 counts. With byte lengths, accented descriptions would wrap too early.
int ContarCaracteres(const std::string& texto) {
  int n = 0;
  for (const unsigned char c : texto)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// `n` characters from character `inicio` (0-based) on, padded with blanks.
std::string Trecho(const std::string& texto, int inicio, int n) {
  // Takes the tail that begins at `inicio`, then fits it to `n`. For 50 characters, start 20 and
  // width 20, the tail has 30 and its first 20 remain. The max keeps a start past the end from
  // asking for a negative length.
  return AlinhaEsquerda(CopiaDireita(texto, std::max(0, ContarCaracteres(texto) - inicio)), n);
}

}  // namespace

std::string QtdeInteira(double qtde, int largura) {
  const std::string q = ValorAparado(platform::RoundABNT(qtde, 2));
  // A text that already fills the width skips the alignment, which could shorten it.
  return ContarCaracteres(q) >= largura ? q : AlinhaEsquerda(q, largura);
}

TLinhas Montar_Romaneio_Entrega(const TVendaRecibo& v, const TImpressoraRecibo& p,
                                const TLogin& operador) {
  const TLinhas entrega = BlocoEnderecoEntrega(v, p);
  TLinhas l;
  l.push_back(Tag_Inicializar());
  l.push_back(p.e + Centraliza("ROMANEIO DE ENTREGA", p.E) + p.fe);
  l.push_back(Regua(p.N, '='));
  BlocoNumeroVenda(l, v, p);
  BlocoOperador(l, operador);
  BlocoCliente(l, v, p);
  l.push_back(Regua(p.N, '='));
  BlocoTipoVenda(l, v, p);
  for (const auto& it : v.itens) {
    const std::string t = QtdeInteira(it.qtde, 5) + " x " + it.descricao;
    const int tamanho = ContarCaracteres(t);
    // The first piece is printed for every item, the second and third only when there is text for
    // them. With p.E at 24, a text of 60 characters is cut at 0, 24 and 48; three pieces are the
    // limit.
    l.push_back(p.e + Trecho(t, 0, p.E) + p.fe);
    if (tamanho > p.E) l.push_back(p.e + Trecho(t, p.E, p.E) + p.fe);
    if (tamanho > 2 * p.E) l.push_back(p.e + Trecho(t, 2 * p.E, p.E) + p.fe);
    BlocoComplementos(l, it, p);
  }
  l.push_back(Regua(p.N, '-'));
  for (const auto& o : v.obs)
    if (!o.empty()) l.push_back(o);
  l.insert(l.end(), entrega.begin(), entrega.end());
  if (FlagPath("ROMANEIO_Imprimir_Totais")) {
    // The two lines labelled Total differ: this one carries the products alone, the last one the
    // total of the sale.
    l.push_back(AlinhaDireita(" Total         -> " + TextoValor(v.produtos), p.N));
    l.push_back(AlinhaDireita(" Tx.Entrega R$ -> " + TextoValor(v.vl_frete), p.N));
    l.push_back(AlinhaDireita(" Total         -> " + TextoValor(v.total), p.N));
  }
  return l;
}

bool Imprimir_Romaneio_Entrega(long long numero, const TLogin& operador) {
  const auto venda = LerVendaRecibo(numero);
  if (!venda) return false;
  const TImpressoraRecibo p = TImpressoraRecibo::Configurar();
  return Imprimir_Com_Cabecalho(Montar_Romaneio_Entrega(*venda, p, operador), false);
}

TLinhas Montar_Cancelamento_Venda(const TVendaRecibo& v, const TImpressoraRecibo& p) {
  TLinhas l;
  const int largura = Largura_Impressora();
  l.push_back(p.e + Centraliza("* * * > C A N C E L A M E N T O  < * * *", p.LarguraExpandido) +
              p.fe);
  l.push_back(Regua(largura, '='));
  l.push_back("Nro.......:" + ZerosEsquerda(v.numero, 6));
  l.push_back("Emitido em:" + v.data + "    Hora " + v.hora);
  l.push_back("Cliente...:" + v.codigo + " " + v.nome);
  // The number and complement appear only along with an address, and the state only along with a
  // city.
  if (!v.endereco.empty()) l.push_back(v.endereco + " " + v.nro + " " + v.complemento);
  if (!v.bairro.empty()) l.push_back(v.bairro);
  if (!v.cidade.empty()) l.push_back(v.cidade + " " + v.uf);
  if (!v.telefone.empty()) l.push_back(v.telefone);
  if (!v.cnpj.empty()) l.push_back("CNPJ / CPF " + v.cnpj);
  if (!v.ie.empty()) l.push_back("Insc.Estadual / RG " + v.ie);
  l.push_back(Regua(largura, '='));
  l.push_back(" Total           ---> " + TextoValor(v.produtos));
  if (v.desconto > 0) l.push_back(" Desconto        ---> " + TextoValor(v.desconto));
  if (v.encargos > 0) l.push_back(" Encargos        ---> " + TextoValor(v.encargos));
  if (v.arredondamento > 0) l.push_back(" Arredondamento  ---> " + TextoValor(v.arredondamento));
  // The net value is printed when there is a discount or when the total exceeds the products.
  // Products of 100 and a total of 110 print it; 100 and 100 without a discount do not, as it
  // would repeat the first figure.
  if (v.desconto > 0 || v.produtos < v.total)
    l.push_back(" Valor liquido   ---> " + TextoValor(v.total));
  return l;
}

bool Imprimir_Cancelamento_Venda(long long numero) {
  const auto venda = LerVendaRecibo(numero);
  if (!venda) return false;
  const TImpressoraRecibo p = TImpressoraRecibo::Configurar();
  return Imprimir_Com_Cabecalho(Montar_Cancelamento_Venda(*venda, p), true);
}

TLinhas Montar_Carne(const TVendaRecibo& v, const TImpressoraRecibo& p) {
  TLinhas l;
  l.push_back("Nro..:" + ZerosEsquerda(v.numero, 9));
  BlocoCliente(l, v, p);
  l.push_back(Regua(p.N, '='));
  BlocoTipoVenda(l, v, p);
  l.push_back(p.e + Centraliza("CARNE DE PAGAMENTO", p.LarguraExpandido) + p.fe);
  l.push_back(Regua(p.N, '='));
  bool parcelas = false;
  for (const auto& pg : v.pagamentos) {
    // Only payments of event 1 are instalments; the others leave no trace in the booklet.
    if (pg.evento != 1) continue;
    parcelas = true;
    l.push_back("Vencimento          " + pg.venc);
    l.push_back("Valor da parcela R$ " + TextoValor(pg.liquido));
    l.push_back(Tag_Codigo_Barras(pg.dup));
    l.push_back(p.e + pg.dup + p.fe);
    l.push_back(Regua(p.N, '-'));
  }
  // The headings are already in the list here, so they are dropped to let an empty result mean "no
  // instalments", which Imprimir_Carne tests before it goes to the printer.
  if (!parcelas) l.clear();
  return l;
}

bool Imprimir_Carne(long long numero) {
  const auto venda = LerVendaRecibo(numero);
  if (!venda) return false;
  const TImpressoraRecibo p = TImpressoraRecibo::Configurar();
  const TLinhas l = Montar_Carne(*venda, p);
  if (l.empty()) return true;
  return Imprimir_Com_Cabecalho(l, true);
}

}  // namespace app
