// Totals of the sale in progress: the sale total with the delivery and
// service fees, the fee line under the total, the sums the recording and
// the payment screen use, and the movement-type label.
#include <cstdint>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/main_form.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_state.h"
#include "platform/rounding.h"

namespace app {

namespace {

using platform::RoundABNT;

// These are positions in the text table of Descricao_Tipo_Movimento.
constexpr int kEntregaADomicilio = 3;
// Types 0 to 4 can take the service fee; from 5 on it is not added.
constexpr int kPrimeiroTipoSemTaxa = 5;
// The value of the evento column that marks a payment as convenio, both in vendanfce1 and in
// tblpgto.
constexpr int kEventoConvenio = 2;

std::string Dinheiro(double valor) { return Aparado(FormataValor(valor)); }

// What every sum counts of an item: quantity x net unit price, with its own
// 10 % fee when the item carries one, as the item grid shows it.
double LiquidoDoItem(const rovida::TROVIDAQuery& q) {
  // Worked example: 0.333 x 9.99 is 3.32667; with the item's fee it becomes 3.659337, which rounds
  // to 3.65934 and then to 3.659. A null quantity or price counts as 0.
  double valor = Numero(q, "qtde") * Numero(q, "valor_liq_unitario");
  auto* taxa = const_cast<rovida::TROVIDAQuery&>(q).FindField("taxa_servico");
  if (taxa != nullptr && !taxa->IsNull() && taxa->AsBoolean()) valor += valor / 10;
  return RoundABNT(RoundABNT(valor, 5), 3);
}

// Shared by the sums below, so they all use the same prepared query. None of them may be called
// from inside another's loop, since opening it again would close the outer read.
constexpr const char* kItens =
    "select qtde,valor_liq_unitario,taxa_servico,total_bruto from vendanfce";

}  // namespace

std::string Descricao_Tipo_Movimento(int Tipo, double Frete) {
  static const char* const kTextos[] = {"LOCAL",
                                        "INTERNET",
                                        "TELE ATENDIMENTO",
                                        "ENTREGA A DOMICÍLIO",
                                        "FORA DO ESTABELECIMENTO",
                                        "ORÇAMENTO DE VENDA",
                                        "PRÉ-VENDA",
                                        "COMANDA DE CONSUMO",
                                        "TRANSFERÊNCIA",
                                        "SAÍDA AVULSA DE ESTOQUE",
                                        "OUTRAS",
                                        "PEDIDO"};
  // The limit follows the twelve texts above; Escolher_Tipo_Movimento repeats it and must change
  // with it.
  if (Tipo < 0 || Tipo > 11) return {};
  std::string texto = kTextos[Tipo];
  // The freight is shown only for type 3 and only when above zero; callers that want the bare name
  // pass 0.
  if (Tipo == kEntregaADomicilio && Frete > 0) texto += "  - > R$ " + Dinheiro(Frete);
  return texto;
}

double TVendaEmAndamento::Atualizar_Totais_Venda(int Onde) {
  // Runs before the items are read, so that whatever it changes in them is already in the sum.
  Recalcular_Promocoes_Atacado();
  const auto& config = Config();
  // The freight enters before the fee is worked out, so it is part of the fee's base: items of 100
  // and freight of 10 on type 3 give a fee of 11 and a total of 121.
  double valor = Principal.Terminal_Tipo_de_Movimento == kEntregaADomicilio ? Terminal_Vl_Frete : 0;
  {
    TLeitura l(Estado().local, {kItens, {}});
    for (; !l.q.Eof(); l.q.Next()) valor += LiquidoDoItem(l.q);
  }
  // Onde 1 writes the fee on the touch line and any other value on the ordinary one. The ordinary
  // line is cleared in both cases, the touch line only for 1, so a stale fee does not stay on the
  // line being written.
  std::string& linha = Onde == 1 ? Linha.lbtaxa_servicos_touch : Linha.lbtaxa_servicos;
  Linha.lbtaxa_servicos.clear();
  if (Onde == 1) Linha.lbtaxa_servicos_touch.clear();
  if (Principal.Terminal_Taxa_de_Servicos &&
      Principal.Terminal_Tipo_de_Movimento < kPrimeiroTipoSemTaxa) {
    const double taxa = valor / 10;
    // The setting chooses only the wording. A value outside 0 to 3 shows no line, yet the fee is
    // still added below.
    switch (config.tipo_taxa_servico) {
      case 0:
      case 2: linha = "(+)Taxa de serviços -> R$ " + Dinheiro(taxa); break;
      case 1:
      case 3:
        linha = "(+)" + config.ref_taxa_servico + " " + config.descricao_taxa_servico + " -> R$ " +
                Dinheiro(taxa);
        break;
      default: break;
    }
    valor += taxa;
  }
  return valor;
}

// Besides the total shown, this refreshes the fee line, because Atualizar_Totais_Venda writes it
// on the way.
void TVendaEmAndamento::Atualizar_Total_Tela() {
  Linha.edttotal.texto = Dinheiro(Atualizar_Totais_Venda(0));
}

// Unlike the total above, this takes 10 % of the items alone, without freight and without looking
// at whether the fee is switched on. Items adding up to 45.678 give 4.57.
double TVendaEmAndamento::Valor_Taxa_Servico() {
  double soma = 0;
  TLeitura l(Estado().local, {kItens, {}});
  for (; !l.q.Eof(); l.q.Next()) soma += RoundABNT(LiquidoDoItem(l.q), 3);
  return RoundABNT(soma / 10, 2);
}

double TVendaEmAndamento::Total_Bruto_Venda() {
  double soma = 0;
  TLeitura l(Estado().local, {kItens, {}});
  for (; !l.q.Eof(); l.q.Next()) soma += RoundABNT(Numero(l.q, "total_bruto"), 3);
  return soma;
}

// The discount of an item is its rounded gross less the net from LiquidoDoItem, which includes the
// item's own fee: gross 20 and net 18 add 2. Each difference is rounded before it is summed.
double TVendaEmAndamento::Total_Descontos_Venda() {
  double soma = 0;
  TLeitura l(Estado().local, {kItens, {}});
  for (; !l.q.Eof(); l.q.Next())
    soma += RoundABNT(RoundABNT(Numero(l.q, "total_bruto"), 3) - LiquidoDoItem(l.q), 3);
  return soma;
}

std::string TVendaEmAndamento::Total_Quantidade_Venda() {
  TLeitura l(Estado().local, {"select sum(qtde) qtde from vendanfce", {}});
  // A sum over an empty table still returns one row, holding null, hence the test for null as well
  // as for the end.
  auto* campo = l.q.Eof() ? nullptr : l.q.FindField("qtde");
  if (campo == nullptr || campo->IsNull()) return "0.00";
  return Dinheiro(campo->AsFloat());
}

double TVendaEmAndamento::Total_Pagamentos_Venda() {
  TLeitura l(Estado().local, {"select sum(valor_pgto_nfe) total from vendanfce1", {}});
  // With no payments the sum is null and Numero turns it into 0.
  return Numero(l.q, "total");
}

double TVendaEmAndamento::Total_Acrescimos_Pagamentos() {
  TLeitura l(Estado().local, {"select sum(acrescimo_v) total from vendanfce1", {}});
  return Numero(l.q, "total");
}

bool TVendaEmAndamento::Venda_Tem_Convenio() {
  // One matching row is enough, so only its presence is tested and no column is read.
  TLeitura l(Estado().local, {"select evento from vendanfce1 where evento=:evento",
                              {{"evento", std::int64_t{kEventoConvenio}}}});
  return !l.q.Eof();
}

// Looks at the payment table of the data module, not at the sale's own vendanfce1 as the method
// above does. It opens the table when closed, leaves it open and moves its cursor: to the row
// found, or to the end.
bool TVendaEmAndamento::Pagamentos_Tem_Convenio() {
  auto* pagamentos = dmbalc == nullptr ? nullptr : dmbalc->Tabela("tblpgto");
  if (pagamentos == nullptr) return false;
  if (!pagamentos->Active()) pagamentos->Open();
  for (pagamentos->First(); !pagamentos->Eof(); pagamentos->Next()) {
    auto* evento = pagamentos->FindField("evento");
    if (evento != nullptr && !evento->IsNull() && evento->AsInteger() == kEventoConvenio)
      return true;
  }
  return false;
}

void TVendaEmAndamento::Atualizar_Tipo_Venda() {
  Principal.lbtipo_de_venda =
      Descricao_Tipo_Movimento(Principal.Terminal_Tipo_de_Movimento, Terminal_Vl_Frete);
}

void TVendaEmAndamento::Escolher_Tipo_Movimento() {
  TDialogRequest pedido{.Form = "Tfrmtipomovimento", .Texts = {"Tipo de movimento"}};
  // Items are added in type order, so the index chosen in the dialog is the type itself.
  for (int tipo = 0; tipo <= 11; ++tipo) pedido.Items.push_back(Descricao_Tipo_Movimento(tipo, 0));
  const auto resposta = Dialogs().Show(pedido);
  // A cancelled dialog or an index out of range keeps the current type; the label is rewritten
  // either way.
  if (resposta.Confirmed && resposta.Index >= 0 && resposta.Index <= 11)
    Principal.Terminal_Tipo_de_Movimento = resposta.Index;
  Atualizar_Tipo_Venda();
}

void TVendaEmAndamento::Alternar_Taxa_Servico() {
  Principal.Terminal_Taxa_de_Servicos = !Principal.Terminal_Taxa_de_Servicos;
  // The fee is part of the total, so switching it needs a new calculation and not just a new
  // label.
  Atualizar_Total_Tela();
}

}  // namespace app
