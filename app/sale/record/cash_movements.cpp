#include "app/sale/record/cash_movements.h"

#include <cmath>

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/sale/record/record_values.h"

namespace app {

namespace gv = gravacao;

bool Lancamento_De_Entrada(int Tipo) { return Tipo < 3 || Tipo == 99; }

std::string Chave_Turno(const std::string& Computador, int Fiscal_NaoFiscal) {
  return Computador + "_" + (Fiscal_NaoFiscal == 0 ? "FS" : "NF");
}

TComandoSQL Montar_Movimento_Caixa(const TTurnoCaixa& Turno, const std::string& Forma, int Tipo,
                                   long long Cupom, double Movimento, double Valor) {
  const bool entrada = Lancamento_De_Entrada(Tipo);
  const platform::TDateTime agora = platform::Now();
  TComandoSQL c;
  c.sql =
      "insert into pdv1 "
      "(numero,data,hora,forma_pagamernto,valor_entrada,valor_saida,movimento,cupom_numero,"
      "tipo_lancamento,codigo_operador,codigo_func) values(" +
      gv::Num(static_cast<long long>(Turno.numero)) + "," + gv::DataSQL(agora) + "," +
      gv::HoraSQL(agora) + ",:forma," + gv::Num(entrada ? Valor : 0.0) + "," +
      gv::Num(entrada ? 0.0 : Valor) + "," + gv::Num(std::llround(Movimento)) + "," +
      gv::Num(Cupom) + "," + gv::Num(static_cast<long long>(Tipo)) + "," +
      gv::Num(static_cast<long long>(Turno.codigo_operador)) + "," +
      gv::Num(static_cast<long long>(Turno.codigo_func)) + ");";
  c.parametros = {{"forma", Forma}};
  Gravar_log("LANÇAMENTO DO VALOR EM TURNO DE CAIXA - VENDA NR." + std::to_string(Cupom) + " R$ " +
             FormataValor(Valor) + " " + Forma);
  return c;
}

void Lancar_Movimento_Caixa(Tdm& Dados, const TTurnoCaixa& Turno, const std::string& Forma,
                            int Tipo, long long Cupom, double Movimento, double Valor) {
  ExecutarEmTransacao(Dados.dbdados,
                      Montar_Movimento_Caixa(Turno, Forma, Tipo, Cupom, Movimento, Valor));
  LiberaMemoria();
}

}  // namespace app
