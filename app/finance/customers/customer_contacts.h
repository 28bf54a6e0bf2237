// The contacts (`cli1`) and delivery addresses (`cli2`) of a customer:
// the contact editor `Tfrmcontato` ("Edição de Contato") and the address
// editor `Tfrmendereco` ("Edição de endereço adicional"), each on a new
// row or the current row of `tblcli1` / `tblcli2` of the customer that
// `tblcli` stands on.
#pragma once

#include "app/finance/customers/screen_parts.h"

namespace app {

class Tdm;

inline constexpr const char* kFormContato = "Tfrmcontato";
inline constexpr const char* kFormEndereco = "Tfrmendereco";

class Tfrmcontato : public TTelaCadastro {
 public:
  explicit Tfrmcontato(Tdm& dm);
  bool novo = true;
  void FormActivate();
  void btsalvaClick();

 private:
  Tdm& FDm;
};

class Tfrmendereco : public TTelaCadastro {
 public:
  explicit Tfrmendereco(Tdm& dm);
  bool novo = true;
  void FormActivate();
  void btbuscacepClick();
  void btmapsClick();
  void btsalvaClick();

 private:
  Tdm& FDm;
};

}  // namespace app
