// `Tfrmtroco` ("Finalização de operação"): the change of a recorded sale,
// and the credit voucher ("contravale") issued in its place: a payable to
// the customer with a barcode document, an entry in the shift's ledger and
// a printed voucher in the payment form the extra value came in.
#pragma once

#include <string>

#include "app/finance/customers/screen_parts.h"

namespace app {

class Tdm;
class TPrincipal;

inline constexpr const char* kFormTroco = "Tfrmtroco";

// "53400", the sale number in seven places and the EAN-13 check digit.
std::string Documento_Contravale(const std::string& Numero);

class Tfrmtroco : public TTelaCadastro {
 public:
  Tfrmtroco(TPrincipal& Principal, int Venda, double Troco);

  std::string forma_para_vale;
  bool contravale_emitido = false;
  int Altura = 400;

  void FormActivate();
  // The distinct non-cash forms of the sale into the grid.
  void Carregar_Formas_Contravale(const std::string& Numero);
  void btfimClick();
  void btcontravaleClick();
  void dbgridformasCellClick();
  void FecharPeloUsuario() override { btfimClick(); }

 private:
  std::string Troco_Texto() const;
  TPrincipal& FPrincipal;
  Tdm& FDm;
  int FVenda;
  double FTroco;
  // The sale's row of `cupom` and its customer's name.
  std::string FNumero, FNome, FMovimento;
  int FCodigo = 0;
  double FData = 0;
};

// Creates the screen for the change and shows it modally.
void Mostrar_Tela_Troco(TPrincipal& Principal, int Venda, double Troco);

}  // namespace app
