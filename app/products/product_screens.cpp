/*
 * Ties form class names to factories, so that a screen can be opened by its name alone.
 * RegistrarTelasDeProdutos builds one TProdutos context and hands it to every factory, so the
 * screens work over the same context instead of each making its own. Registration builds no
 * screen; one comes into being when its factory is called.
 */
#include "app/products/product_screens.h"

#include <functional>

#include "app/core/startup/main_form.h"
#include "app/products/product_addons.h"
#include "app/products/product_browser.h"
#include "app/products/product_dialogs.h"
#include "app/products/product_pack.h"
#include "app/products/product_register.h"
#include "app/products/product_tax.h"

namespace app {

namespace {

template <typename T>
TRegistroTelas::TFabrica Fabrica(std::shared_ptr<TProdutos> produtos,
                                 std::function<void(T&)> preparar = {}) {
  return [produtos, preparar]() -> std::unique_ptr<TFormulario> {
    // The screen shares the context; its activation runs as it opens.
    struct TTela : T {
      // The base T is initialised before contexto, so *p is read before p is moved away. The
      // member then keeps the context alive while the screen is in use.
      TTela(std::shared_ptr<TProdutos> p) : T(*p), contexto(std::move(p)) {}
      std::shared_ptr<TProdutos> contexto;
    };
    auto tela = std::make_unique<TTela>(produtos);
    // An empty preparar means no preparation. It has to run before FormActivate, so that what it
    // sets is in place when the activation runs.
    if (preparar) preparar(*tela);
    tela->FormActivate();
    return tela;
  };
}

}  // namespace

void RegistrarTelasDeProdutos(TRegistroTelas& Registro, TPrincipal& Principal) {
  auto produtos = std::make_shared<TProdutos>(Principal, ServicosPadrao(Principal.Dados()));
  Registro.Registrar("Tfrmprod", Fabrica<Tfrmprod>(produtos));
  // Opened by name the register adds products, as "INS - Novo" of the
  // browser does: it never changes whatever product happens to be current.
  Registro.Registrar("Tfrmcadprod", Fabrica<Tfrmcadprod>(produtos, [](Tfrmcadprod& tela) {
                       tela.novo = true;
                       tela.chamada_do_cadastro = true;
                     }));
  Registro.Registrar("Tfrmdadosprod", Fabrica<Tfrmdadosprod>(produtos));
  Registro.Registrar("Tfrmkit", Fabrica<Tfrmkit>(produtos));
  Registro.Registrar("Tfrmembalagem", Fabrica<Tfrmembalagem>(produtos));
  Registro.Registrar("Tfrmembalagens", Fabrica<Tfrmembalagens>(produtos));
  Registro.Registrar("Tfrmfiltraprod", Fabrica<Tfrmfiltraprod>(produtos));
  Registro.Registrar("Tfrmprecoprod", Fabrica<Tfrmprecoprod>(produtos));
  Registro.Registrar("Tfrmedtncmprod", Fabrica<Tfrmedtncmprod>(produtos));
  Registro.Registrar("Tfrmcaptura", Fabrica<Tfrmcaptura>(produtos));
  Registro.Registrar("Tfrmcomplprod", Fabrica<Tfrmcomplprod>(produtos));
}

}  // namespace app
