// `Tfrmcadcli`, the record editor of customers and suppliers ("Edição de
// cadasro de cliente / Agente"): a new row or the current row of `tblcli`,
// the search by tax number that switches to an existing row, the company,
// postal-code and municipality look-ups, and the save (the row in one
// transaction, its search text, the notes file and the vendor's
// participant register).
#pragma once

#include <string>

#include "app/finance/customers/screen_parts.h"

namespace app {

class Tdm;

inline constexpr const char* kFormCadCli = "Tfrmcadcli";

class Tfrmcadcli : public TTelaCadastro {
 public:
  explicit Tfrmcadcli(Tdm& dm);

  // Set by the opener before the first activation.
  bool novo = true;
  // The first activation loads the row (or empties the editor); later ones
  // keep what was typed.
  void FormActivate();

  // Handlers.
  void edtbuscacnpjBuscar();
  void ValidarDocumento();  // exit of edtcnpj, edtlimite, edtfrete and the day fields
  void btbuscacnpjClick();
  void btbuscacnpjrfbClick();
  void btbuscacepClick();
  void btbuscacidadeClick();
  void edtcidadeResolver();
  void btsalvaClick();

  // Whether the last save wrote the row.
  bool Salvou() const noexcept { return FSalvou; }

 private:
  void CarregarLinha();
  void DataPadrao();
  std::string T(const char* Nome) const { return (*this)[Nome].Text; }

  Tdm& FDm;
  bool FAtivado = false;
  bool FSalvou = false;
};

}  // namespace app
