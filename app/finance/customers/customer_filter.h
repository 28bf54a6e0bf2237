// `Tfrmfiltro` ("Filtragem de Cadastros"): the filter dialog of the
// customer lists. "&Aplicar" filters `tblcli` on the criteria typed (each
// as a quoted value), "&Limpar" removes the filter, ESC leaves it.
#pragma once

#include "app/finance/customers/customer_rules.h"
#include "app/finance/customers/screen_parts.h"

namespace app {

class Tdm;

inline constexpr const char* kFormFiltro = "Tfrmfiltro";

class Tfrmfiltro : public TTelaCadastro {
 public:
  explicit Tfrmfiltro(Tdm& dm);
  TCriteriosFiltro Criterios() const;
  void btaplicarClick();
  void btlimparClick();

 private:
  Tdm& FDm;
};

}  // namespace app
