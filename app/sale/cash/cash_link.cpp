/*
 * Captures a pointer to the sale screen's TPrincipal for the change-screen callback, so the sale
 * screen must outlive Servicos; LigarSangria receives the drawer links.
 */
#include "app/sale/cash/cash_link.h"

#include "app/sale/cash/change_screen.h"
#include "app/sale/sale_screen.h"

namespace app {

void LigarTelasCaixa(TServicosTelasVenda& Servicos, Tfrmprinc& Principal,
                     TLigacoesSangria Ligacoes) {
  TPrincipal* principal = &Principal.Principal;
  Servicos.Mostrar_Tela_Troco = [principal](int Venda, double Troco) {
    Mostrar_Tela_Troco(*principal, Venda, Troco);
  };
  LigarSangria(Principal, std::move(Ligacoes));
}

}  // namespace app
