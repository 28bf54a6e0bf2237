// The line blocks the sale's receipts share (sale number, operator,
// customer, sale type, add-ons, delivery address), the printer's marks
// and widths they are built with. The captions of movement types are the
// sale screen's (Descricao_Tipo_Movimento of app/sale/sale_in_progress.h).
#pragma once

#include <string>
#include <vector>

#include "app/core/base/app_records.h"
#include "app/emission/receipts/sale_rows.h"
#include "app/sale/sale_in_progress.h"

namespace app {

using TLinhas = std::vector<std::string>;

// The workstation's receipt printer after Configurar_Impressora_Cupom
// with 99: its normal (N), condensed (C) and expanded (E) columns, the
// expanded columns of the printer-tag layer and the formatting marks.
struct TImpressoraRecibo {
  int N = 48, C = 64, E = 24, LarguraExpandido = 24;
  std::string e, fe, n, fn, c, fc;
  static TImpressoraRecibo Configurar();
};

// A rule of n copies of the character.
std::string Regua(int n, char caractere);
// The money text (14 characters) and its trimmed form.
std::string TextoValor(double valor);
std::string ValorAparado(double valor);
std::string QtdeAparada(double valor);

bool Contem_Digito(const std::string& texto);

void BlocoNumeroVenda(TLinhas& l, const TVendaRecibo& v, const TImpressoraRecibo& p);
void BlocoOperador(TLinhas& l, const TLogin& operador);
void BlocoVendedor(TLinhas& l, const TVendaRecibo& v);
// "Emitido em:" and "Cliente...:" when `cabeca`, then the address lines.
void BlocoCliente(TLinhas& l, const TVendaRecibo& v, const TImpressoraRecibo& p,
                  bool cabeca = true);
void BlocoTipoVenda(TLinhas& l, const TVendaRecibo& v, const TImpressoraRecibo& p);
void BlocoComplementos(TLinhas& l, const TItemRecibo& item, const TImpressoraRecibo& p);
TLinhas BlocoEnderecoEntrega(const TVendaRecibo& v, const TImpressoraRecibo& p);

// The lines of "rodape.txt" of the working folder; none when it is missing.
TLinhas LinhasRodape();

// A `path` flag of the workstation.
bool FlagPath(const std::string& coluna);

}  // namespace app
