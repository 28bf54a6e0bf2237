/*
 * Connects the stock screens to the sale screen, to the finish services and to the registry that
 * opens forms by name. LigarEstoque installs click handlers and callbacks that build a form when
 * they are called; RegistrarTelasDeEstoque stores factories that hand over an activated form
 * without showing it. The lambdas hold a plain pointer to the sale screen, so it must outlive
 * everything installed here.
 */
#include "app/stock/stock_screens.h"

#include <memory>

#include "app/core/startup/main_form.h"

#include "app/sale/sale_screen.h"
#include "app/stock/abc_viewer.h"
#include "app/stock/assembly.h"
#include "app/stock/inventory_block.h"
#include "app/stock/item_edit.h"
#include "app/stock/quick_purchase.h"
#include "app/stock/stock_counts.h"
#include "app/stock/stock_writeoff.h"

namespace app {

namespace {

// Reuses a button the screen already has under this name and replaces only its click handler,
// leaving its caption. Calling LigarEstoque twice therefore adds no second button.
void Botao(Tfrmprinc& Tela, const char* Nome, const char* Texto, std::function<void()> Click) {
  TControle* c = Tela.Achar(Nome);
  if (c == nullptr) {
    c = &Tela.Adicionar(Nome, TTipoControle::Button);
    c->Text = Texto;
  }
  c->OnClick = std::move(Click);
}

}  // namespace

void LigarEstoque(Tfrmprinc& Tela, TServicosFinalizacao& Servicos,
                  std::function<void(TFormulario&)> Mostrar) {
  Tfrmprinc* tela = &Tela;
  Botao(Tela, "btinventario", "Inventário de ajuste - Contagem de estoque",
        [tela] { btinventarioClick(*tela); });
  Botao(Tela, "btinventario_aditivo",
        "Inventário aditivo - Adicionar a quantidade de estoque inventariada ao estoque atual",
        [tela] { btinventario_aditivoClick(*tela); });
  Botao(Tela, "btmanufatura", "Realizar a manufatura dos ítens selecionados",
        [tela, Mostrar] { btmanufaturaClick(*tela, Mostrar); });
  // The grid's item editor, for sales and write-offs alike.
  Tela.Ligacoes.Editar_Item = [tela, Mostrar](int Item) {
    // The editor is a local of this callback, so Mostrar must not return while the form is still
    // in use.
    Tfrmedtitemvenda editor(tela->Principal.Dados(), Item);
    editor.FormActivate();
    // An empty std::function tests false; calling it would throw, hence the fallback to
    // MostrarModal.
    if (Mostrar) {
      editor.Reabrir();
      Mostrar(editor);
    } else {
      MostrarModal(editor);
    }
  };
  Servicos.Telas.Lancamento_Perdas = [tela, Mostrar] {
    // Each call builds a new form, so nothing typed in an earlier write-off carries over.
    Tfrmperdas perdas(*tela);
    perdas.FormActivate();
    if (Mostrar) {
      perdas.Reabrir();
      Mostrar(perdas);
    } else {
      MostrarModal(perdas);
    }
  };
}

void RegistrarTelasDeEstoque(TRegistroTelas& Registro, Tfrmprinc& Tela) {
  Tfrmprinc* tela = &Tela;
  Registro.Registrar("Tfrmperdas", [tela]() -> std::unique_ptr<TFormulario> {
    auto perdas = std::make_unique<Tfrmperdas>(*tela);
    // Activation happens before the form is handed over, so the caller receives it with date and
    // time already filled.
    perdas->FormActivate();
    return perdas;
  });
  Registro.Registrar("Tfrmmanufatura", [tela]() -> std::unique_ptr<TFormulario> {
    auto manufatura = std::make_unique<Tfrmmanufatura>(*tela);
    manufatura->FormActivate();
    return manufatura;
  });
  Registro.Registrar("Tfrmabc", [tela]() -> std::unique_ptr<TFormulario> {
    auto abc = std::make_unique<Tfrmabc>(tela->Principal.Dados());
    abc->FormActivate();
    return abc;
  });
  Registro.Registrar("Tfrmcompraex", [tela]() -> std::unique_ptr<TFormulario> {
    auto compra = std::make_unique<Tfrmcompraex>(tela->Principal);
    compra->FormActivate();
    return compra;
  });
  Registro.Registrar("Tfrmblocoh", [tela]() -> std::unique_ptr<TFormulario> {
    auto bloco = std::make_unique<Tfrmblocoh>(tela->Principal);
    bloco->FormActivate();
    return bloco;
  });
}

}  // namespace app
