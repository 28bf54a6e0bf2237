// The shift summary ("R E S U M O   D E   T E R M I N A L") on A4: the
// shift row of `pdv`, its cash movements of `pdv1` and three memos (by
// payment form, by operation, by operation and form), previewed through
// the report engine the program registered, or exported as PDF.
#pragma once

#include "app/emission/receipts/receipt_blocks.h"
#include "fiscal/print/base/band_report.h"

namespace app {

struct TMemosResumoTurno {
  TLinhas formas, operacoes, resumo_formas_operacoes;
};
TMemosResumoTurno Memos_Resumo_Turno(long long turno);

// EBalcException when the shift is not found.
fiscal::TRLRelatorio RelatorioResumoTurno(long long turno, const TLogin& operador);
void Imprimir_Resumo_Turno(long long turno, const TLogin& operador);
std::string PDF_Resumo_Turno(long long turno, const TLogin& operador);

}  // namespace app
