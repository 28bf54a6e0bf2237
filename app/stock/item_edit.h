// The item editor of the sale screen (`Tfrmedtitemvenda`, "Edição de ítem
// da compra"): quantity, unit value and discount of one listed item, for
// sales and write-offs alike. Without right 7 only the quantity changes.
#pragma once

#include <memory>

#include "app/core/forms/form.h"

namespace app {

class Tdm;
class TNavegacao;

inline constexpr int kAcessoPrecoItem = 7;

class Tfrmedtitemvenda : public TFormulario {
 public:
  Tfrmedtitemvenda(Tdm& Dados, int Item_na_venda);
  ~Tfrmedtitemvenda() override;

  TControle& edtqtde;
  TControle& edtcusto;
  TControle& edtdesconto;

  void FormActivate();
  void btsalvarClick();

 private:
  void Reformatar();
  Tdm& FDados;
  int FItem;
  std::unique_ptr<TNavegacao> FNavegacao;
};

}  // namespace app
