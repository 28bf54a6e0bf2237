#include "app/core/services/document_counters.h"

#include <cstdio>

#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/services/script_transaction.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_query.h"

namespace app {

const char* ColunaDoContador(TContador contador) {
  switch (contador) {
    case TContador::Movimento: return "movimento";
    case TContador::Cupom: return "CUPOM_Seq_Numero";
    case TContador::Ticket: return "TICKET_Seq_Numero";
    case TContador::Caixa: return "CAIXA_Seq_Numero";
    case TContador::CP: return "CP_Seq_Numero";
    case TContador::CodigoBarras: return "PRODUTOS_Seq_Codigo_Barras";
    case TContador::Compra: return "COMPRA_Seq_Numero";
    case TContador::Turno: return "TURNO_Seq_Numero";
    case TContador::Cliente: return "CLIENTES_Seq_Codigo";
    case TContador::LoteFicha: return "LOTE_FICHA_Seq_Numero";
    case TContador::Pre: return "PRE_Seq_Numero";
  }
  return "movimento";
}

int TContadores::Proximo(TContador contador) {
  const std::string coluna = ColunaDoContador(contador);
  rovida::TROVIDAQuery qrmov;
  qrmov.SetSessionName(dbdados_.SessionName());
  qrmov.SetDatabaseName(dbdados_.DatabaseName());
  int numero = 0;
  // Another workstation drawing in a tight loop can hold the directory's
  // transaction lock past one wait; a number is never refused for that, so
  // the draw is tried again a few times before the error goes up.
  for (int tentativa = 1;; ++tentativa) {
    try {
      Sortear(qrmov, coluna, numero);
      return numero;
    } catch (const rovida::EROVIDAEngineError& e) {
      if (e.ErrorCode() != rovida::ROVIDA_TRANSLOCK || tentativa >= kTentativasDeSorteio) throw;
    }
  }
}

void TContadores::Sortear(rovida::TROVIDAQuery& qrmov, const std::string& coluna, int& numero) {
  EmTransacao(dbdados_, [&] {
    qrmov.SetSQLText("update sistema set " + coluna + "=" + coluna + "+1;");
    qrmov.ExecSQL();
    qrmov.SetSQLText("select " + coluna + " from sistema;");
    qrmov.Open();
    const bool tem_linha = !qrmov.Eof();
    numero = tem_linha ? qrmov.FieldByName(coluna).AsInteger() : 0;
    qrmov.Close();
    if (!tem_linha) {
      // A shop whose `sistema` has no row yet: the row is made, or every
      // request would be handed the same 1.
      qrmov.SetSQLText("insert into sistema (" + coluna + ") values (1);");
      qrmov.ExecSQL();
      numero = 1;
    } else if (numero == 0) {
      qrmov.SetSQLText("update sistema set " + coluna + "=1;");
      qrmov.ExecSQL();
      numero = 1;
    }
  });
}

std::string CodigoBarrasInterno(int sequencia, platform::TDateTime agora) {
  const auto p = platform::DecodeDateTime(agora);
  char momento[32];
  std::snprintf(momento, sizeof momento, "%02d%02d%d", p.year % 100, p.day, p.millisecond);
  const std::string doze = "50" + ZerosEsquerda(std::stoll(momento), 5) + ZerosEsquerda(sequencia, 5);
  return doze + DigitoEAN13(doze);
}

}  // namespace app
