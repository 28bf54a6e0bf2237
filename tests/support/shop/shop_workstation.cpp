/*
 * Runs a shop's main form with nobody at the keyboard. The constructor queues the password answer,
 * Start builds the form and its modules, and the other methods then work on that shop. FillShared
 * needs Start first, since it reaches the database through principal.
 */
#include "tests/support/shop/shop_workstation.h"

#include <stdexcept>

#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/default_data.h"

namespace test_support {

ShopWorkstation::ShopWorkstation() : scope(dialogs) {
  dialogs.Answer(
      app::kFormSenhaInicial,
      {.Confirmed = true, .Values = {{"senha", "pr1me1ra"}, {"confirmacao", "pr1me1ra"}}});
}

void ShopWorkstation::Start(ShopStart Options) {
  // No file server: the start-up's downloads fail at once and offline.
  principal = std::make_unique<app::TPrincipal>(
      app::TOpcoesPrograma{.PastaTrabalho = Folder(),
                           .NovaLoja = true,
                           .Senhas = {},
                           .HostArquivos = "arquivos.example",
                           .Baixar = [](const std::string&, const std::string&) { return false; }});
  principal->FormCreate();
  // FormActivate below runs only once the modules have started; a failure here throws before it.
  if (!principal->CriarModulos()) throw std::runtime_error("the shop did not start");
  if (Options.Activate) principal->FormActivate();
}

std::vector<std::string> ShopWorkstation::AlertTexts(std::size_t From) const {
  std::vector<std::string> textos;
  const auto& todos = dialogs.Shown();
  // From counts dialogs of every kind, not alerts: with five shown and From 2, entries 2 to 4 are
  // examined. A From past the end gives an empty list.
  for (std::size_t i = From; i < todos.size(); ++i)
    if (todos[i].Form == app::kFormAlerta) textos.push_back(todos[i].Text(0));
  return textos;
}

void ShopWorkstation::FillShared(const std::function<void(app::TConsulta&)>& Fill) {
  app::TConsulta consulta(Dados().dbdados);
  app::EmTransacao(Dados().dbdados, [&] { Fill(consulta); });
}

}  // namespace test_support
