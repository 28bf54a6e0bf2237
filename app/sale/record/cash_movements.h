// The cash movements of a workstation's shift (`pdv1`): the direction of
// each kind, the row written at once (supplies, withdrawals, vouchers,
// expenses) or handed to a caller's script (the recording of a sale), and
// the key of the workstation's shift.
#pragma once

#include <string>

#include "app/core/services/sql_values.h"
#include "platform/date_time.h"

namespace app {

class Tdm;

// Kinds of `pdv1.tipo_lancamento`.
inline constexpr int kLancamentoVenda = 0;
inline constexpr int kLancamentoEstorno = 6;
inline constexpr int kLancamentoEstornoOutroTurno = 8;

// Kinds below 3 and kind 99 enter the drawer; every other kind leaves it.
bool Lancamento_De_Entrada(int Tipo);

// The shift's `nome_do_computador`: the computer, "_", "FS" on a fiscal
// workstation (`NFCE_Fiscal_NaoFiscal` 0), "NF" otherwise.
std::string Chave_Turno(const std::string& Computador, int Fiscal_NaoFiscal);

// Who and where a movement is written: the open shift, the secondary
// user (the one who authorised the last protected operation) and the
// principal (logged-in) user.
struct TTurnoCaixa {
  int numero = 0;
  int codigo_operador = 0;
  int codigo_func = 0;
};

// The row as a statement, not run; the line of the log is written.
TComandoSQL Montar_Movimento_Caixa(const TTurnoCaixa& Turno, const std::string& Forma, int Tipo,
                                   long long Cupom, double Movimento, double Valor);
// The row written and committed in a transaction of its own.
void Lancar_Movimento_Caixa(Tdm& Dados, const TTurnoCaixa& Turno, const std::string& Forma,
                            int Tipo, long long Cupom, double Movimento, double Valor);

}  // namespace app
