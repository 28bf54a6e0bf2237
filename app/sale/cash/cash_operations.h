// `Tfrmsangria` ("Operações com valores"): money in and out of the drawer
// of the workstation's open shift. A withdrawal ("sangria") takes a form's
// money out, up to its balance in the shift; a supply ("suprimento") puts
// change money in (above R$ 1.000,00 only with another user's
// authorisation); an expense goes to the expense screen. Each movement is
// one row of the shift's ledger and, on request, a printed receipt.
#pragma once

#include <functional>
#include <string>

#include "app/finance/customers/screen_parts.h"
#include "app/sale/cash/withdrawal_report.h"

namespace app {

class Tdm;
class TPrincipal;
class Tfrmprinc;

inline constexpr const char* kFormSangria = "Tfrmsangria";

// What the screen asks of screens built elsewhere; empty does nothing.
struct TLigacoesSangria {
  // The expense screen (`Tfrmdespesa`) with its value, form, date and time
  // filled; true when it wrote the expense.
  std::function<bool(const std::string& Valor, const std::string& Forma)> Lancar_Despesa;
  // The receipt report of receipt form 1 (`Tqrsangria`), previewed or
  // printed; empty: the text receipt is printed instead.
  std::function<void(const TComprovanteSangria& Comprovante, bool Visualizar)> Imprimir_Relatorio;
};

class Tfrmsangria : public TTelaCadastro {
 public:
  Tfrmsangria(TPrincipal& Principal, TLigacoesSangria Ligacoes = {});

  void FormActivate();
  void btsangriaClick();
  void btsuprimentoClick();
  void btdespesaClick();
  void Imprimir_Comprovante_Sangria();
  void Imprimir_Comprovante_Suprimento();

 private:
  void Operacao(const std::function<void()>& Passos);
  void TeclasComuns(int& Key, bool ComDespesa);
  double Valor() const;
  std::string Forma() const;
  void Comprovante(bool Sangria);

  TPrincipal& FPrincipal;
  Tdm& FDm;
  TLigacoesSangria FLigacoes;
};

// The value passes the two-places rule and the screen opens with it as money.
void Abrir_Sangria_Valor(TPrincipal& Principal, const std::string& Valor,
                         const TLigacoesSangria& Ligacoes = {});
// F7 and `btsangria_suprimento` of the sale screen open it with the code
// field's text, then empty the code field.
void LigarSangria(Tfrmprinc& Principal, TLigacoesSangria Ligacoes = {});

}  // namespace app
