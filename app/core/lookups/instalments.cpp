/*
 * Splits an amount into instalments in two passes: the first sets numbers and due dates while
 * adding up the interest, the second gives every instalment the same rounded value. The rounding
 * difference is then settled, and only the finished list is written to the table.
 */
#include "app/core/lookups/instalments.h"

#include <cmath>
#include <vector>

#include "app/core/base/app_errors.h"
#include "app/core/base/text_shaping.h"
#include "engine/client/components/rovida_table.h"
#include "platform/rounding.h"

namespace app {

namespace {

double Centavos(double valor) { return platform::RoundABNT(valor, 2); }

}  // namespace

TListaParcelas GeraParcelas(const TPedidoParcelas& pedido, platform::TDateTime hoje,
                            rovida::TROVIDATable* tblparcelas) {
  if (pedido.quantidade < 1) throw EConvertError("Quantidade de parcelas inválida: " + std::to_string(pedido.quantidade));
  const int n = pedido.quantidade;
  const double base = Centavos(pedido.total / n);
  double juros = 0;
  TListaParcelas parcelas;
  for (int k = 1; k <= n; ++k) {
    const int dias = (k - 1) * pedido.intervalo + pedido.dias_primeira;
    // Interest runs on the rounded base: with a base of 100 at 3 percent a month, 30 days add 3
    // and 60 days add 6.
    juros += dias * (pedido.juros_mensal / 100 * base / 30);
    TParcelas p;
    p.numero_duplicata = ZerosEsquerda(k, 3);
    p.numero_nosso = ZerosEsquerda(pedido.documento, 5) + ZerosEsquerda(k, 2);
    // The floor drops the time of day, so due dates fall on whole days.
    p.vencimento_parcela = std::floor(hoje) + dias;
    p.forma_pgto = pedido.forma;
    parcelas.push_back(p);
  }
  const double media = Centavos(juros / n);
  const double geral = Centavos(pedido.total + juros);
  double soma = 0;
  for (auto& p : parcelas) {
    p.valor_parcela = Centavos(base + media);
    soma += p.valor_parcela;
  }
  // For 100 in three without interest, 3 x 33.33 gives 99.99, so the first becomes 33.34.
  if (Centavos(soma) != geral) parcelas.front().valor_parcela = Centavos(parcelas.front().valor_parcela + geral - soma);

  if (tblparcelas != nullptr) {
    if (!tblparcelas->Active()) tblparcelas->Open();
    // Old rows go first, as Append would otherwise add to them.
    tblparcelas->First();
    while (!tblparcelas->IsEmpty()) tblparcelas->Delete();
    for (const auto& p : parcelas) {
      tblparcelas->Append();
      tblparcelas->FieldByName("dup").SetAsString(p.numero_duplicata);
      tblparcelas->FieldByName("dup_banco").SetAsString(p.numero_nosso);
      tblparcelas->FieldByName("venc").SetAsDateTime(p.vencimento_parcela);
      tblparcelas->FieldByName("valor").SetAsFloat(p.valor_parcela);
      tblparcelas->FieldByName("forma").SetAsString(p.forma_pgto);
      tblparcelas->FieldByName("vlnominal").SetAsFloat(base);
      tblparcelas->Post();
    }
  }
  return parcelas;
}

}  // namespace app
