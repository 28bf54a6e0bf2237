// A workstation of a shop made from nothing in a temporary folder, started
// as the program starts it; the dialogs are the scripted stand-in, with the
// first password already answered. A fixture or bench sets up what must
// come before the start (a fixed clock, its own screens), then calls Start.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "tests/support/temp_folder.h"

namespace test_support {

struct ShopStart {
  // The bench of the NFC-e emission times the shop without the main
  // form's activation.
  bool Activate = true;
};

class ShopWorkstation {
 public:
  ShopWorkstation();
  ShopWorkstation(const ShopWorkstation&) = delete;
  ShopWorkstation& operator=(const ShopWorkstation&) = delete;

  // Makes the shop in "loja" and starts its main form; throws when the
  // modules do not start.
  void Start(ShopStart Options = {});

  app::Tdm& Dados() { return principal->Dados(); }
  // The first lines of the message dialogs shown, from the `From`th
  // dialog on (a fixture leaves out those of the start-up).
  std::vector<std::string> AlertTexts(std::size_t From = 0) const;
  // Runs the statements of Fill in one transaction of the shared
  // database, so a register of many rows is written by one commit.
  void FillShared(const std::function<void(app::TConsulta&)>& Fill);
  std::string Folder() const { return (root / "loja").string(); }

  TempFolder root;
  app::TScriptedDialogs dialogs;
  app::TDialogServiceScope scope;
  std::unique_ptr<app::TPrincipal> principal;
};

}  // namespace test_support
