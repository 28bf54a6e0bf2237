/*
 * Moves payment lines between the sale's record and the automation module's list, and fills a line
 * in from its payment form. A record is loaded into the list, grows there row by row and is read
 * back by Calcular_Pagamento, which takes the list as the truth for its rows. Completing a line
 * relies on the cursor of the shared `tblforma`: a look-up or a picker leaves it on the chosen
 * form and the fields are copied from there. A form's discount is written straight to `vendanfce`,
 * before the line itself reaches the list.
 */
#include "app/sale/payment/payment_lines.h"

#include <cstdint>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/payment/payment_pickers.h"
#include "app/sale/sale_in_progress.h"
#include "engine/client/components/rovida_table.h"
#include "platform/rounding.h"

namespace app {

namespace {

constexpr int kEventoTEF = 4;

// A field that is missing or null reads as an empty string here, and as zero in the two numeric
// readers below, so callers can't tell an absent value from an empty one.
std::string Texto(platform::TDataSet& t, const char* Campo) {
  auto* f = t.FindField(Campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

double Real(platform::TDataSet& t, const char* Campo) {
  auto* f = t.FindField(Campo);
  return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}

int Inteiro(platform::TDataSet& t, const char* Campo) {
  auto* f = t.FindField(Campo);
  if (f == nullptr || f->IsNull()) return 0;
  return static_cast<int>(f->AsFloat());
}

void PorTexto(platform::TDataSet& t, const char* Campo, const std::string& Valor) {
  if (auto* f = t.FindField(Campo)) f->SetAsString(Valor);
}
void PorReal(platform::TDataSet& t, const char* Campo, double Valor) {
  if (auto* f = t.FindField(Campo)) f->SetAsFloat(Valor);
}
void PorInteiro(platform::TDataSet& t, const char* Campo, int Valor) {
  if (auto* f = t.FindField(Campo)) f->SetAsInteger(Valor);
}

// Hands back the list open and empty. Each pass deletes the first row, so the loop ends when no
// row is left; it throws when the module is not up, since the callers need a real table.
rovida::TROVIDATable& Esvaziada() {
  auto* lista = Lista_Pagamentos();
  if (lista == nullptr) throw std::logic_error("the payment list is not up");
  if (lista->Active()) lista->Close();
  lista->Open();
  while (!lista->IsEmpty()) {
    lista->First();
    lista->Delete();
  }
  return *lista;
}

void AnexarLinha(rovida::TROVIDATable& Lista, const TPgto& p, bool Completa) {
  Lista.Append();
  PorTexto(Lista, "forma", p.forma);
  PorInteiro(Lista, "forma_nfe", p.forma_nfe);
  // A zero date means no due date: the field is left unset, and Calcular_Pagamento turns a null
  // back into 0.
  if (p.vencimento != 0)
    if (auto* f = Lista.FindField("vencimento")) f->SetAsDateTime(p.vencimento);
  PorReal(Lista, "valor", p.valor);
  PorInteiro(Lista, "evento", p.evento);
  PorInteiro(Lista, "tpIntegra", p.tpIntegra);
  PorTexto(Lista, "CNPJ", p.CNPJ);
  PorInteiro(Lista, "indPag", p.indPag);
  PorInteiro(Lista, "tBand", p.tBand);
  PorReal(Lista, "acrescimo_p", p.acrescimo_p);
  PorReal(Lista, "acrescimo_v", p.acrescimo_v);
  PorReal(Lista, "liquido", p.liquido);
  PorTexto(Lista, "NSU", p.nsu);
  PorTexto(Lista, "cAut", p.cAut);
  PorTexto(Lista, "e2e", p.e2e);
  // The row gets either the document and description or the network and product name, never both
  // pairs; `Completa` is true for a line added one at a time and false for a whole record being
  // loaded.
  if (Completa) {
    PorTexto(Lista, "documento", p.documento);
    PorTexto(Lista, "descricao", p.descricao);
  } else {
    PorTexto(Lista, "rede", p.rede);
    PorTexto(Lista, "nome_do_produto", p.nome_do_produto);
  }
  Lista.Post();
}

// Paid against net: change, balance or neither.
void Saldos(TPagamento& r, double Liquido, double Pago) {
  // At most one of the two ends above zero: net 100 with 120 paid gives change 20, with 70 paid a
  // balance of 30. The equality is exact, which is why Calcular_Pagamento rounds both sums first.
  if (Pago > Liquido) {
    r.saldo = 0;
    r.troco = Pago - Liquido;
  } else if (Pago == Liquido) {
    r.saldo = 0;
    r.troco = 0;
  } else {
    r.saldo = Liquido - Pago;
    r.troco = 0;
  }
}

// Reopened with an empty filter first, because a restriction left by an earlier picker would hide
// forms from Locate.
rovida::TROVIDATable& Formas(Tdm& Dados) {
  auto& formas = Componente(Dados, "tblforma");
  ReabreComFiltro(formas, "");
  return formas;
}

void Preencher(TPgto& r, rovida::TROVIDATable& formas, bool PorNome) {
  r.ok = true;
  r.forma = Texto(formas, "descricao");
  r.forma_nfe = Inteiro(formas, "forma_nfce");
  r.evento = Inteiro(formas, "evento");
  // A line completed by form name in mode 0 gets 1 for events 4, 5, 7 and 8; by the other routes
  // only event 4 gives 1, so event 5 yields 1 or 0 depending on the caller.
  if (PorNome)
    r.tpIntegra = r.evento == 4 || r.evento == 5 || r.evento == 7 || r.evento == 8 ? 1 : 0;
  else
    r.tpIntegra = r.evento == kEventoTEF ? 1 : 0;
  r.CNPJ = Texto(formas, "cnpj");
  r.indPag = r.evento == kEventoTEF ? 1 : 0;
  r.tBand = Inteiro(formas, "bandeira_cartao");
}

bool FormaAtual(rovida::TROVIDATable& formas) {
  return formas.Active() && !formas.IsEmpty() && !Texto(formas, "codigo").empty();
}

// The form's discount over every item of the sale in progress.
void Espalhar_Desconto(TContextoPagamento& C, rovida::TROVIDATable& formas, const TPgto& L,
                       TPgto& r) {
  const double P = Real(formas, "percentual_desconto_forma");
  if (!(P / 100 * L.valor_bruto > 0)) return;
  struct TItem {
    std::int64_t item;
    double p, unitario, qtde;
  };
  // The items are read completely and the query closed before the first update, so the loop never
  // walks a table it is changing.
  std::vector<TItem> itens;
  {
    TConsulta c(C.Dados.dblocal);
    auto& q =
        c.Abrir({"select item_na_venda,desconto_percentual,deconto_valor,valor_liq_unitario,"
                 "valor_unitario,qtde from vendanfce",
                 {}});
    for (q.First(); !q.Eof(); q.Next()) {
      const double atual = Real(q, "desconto_percentual");
      const double unitario = Real(q, "valor_unitario");
      double p = P;
      // An item already discounted takes the form's percentage on its net price, and both are
      // restated as one percentage of the unit price. Unit price 100, discount 10, net 90 and a
      // form at 5% give (10 + 4.5) * 100 / 100 = 14.5%, net 85.50.
      if (atual != 0 && unitario != 0)
        p = (Real(q, "deconto_valor") + Real(q, "valor_liq_unitario") * P / 100) * 100 / unitario;
      itens.push_back(
          {static_cast<std::int64_t>(Real(q, "item_na_venda")), p, unitario, Real(q, "qtde")});
    }
    q.Close();
  }
  TConsulta c(C.Dados.dblocal);
  for (const TItem& i : itens) {
    const double liquido = i.unitario - i.unitario * i.p / 100;
    c.Executar(
        {"update vendanfce set desconto_percentual=:p,deconto_valor=valor_unitario*:fator,"
         "valor_liq_unitario=:liquido,total_liquido=:total where item_na_venda=:item",
         {{"p", i.p},
          {"fator", i.p / 100},
          {"liquido", liquido},
          {"total", i.qtde * liquido},
          {"item", i.item}}});
  }
  if (C.Venda != nullptr) C.Venda->Atualizar_Totais_Venda(0);
  // The line's net becomes the amount the operator typed (`saida`), while the discount is measured
  // on the gross passed in: 200 at 5% records 10. The open screen's record gets the same discount
  // because its next calculation subtracts it from the net.
  r.liquido = L.saida;
  r.desconto = P / 100 * L.valor_bruto;
  if (C.Tela != nullptr) C.Tela->desconto = r.desconto;
}

}  // namespace

rovida::TROVIDATable* Lista_Pagamentos() {
  return dmbalc == nullptr ? nullptr : dmbalc->Tabela("tblpgto");
}

// Charges come from the record as given and are not summed from the lines here, unlike in
// Calcular_Pagamento.
TPagamento Carregar_Pagamentos(const TPagamento& Pagamento) {
  TPagamento r = Pagamento;
  r.pagamento = 0;
  auto& lista = Esvaziada();
  for (const TPgto& p : r.pagamentos) {
    r.pagamento += p.liquido;
    AnexarLinha(lista, p, false);
  }
  r.liquido = r.bruto + r.encargo - r.desconto;
  Saldos(r, r.liquido, r.pagamento);
  return r;
}

TPagamento Calcular_Pagamento(const TPagamento& Pagamento) {
  TPagamento r = Pagamento;
  auto* lista = Lista_Pagamentos();
  if (lista == nullptr) throw std::logic_error("the payment list is not up");
  if (!lista->Active()) lista->Open();
  std::vector<TPgto> linhas;
  r.pagamento = 0;
  r.encargo = 0;
  std::size_t i = 0;
  for (lista->First(); !lista->Eof(); lista->Next(), ++i) {
    // The earlier line at the same position supplies whatever is not read from the list, so the
    // rows must keep the order of `pagamentos`; a row beyond the old lines starts blank.
    TPgto p = i < Pagamento.pagamentos.size() ? Pagamento.pagamentos[i] : TPgto{};
    p.forma = Texto(*lista, "forma");
    p.forma_nfe = Inteiro(*lista, "forma_nfe");
    auto* venc = lista->FindField("vencimento");
    p.vencimento = venc == nullptr || venc->IsNull() ? 0 : venc->AsDateTime();
    p.valor = Real(*lista, "valor");
    p.acrescimo_p = Real(*lista, "acrescimo_p");
    p.acrescimo_v = Real(*lista, "acrescimo_v");
    p.liquido = Real(*lista, "liquido");
    p.evento = Inteiro(*lista, "evento");
    p.documento = Texto(*lista, "documento");
    p.descricao = Texto(*lista, "descricao");
    p.tpIntegra = Inteiro(*lista, "tpIntegra");
    p.CNPJ = Texto(*lista, "CNPJ");
    p.indPag = Inteiro(*lista, "indPag");
    p.tBand = Inteiro(*lista, "tBand");
    p.nsu = Texto(*lista, "NSU");
    p.e2e = Texto(*lista, "e2e");
    p.rede = Texto(*lista, "rede");
    p.nome_do_produto = Texto(*lista, "nome_do_produto");
    p.cAut = Texto(*lista, "cAut");
    r.pagamento += p.liquido;
    r.encargo += p.acrescimo_v;
    linhas.push_back(std::move(p));
  }
  r.pagamentos = std::move(linhas);
  r.liquido = r.bruto + r.encargo - r.desconto;
  // Sums of many lines differ from the net by float noise: both are
  // compared as the five-place money texts read back.
  const double liquido = platform::RoundABNT(r.liquido, 5);
  const double pago = platform::RoundABNT(r.pagamento, 5);
  Saldos(r, liquido, pago);
  return r;
}

void Incluir_Linha_Lista(const TPgto& Linha) {
  if (!Linha.ok) return;
  auto* lista = Lista_Pagamentos();
  if (lista == nullptr) throw std::logic_error("the payment list is not up");
  if (!lista->Active()) lista->Open();
  AnexarLinha(*lista, Linha, true);
}

// Works on a copy that stays not `ok` until Preencher succeeds. In mode 1 the discount is spread
// before Preencher runs, while the cursor stands on the form, as both read from it.
TPgto Adicionar_Pagamento(TContextoPagamento& C, const TPgto& L, int Modo) {
  TPgto r = L;
  r.ok = false;
  auto& formas = Formas(C.Dados);
  if (!L.forma.empty()) {
    if (!formas.Locate("descricao", platform::TVariant(L.forma), 0)) return r;
    if (Modo == 1) Espalhar_Desconto(C, formas, L, r);
    Preencher(r, formas, Modo == 0);
    return r;
  }
  if (Modo == 0) {
    TPickerFormaPagamento picker(C.Dados);
    picker.Executar();
  } else {
    TPickerFormas picker(C.Dados, {}, L.valor_bruto);
    picker.Executar();
  }
  if (!FormaAtual(formas)) return r;
  if (Modo == 1) Espalhar_Desconto(C, formas, L, r);
  Preencher(r, formas, false);
  return r;
}

TPgto Preencher_Pgto_Atalho(Tdm& Dados, const TPgto& L) {
  TPgto r = L;
  r.ok = false;
  // Details of an earlier form are wiped before the search, so a failed look-up can't return them;
  // a match overwrites the defaults.
  r.forma.clear();
  r.tpIntegra = 0;
  r.CNPJ.clear();
  r.indPag = 0;
  r.tBand = 9;
  if (L.atalho.empty()) return r;
  auto& formas = Formas(Dados);
  if (!formas.Locate("atalho", platform::TVariant(L.atalho), 0)) return r;
  Preencher(r, formas, false);
  return r;
}

std::string Selecionar_Forma_Pagamento(Tdm& Dados) {
  TPickerFormaPagamento picker(Dados);
  picker.Executar();
  auto& formas = picker.Tabela();
  // Read before the table is reopened below, which would lose the chosen row.
  std::string descricao = FormaAtual(formas) ? Texto(formas, "descricao") : std::string();
  ReabreComFiltro(formas, "");
  return descricao;
}

int Forma_NFCe_Descricao(Tdm& Dados, const std::string& Descricao) {
  const std::string v = TConsulta(Dados.dbdados)
                            .Texto({"select forma_nfce from formas where descricao=:descricao",
                                    {{"descricao", Descricao}}});
  return static_cast<int>(TextoParaValor(v));
}

int Evento_Forma_Descricao(Tdm& Dados, const std::string& Descricao) {
  const std::string v = TConsulta(Dados.dbdados)
                            .Texto({"select evento from formas where descricao=:descricao",
                                    {{"descricao", Descricao}}});
  return static_cast<int>(TextoParaValor(v));
}

std::string Descricao_Forma_Atalho(Tdm& Dados, const std::string& Atalho) {
  return TConsulta(Dados.dbdados)
      .Texto({"select descricao from formas where atalho=:atalho", {{"atalho", Atalho}}});
}

// The screen passes -1 for a null event and so gets the empty text.
std::string Descricao_Evento_Lista(int Evento) {
  switch (Evento) {
    case 0: return "Solvencia";
    case 1: return "A realizar (CR)";
    case 2: return "Convênio";
    case 3: return "Vale";
    case 4: return "TEF";
    case 5: return "Payer";
    case 6: return "Nenhum";
    default: return {};
  }
}

}  // namespace app
