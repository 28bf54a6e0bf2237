#include "app/views/sale/payment_dialogs.h"

#include "app/core/pickers/table_picker.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/pickers/picker_views.h"

namespace app::views {

void RegisterPaymentDialogs(TQtDialogService& Servico) {
  for (const char* form : {"Tfrmbuscaforma", "Tfrmbuscapgto"}) {
    Servico.Register(form, [](const TDialogRequest& pedido, QWidget* pai) {
      auto* picker = dynamic_cast<TPickerTabela*>(pedido.Model);
      if (picker == nullptr) return TDialogAnswer::Escape();
      TTablePickerView tela(*picker, pedido, pai);
      tela.exec();
      return tela.confirmado ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
    });
  }
}

}  // namespace app::views
