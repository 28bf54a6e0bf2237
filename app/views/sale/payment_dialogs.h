// The pickers of the payment screen the program shows through its dialog
// service: the payment forms and the instalment plans.
#pragma once

namespace app::views {

class TQtDialogService;

void RegisterPaymentDialogs(TQtDialogService& Servico);

}  // namespace app::views
