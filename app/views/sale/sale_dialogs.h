// The dialogs of the sale screen the program shows through its dialog
// service: the customer picker of the sale.
#pragma once

namespace app::views {

class TQtDialogService;

void RegisterSaleDialogs(TQtDialogService& Servico);

}  // namespace app::views
