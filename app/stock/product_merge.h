// Merging products registered more than once: the duplicates collected in
// the automation module's list `tblaglutinar` fold into the product the
// browser stands on (`tblprod`). Their sales, fiscal documents, purchases,
// pictures, counts, slips, transfers, promotions and assemblies move to
// the survivor's code, their stock (read inside the merge's transaction)
// is added to its stock, other products' packs and kits that named them
// name the survivor, and their rows go. One transaction: a failure rolls
// back and keeps the list.
#pragma once

namespace rovida {
class TROVIDATable;
}

namespace app {

class TPrincipal;

inline constexpr int kAcessoAglutinar = 111;

class TAglutinacao {
 public:
  TAglutinacao(TPrincipal& Principal, rovida::TROVIDATable& tblprod,
               rovida::TROVIDATable& tblaglutinar);

  // F10: the current product joins the list.
  void Adicionar();
  // The list's current row leaves it.
  void RetirarUm();
  // Empties the list once the operator confirms.
  void Limpar();
  // F11: the list folds into the current product.
  void Aglutinar();

 private:
  TPrincipal& FPrincipal;
  rovida::TROVIDATable& FProd;
  rovida::TROVIDATable& FLista;
};

}  // namespace app
