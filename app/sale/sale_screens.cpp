#include "app/sale/sale_screens.h"

#include "app/sale/sale_screen.h"

namespace app {

void RegistrarTelasDaVenda(TRegistroTelas& Registro, Tfrmprinc& Principal) {
  // The sale screen is the main form: it is open for the whole run.
  (void)Registro, (void)Principal;
}

}  // namespace app
