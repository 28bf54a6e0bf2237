/*
 * Turns a sale, an order or a kitchen order into one text ticket per production printer and prints
 * the lot. The three builders share one path: read the document, group its item rows by printer
 * code, drop the groups whose printer this workstation lacks, then compose the lines of each
 * ticket. The receipt printer's configuration is shared state: each ticket selects its own model
 * first, since widths and control tags are taken from it. Building and printing are separate
 * calls, joined by the returned list.
 */
#include "app/emission/receipts/production_tickets.h"

#include <cstdio>
#include <map>
#include <memory>

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/base/text_shaping.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/operation_log.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/receipt_printer.h"
#include "app/emission/printing/workstation_printer.h"
#include "app/emission/receipts/receipt_blocks.h"
#include "platform/date_time.h"
#include "platform/text_utils.h"

namespace app {

namespace {

// One ticket's group: the printer code and its items' rows, in the order
// of the codes.
using TGrupos = std::map<long long, std::vector<TLinhaRecibo>>;

// Rows without a printer, null or zero, are left out. Rows keep the query's order within their
// group, and a group is created only when a row goes into it, so none is empty. Printers 2, 1,
// null, 2 give group 1 with one row and group 2 with two.
TGrupos Agrupar(const std::vector<TLinhaRecibo>& itens) {
  TGrupos grupos;
  for (const auto& it : itens) {
    const long long impressora = it.Inteiro("impressora");
    if (!it.Nulo("impressora") && impressora != 0) grupos[impressora].push_back(it);
  }
  return grupos;
}

void RegistrarSemImpressora(long long codigo) {
  TLogOperacoes(AutomacaoDaImpressao().PastaTrabalho())
      .Gravar_log("Guia de produção não impressa: a impressora " + std::to_string(codigo) +
                  " não está cadastrada nesta estação");
}

// Only tab tickets carry the custom model; for the others it stays empty. The lines sit behind a
// shared_ptr, so copies of a ticket share one set of lines.
TGuia_Producao NovaGuia(const TImpressoraLocal& local, bool comanda) {
  TGuia_Producao g;
  g.codigo_impressora = local.codigo;
  g.modelo_custom = comanda ? local.modelo_custom : std::string();
  g.impressora = local.nome_da_impressora_local;
  g.modelo_impressora = local.tiipo_de_impressora;
  g.departamento = local.descricao;
  g.linhas = std::make_shared<std::vector<std::string>>();
  return g;
}

// Add-on lines of an item, each between `antes` and `depois`.
void LinhasComplementos(std::vector<std::string>& l, const std::string& tabela, long long numero,
                        long long item, const std::string& antes, const std::string& depois) {
  // A table name cannot be a bind parameter, so it is joined into the text; the callers pass fixed
  // names, and the values are bound.
  for (const auto& a :
       LinhasDados({"select * from " + tabela + " where numero = :numero and item = :item",
                    {{"numero", Inteiro64(numero)}, {"item", Inteiro64(item)}}}))
    l.push_back(antes + "   * - " + a.Texto("descricao") + depois);
}

// The ticket number of the printer among the pick-up tickets.
std::string NumeroTicket(const std::vector<TLinhaRecibo>& tickets, long long impressora) {
  // The first row of the printer wins. No row gives an empty text, which makes TicketRetirada
  // leave its line out.
  for (const auto& t : tickets)
    if (t.Inteiro("impressora") == impressora) return t.Texto("numero_ticket");
  return {};
}

// Lines 1 to 3 of sale and order tickets: title, department, type.
void CabecaVendaPedido(std::vector<std::string>& l, const TGuia_Producao& g,
                       const std::string& tipo, int W, int WE) {
  // Text between the expanded tags is centred in WE, the width in expanded characters, and the
  // rest in W.
  l.push_back(Tag_Ativa_Expandido() + Centraliza("GUIA DE PRODUCAO", WE) +
              Tag_Desativa_Expandido());
  l.push_back(Regua(W, '-'));
  l.push_back(Tag_Ativa_Expandido() + Centraliza(g.departamento, WE) + Tag_Desativa_Expandido());
  l.push_back(Regua(W, '-'));
  l.push_back(Centraliza(tipo, W));
  l.push_back(Regua(W, '-'));
}

void Operador(std::vector<std::string>& l, const TLogin& operador) {
  if (operador.Usuario_principal_codigo > 0)
    l.push_back("Operador...:" + std::to_string(operador.Usuario_principal_codigo) + " " +
                operador.Usuario_principal_Nome);
}

void TicketRetirada(std::vector<std::string>& l, const TGuia_Producao& g) {
  if (InteiroOuPadrao(ValorPath("TICKET_Tipo_Emissao")) == 1 && !g.ticket_numero.empty())
    l.push_back("Ticket Ret.:" + Tag_Ativa_Expandido() + g.ticket_numero +
                Tag_Desativa_Expandido());
}

// Closes sale and order tickets with a rule and the paper feed. The callers add the cut tag after
// it, so that the last lines have moved past the blade. Tab tickets do their own feed, because
// theirs depends on the custom model.
void Fim(std::vector<std::string>& l, int W, const std::string& vazia) {
  l.push_back(Regua(W, '-'));
  const int avanco = Linhas_Avanco();
  for (int i = 0; i < avanco; ++i) l.push_back(vazia);
}

std::string DataHora(platform::TDateTime quando) {
  const auto d = platform::DecodeDateTime(quando);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%02d/%02d/%04d %02d:%02d:%02d", d.day, d.month, d.year,
                d.hour, d.minute, d.second);
  return texto;
}

std::string Qtde(double q) { return FormataQtdeVariant(q); }

// The entries of the groups whose printers this workstation knows.
std::vector<std::pair<TGuia_Producao, const std::vector<TLinhaRecibo>*>> Entradas(
    const TGrupos& grupos, bool comanda) {
  // Each entry points at the rows inside `grupos` instead of copying them, so the map must outlive
  // the result. The callers hold it in a local variable that lasts through their loop; a temporary
  // map would leave the pointers dangling.
  std::vector<std::pair<TGuia_Producao, const std::vector<TLinhaRecibo>*>> r;
  for (const auto& [codigo, itens] : grupos) {
    const auto local = Localizar_Impressora_Local(codigo);
    if (!local) {
      // A group without a local printer is only logged; the other groups still get their tickets.
      RegistrarSemImpressora(codigo);
      continue;
    }
    r.emplace_back(NovaGuia(*local, comanda), &itens);
  }
  return r;
}

}  // namespace

// The text is trimmed before it is measured. In a field of 6, 2 gets five spaces before it, while
// 1234567 comes back whole and pushes the rest of the line to the right.
std::string QtdeCampo(const std::string& quantidade, int largura) {
  const std::string q = platform::Aparar(quantidade);
  return static_cast<int>(q.size()) >= largura ? q : AlinhaDireita(q, largura);
}

std::optional<TImpressoraLocal> Localizar_Impressora_Local(long long codigo) {
  const auto r = LinhasLocais(
      {"select * from impressoes where codigo = :codigo", {{"codigo", Inteiro64(codigo)}}});
  if (r.empty()) return std::nullopt;
  const TLinhaRecibo& i = r.front();
  // The values are matched to the struct's fields by position. All five are strings, so a swapped
  // pair would still compile and put the wrong text in a field.
  return TImpressoraLocal{i.Texto("codigo"), i.Texto("descricao"),
                          i.Texto("nome_da_impressora_local"), i.Texto("tiipo_de_impressora"),
                          i.Texto("modelo_custom")};
}

// Builds the tickets from the sale's header, the cupom1 items, the cupom3 add-ons and the cupom10
// pick-up numbers. A sale that is not found returns the empty list before any printer is
// configured.
TLista_Guia_Producao Montar_Guia_Producao_Venda(long long numero, const TLogin& operador) {
  TLista_Guia_Producao lista;
  const auto venda = LerVendaRecibo(numero);
  if (!venda) return lista;
  const auto ordem =
      LinhasDados({"select * from cupom5 where numero = :numero", {{"numero", Inteiro64(numero)}}});
  const std::string ordem_no_turno =
      ordem.empty() ? std::string() : ordem.front().Texto("ordem_no_turno");
  const auto tickets =
      LinhasDados({"select numero_ticket, impressora from cupom10 where numero = :numero",
                   {{"numero", Inteiro64(numero)}}});
  const TGrupos grupos = Agrupar(LinhasDados(
      {"select * from cupom1 where numero = :numero", {{"numero", Inteiro64(numero)}}}));
  const std::string tipo = Descricao_Tipo_Movimento(static_cast<int>(venda->tipo_de_venda), 0);
  int sequencia = 0;
  for (auto& [g, itens] : Entradas(grupos, false)) {
    // Counts only the tickets built: with printers 1, 2 and 4, where 2 is unknown here, 1 and 4
    // get sequence 1 and 2.
    ++sequencia;
    g.documento_nome = NomeDoComputador() + "-CUPOM-" + ZerosEsquerda(numero, 7) + "-" +
                       ZerosEsquerda(sequencia, 3);
    g.ticket_numero = NumeroTicket(tickets, InteiroOuPadrao(g.codigo_impressora));
    // Has to come before the widths and tags below, which follow the model now selected. A model
    // that is not a number falls back to the workstation's own.
    Configurar_Impressora_Cupom(InteiroOuPadrao(g.modelo_impressora, kModeloDaEstacao));
    const int W = Largura_Impressora();
    const int WE = Largura_Expandido();
    auto& l = *g.linhas;
    CabecaVendaPedido(l, g, tipo, W, WE);
    l.push_back("Cupom Nr...:" + std::to_string(numero) + " Dt/Hr.:" + venda->data + " " +
                venda->hora);
    Operador(l, operador);
    if (venda->nfce_numero > 0) l.push_back("NFCe Nr....:" + std::to_string(venda->nfce_numero));
    if (!ordem_no_turno.empty()) l.push_back("Ordem Nr...:" + ordem_no_turno);
    TicketRetirada(l, g);
    for (const auto& o : venda->obs)
      if (!o.empty()) l.push_back(o);
    l.push_back(Regua(W, '='));
    l.push_back(Tag_Ativa_Expandido() + Centraliza(tipo, WE) + Tag_Desativa_Expandido());
    l.push_back(Regua(W, '-'));
    for (const auto& it : *itens) {
      // The name is read from the product record, not from the sale's row. A product that is not
      // found leaves the name blank but still prints the quantity.
      const auto p = LinhasDados({"select descricao from produtos where codigo = :codigo",
                                  {{"codigo", Inteiro64(it.Inteiro("codigo"))}}});
      const std::string descricao = p.empty() ? std::string() : p.front().Texto("descricao");
      l.push_back(QtdeCampo(Qtde(it.Numero("qtde")), 6) + " x " + Tag_Ativa_Expandido() +
                  AlinhaEsquerda(descricao, 20) + Tag_Desativa_Expandido());
      LinhasComplementos(l, "cupom3", numero, it.Inteiro("item"), Tag_Ativa_Negrito(),
                         Tag_Desativa_Negrito());
    }
    Fim(l, W, "");
    l.push_back(Tag_Guilhotina());
    // Moving the ticket empties `g`, so this must stay the last step: `l` and the fields of `g`
    // are used up to here.
    lista.push_back(std::move(g));
  }
  return lista;
}

// Follows the same steps as the sale builder, over pre, pre1, pre3 and pre10. It differs in its
// header, which shows delivery date, customer and phone, and in its item lines: normal print and a
// quantity field of 9 instead of 6.
TLista_Guia_Producao Montar_Guia_Producao_Pedido(long long numero, const TLogin& operador) {
  TLista_Guia_Producao lista;
  const auto pre =
      LinhasDados({"select * from pre where numero = :numero", {{"numero", Inteiro64(numero)}}});
  if (pre.empty()) return lista;
  const TLinhaRecibo& p = pre.front();
  const auto cliente = LinhasDados({"select nome, fone from cliente where codigo = :codigo",
                                    {{"codigo", Inteiro64(p.Inteiro("codigo"))}}});
  const auto tickets =
      LinhasDados({"select numero_ticket, impressora from pre10 where numero = :numero",
                   {{"numero", Inteiro64(numero)}}});
  const TGrupos grupos = Agrupar(
      LinhasDados({"select * from pre1 where numero = :numero", {{"numero", Inteiro64(numero)}}}));
  // An order has no sale type of its own: its tickets say what it is.
  const std::string tipo = Descricao_Tipo_Movimento(11, 0);
  int sequencia = 0;
  for (auto& [g, itens] : Entradas(grupos, false)) {
    ++sequencia;
    g.documento_nome =
        NomeDoComputador() + "-PRE-" + ZerosEsquerda(numero, 7) + "-" + ZerosEsquerda(sequencia, 3);
    g.ticket_numero = NumeroTicket(tickets, InteiroOuPadrao(g.codigo_impressora));
    Configurar_Impressora_Cupom(InteiroOuPadrao(g.modelo_impressora, kModeloDaEstacao));
    const int W = Largura_Impressora();
    const int WE = Largura_Expandido();
    auto& l = *g.linhas;
    CabecaVendaPedido(l, g, tipo, W, WE);
    l.push_back("Pre codigo...:" + p.Texto("id1"));
    l.push_back("Dt/Hr........:" + p.Texto("data") + " " + p.Texto("hora"));
    l.push_back("Dt/Hr entrega:" + p.Texto("data_entrega") + " " + p.Texto("hora_entrega"));
    l.push_back("Cliente......:" + p.Texto("codigo") + " " +
                (cliente.empty() ? "" : cliente.front().Texto("nome")));
    l.push_back("Fone Cliente.:" +
                (cliente.empty() ? std::string() : cliente.front().Texto("fone")));
    Operador(l, operador);
    TicketRetirada(l, g);
    for (int i = 1; i <= 4; ++i) {
      const std::string o = p.Texto("obs" + std::to_string(i) + "_venda");
      if (!o.empty()) l.push_back(o);
    }
    l.push_back(Regua(W, '='));
    l.push_back(Regua(W, '-'));
    for (const auto& it : *itens) {
      const auto d = LinhasDados({"select descricao from produtos where codigo = :codigo",
                                  {{"codigo", Inteiro64(it.Inteiro("codigo"))}}});
      const std::string descricao = d.empty() ? std::string() : d.front().Texto("descricao");
      l.push_back(QtdeCampo(Qtde(it.Numero("qtde")), 9) + " x " + AlinhaEsquerda(descricao, 20));
      LinhasComplementos(l, "pre3", numero, it.Inteiro("item"), Tag_Ativa_Negrito(),
                         Tag_Desativa_Negrito());
    }
    Fim(l, W, "");
    l.push_back(Tag_Guilhotina());
    lista.push_back(std::move(g));
  }
  return lista;
}

// Builds the tickets of one kitchen order of a tab: `numero` is the tab's row in `pre`, `pedido`
// the order within it. It only reads the rows, so a second call gives the same tickets until
// `impresso` is set on them.
TLista_Guia_Producao Montar_Guia_Producao_Comanda(long long numero, long long pedido) {
  TLista_Guia_Producao lista;
  const auto pre =
      LinhasDados({"select * from pre where numero = :numero", {{"numero", Inteiro64(numero)}}});
  if (pre.empty()) return lista;
  const TLinhaRecibo& p = pre.front();
  std::vector<TLinhaRecibo> pendentes;
  for (auto& it :
       LinhasDados({"select * from pre1 where numero = :numero and pedido_numero = :pedido and "
                    "tipo_movimento = 2",
                    {{"numero", Inteiro64(numero)}, {"pedido", Inteiro64(pedido)}}}))
    if (!TextoParaBool(it.Texto("impresso"))) pendentes.push_back(std::move(it));
  const TGrupos grupos = Agrupar(pendentes);
  int sequencia = 0;
  for (auto& [g, itens] : Entradas(grupos, true)) {
    ++sequencia;
    g.documento_nome = NomeDoComputador() + "-PED-" + ZerosEsquerda(numero, 7) +
                       ZerosEsquerda(pedido, 3) + "-" + ZerosEsquerda(sequencia, 3);
    Configurar_Impressora_Cupom(InteiroOuPadrao(g.modelo_impressora, kModeloDaEstacao));
    // These refer into `g`, so they are valid only until it is moved into the list.
    const std::string& c = g.modelo_custom;
    const std::string& m = g.modelo_impressora;
    const int W = Largura_Impressora(c, m);
    const int WE = Largura_Expandido();
    auto& l = *g.linhas;
    l.push_back(Tag_Inicializar(c, m));
    l.push_back(Tag_Ativa_Expandido(c, m) + Centraliza(g.departamento, WE) +
                Tag_Desativa_Expandido(c, m));
    l.push_back(Regua(W, '-'));
    l.push_back("Ordem geral:" + std::to_string(numero));
    l.push_back("PEDIDO Nr..:" + std::to_string(pedido));
    if (!p.Texto("id1").empty()) l.push_back("Comanda ID.:" + p.Texto("id1"));
    if (!p.Texto("id2").empty()) l.push_back("Comanda Nr.:" + p.Texto("id2"));
    if (!p.Texto("id3").empty()) l.push_back("Mesa Nr....:" + p.Texto("id3"));
    // front() is valid because Agrupar creates no empty group. The first row supplies the time and
    // the waiter for the whole ticket, even if later rows differ.
    const TLinhaRecibo& primeiro = itens->front();
    const platform::TDateTime quando =
        primeiro.Nulo("data_hora_pedido") ? platform::Now() : primeiro.Numero("data_hora_pedido");
    l.push_back("Data/Hora :" + DataHora(quando));
    if (primeiro.Inteiro("vendedor") > 0) {
      const auto u = LinhasDados({"select nome from usuarios where codigo = :codigo",
                                  {{"codigo", Inteiro64(primeiro.Inteiro("vendedor"))}}});
      l.push_back("Garcom....:" + primeiro.Texto("vendedor") + " " +
                  (u.empty() ? "" : u.front().Texto("nome")));
    }
    l.push_back(Regua(W, '-'));
    for (const auto& it : *itens) {
      const std::string descricao = it.Nulo("descricao") ? " " : it.Texto("descricao");
      l.push_back(Tag_Ativa_Expandido(c, m) + QtdeCampo(Qtde(it.Numero("qtde")), 6) + " x " +
                  AlinhaEsquerda(descricao, 20) + Tag_Desativa_Expandido(c, m));
      // Add-ons are matched by item_no_movimento here, whereas order tickets use `item`. The bold
      // tags are left out.
      LinhasComplementos(l, "pre3", numero, it.Inteiro("item_no_movimento"), "", "");
    }
    l.push_back(Regua(W, '-'));
    // Feed and cut take the custom model, which Fim does not receive. The feed lines hold a space,
    // not an empty text as on the other tickets.
    const int avanco = Linhas_Avanco(c, m);
    for (int i = 0; i < avanco; ++i) l.push_back(" ");
    l.push_back(" " + Tag_Beep());
    l.push_back(Tag_Guilhotina(c, m));
    lista.push_back(std::move(g));
  }
  return lista;
}

bool Imprimir_Guias_Producao(const TLista_Guia_Producao& lista) {
  bool ok = true;
  // Imprimir_Linhas stands before `&& ok` so that it runs for every ticket with lines: once `ok`
  // is false, the reverse order would skip the remaining printers. An empty list returns true.
  for (const auto& g : lista)
    if (g.linhas && !g.linhas->empty()) ok = Imprimir_Linhas(*g.linhas, g.impressora, "") && ok;
  return ok;
}

}  // namespace app
