// The payment screen's instalment plans: a plan's schedule into the payment
// list, the store-credit screen for a plan with a down payment.
#include <cmath>
#include <cstdint>

#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/screens.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/payment/credit_screen.h"
#include "app/sale/payment/instalment_plans.h"
#include "app/sale/payment/payment_screen.h"
#include "app/sale/record/store_credit.h"
#include "app/sale/sale_screen.h"
#include "engine/client/components/rovida_table.h"
#include "platform/date_time.h"

namespace app {

std::optional<TPlanoParcelamento> Plano_Parcelamento(Tdm& Dados, int Codigo) {
  TConsulta c(Dados.dbdados);
  auto& q =
      c.Abrir({"select * from desdobra where codigo=:codigo", {{"codigo", std::int64_t{Codigo}}}});
  if (q.Eof()) return std::nullopt;
  // An empty column has to stay apart from zero, so the integers come back as nullopt when null;
  // only the starting month falls back to 0, the current month.
  const auto inteiro = [&q](const char* Campo) -> std::optional<int> {
    auto* f = q.FindField(Campo);
    if (f == nullptr || f->IsNull()) return std::nullopt;
    return static_cast<int>(f->AsFloat());
  };
  TPlanoParcelamento p;
  p.codigo = Codigo;
  if (auto* f = q.FindField("descricao"); f != nullptr && !f->IsNull()) p.descricao = f->AsString();
  p.parcelas = inteiro("parcelas");
  p.periodo = inteiro("periodo");
  p.partida = inteiro("partida");
  p.forma = inteiro("forma");
  p.tipo = inteiro("tipo");
  p.vencimento_dia = inteiro("vencimento_dia");
  p.inicio_parcelamento_mes_atual = inteiro("inicio_parcelamento_mes_atual").value_or(0);
  if (auto* f = q.FindField("com_entrada"); f != nullptr && !f->IsNull())
    p.com_entrada = f->AsBoolean();
  if (auto* f = q.FindField("juro"); f != nullptr && !f->IsNull()) p.juro = f->AsFloat();
  q.Close();
  return p;
}

void Anexar_Parcelas(const std::vector<TParcelaPlano>& Parcelas, double Juro) {
  for (const TParcelaPlano& p : Parcelas) {
    TPgto l;
    l.ok = true;
    l.forma = p.forma;
    l.forma_nfe = p.forma_nfe;
    l.vencimento = p.venc;
    l.valor = p.valor;
    l.acrescimo_p = Juro;
    // The interest in money is the net less the principal, so a row of 100 with net 103 carries 3;
    // without interest it is 0.
    l.acrescimo_v = p.liquido - p.valor;
    l.liquido = p.liquido;
    l.evento = p.evento;
    Incluir_Linha_Lista(l);
  }
}

// Turns a plan into list rows and then refreshes the screen, also when the plan is refused as
// invalid. A schedule is worked out in full before Anexar_Parcelas runs, so an invalid plan adds
// no part of itself to the list.
void Tfrmpgto::Aplicar_Parcelamento(int Codigo, const std::string& Forma, double Valor) {
  TPrincipal& principal = FPrincipal.Principal;
  // The time of day is cut off because due dates count in whole days.
  const platform::TDateTime hoje = std::floor(platform::Now());
  try {
    const auto plano = Plano_Parcelamento(FDm, Codigo);
    if (plano && plano->tipo.value_or(0) != 0 && plano->com_entrada) {
      // The plan's due day is checked before the screen opens.
      Referencia_Crediario(*plano, hoje);
      Tfrmentrada entrada(FDm, *plano, Valor);
      entrada.FormActivate();
      MostrarModal(entrada);
    } else if (plano) {
      std::vector<TParcelaPlano> parcelas;
      // A null type counts as a plan by days; a monthly plan takes the form stored in the plan and
      // ignores `Forma`.
      if (plano->tipo.value_or(0) != 0) {
        auto primeiro = Primeiro_Vencimento_Mensal(*plano, hoje);
        if (!primeiro) primeiro = SelecionaData("Vencimento da 1º parcela", hoje, hoje);
        parcelas = Parcelas_Mensais(
            *plano, Descricao_Forma_Pagamento(FDm, plano->forma.value_or(0)), Valor, *primeiro);
      } else {
        parcelas = Parcelas_Em_Dias(*plano, Forma, Forma_NFCe_Descricao(FDm, Forma), Valor, hoje);
      }
      // Needs the schedule's due dates, so it can't run before the instalments are built.
      if (plano->juro > 0 && !principal.Desativar_Juros_no_Parcelamento)
        Aplicar_Juros(parcelas, plano->juro, Valor, hoje);
      Anexar_Parcelas(parcelas, plano->juro);
    }
  } catch (const EPlanoInvalido& e) {
    Bipe();
    Alerta(e.what(), 0);
  }
  // The waiver of the picker's box holds for this plan only.
  principal.Desativar_Juros_no_Parcelamento = false;
  Atualizar_Apos_Linha();
}

// The record is copied in and copied back whatever the outcome; after a cancel it returns with
// `ok` false.
void Mostrar_Tela_Pagamento(Tfrmprinc& Principal, TPagamento& Pagamento) {
  Tfrmpgto tela(Principal);
  tela.pagamentos = Pagamento;
  tela.FormActivate();
  // Activation may already have closed the screen, when the order's advances cover the sale, and
  // then it isn't shown.
  if (!tela.Fechado()) MostrarModal(tela);
  Pagamento = tela.pagamentos;
  LiberaMemoria();
}

}  // namespace app
