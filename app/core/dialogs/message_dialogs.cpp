#include "app/core/dialogs/message_dialogs.h"

#include "app/core/dialogs/dialog_service.h"

namespace app {

bool Alerta(const std::string& Texto, int Tipo) {
  TDialogRequest request{.Form = kFormAlerta, .Kind = Tipo, .Texts = {Texto, kLinhaVazia}};
  // Only a question shows OK; any other kind closes as not confirmed.
  return Dialogs().Show(request).Confirmed && Tipo == 1;
}

bool Alerta2(const std::string& Linha1, const std::string& Linha2, const std::vector<std::string>* Obs, int Tipo) {
  if (Obs == nullptr) {
    TDialogRequest request{.Form = kFormAlerta, .Kind = Tipo, .Texts = {Linha1, Linha2}};
    return Dialogs().Show(request).Confirmed && Tipo == 1;
  }
  TDialogRequest request{.Form = kFormAlerta2, .Kind = Tipo, .Texts = {Linha1, Linha2}, .Items = *Obs};
  // The larger dialog hides OK only for kind 0.
  return Dialogs().Show(request).Confirmed && Tipo != 0;
}

void AlertaTEF(const std::string& Texto, int Tipo, int EsperaMs) {
  TDialogRequest request{.Form = kFormAlertaTEF, .Kind = Tipo, .Texts = {Texto}, .WaitMs = EsperaMs};
  Dialogs().Show(request);
}

void Mensagem(const std::string& Texto) {
  TDialogRequest request{.Form = kFormMensagem, .Texts = {Texto}};
  Dialogs().Show(request);
}

void Bipe() { Dialogs().Beep(); }

}  // namespace app
