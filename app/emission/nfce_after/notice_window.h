// The notice window (`Tfrmaviso`) shown for as long as a web-service call
// blocks, closed however the call ends.
#pragma once

#include <string>

#include "app/core/dialogs/dialog_service.h"

namespace app {

class TJanelaAviso {
 public:
  TJanelaAviso(const std::string& aviso, const std::string& avisar) {
    Dialogs().ShowNotice(aviso, {avisar});
  }
  ~TJanelaAviso() { Dialogs().CloseNotice(); }
  TJanelaAviso(const TJanelaAviso&) = delete;
  TJanelaAviso& operator=(const TJanelaAviso&) = delete;
};

}  // namespace app
