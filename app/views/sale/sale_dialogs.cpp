#include "app/views/sale/sale_dialogs.h"

#include "app/sale/customer_picker.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/pickers/picker_views.h"

namespace app::views {

void RegisterSaleDialogs(TQtDialogService& Servico) {
  Servico.Register(kFormBuscaCli, [](const TDialogRequest& Pedido, QWidget* Pai) {
    auto* picker = dynamic_cast<TPickerTabela*>(Pedido.Model);
    if (picker == nullptr) return TDialogAnswer::Escape();
    TTablePickerView tela(*picker, Pedido, Pai);
    tela.exec();
    return tela.confirmado ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
  });
}

}  // namespace app::views
