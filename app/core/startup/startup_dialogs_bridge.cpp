#include "app/core/startup/startup_dialogs_bridge.h"

#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"

namespace app {

void TDialogosDeInicio::ShowNotice(const std::string& Aviso, const std::string& Avisar, const std::string& Avisar1) {
  FTitulo = Aviso;
  FLinha2 = Avisar1;
  Dialogs().ShowNotice(Aviso, {Avisar, Avisar1});
}

void TDialogosDeInicio::SetNoticeLine(const std::string& Avisar) { Dialogs().ShowNotice(FTitulo, {Avisar, FLinha2}); }

void TDialogosDeInicio::CloseNotice() { Dialogs().CloseNotice(); }

void TDialogosDeInicio::ShowError(const std::string& Title, const std::string& Second,
                                  const std::vector<std::string>& Lines) {
  Bipe();
  Alerta2(Title, Second, &Lines, 0);
}

TLocationAnswer TDialogosDeInicio::AskDatabaseLocation(TDatabaseLocation& Values) {
  TDialogAnswer resposta = Dialogs().Show({.Form = kFormLocalBanco,
                                           .Values = {{"dados", Values.Dados},
                                                      {"local", Values.Local ? "1" : "0"},
                                                      {"hostserver", Values.HostServer},
                                                      {"banco", Values.Banco},
                                                      {"user", Values.User},
                                                      {"pw", Values.Pw}}});
  if (!resposta.Confirmed)
    return resposta.Value("botao") == "cancelar" ? TLocationAnswer::Cancelled : TLocationAnswer::Closed;
  Values.Dados = resposta.Value("dados", Values.Dados);
  Values.Local = resposta.Value("local", Values.Local ? "1" : "0") == "1";
  Values.HostServer = resposta.Value("hostserver", Values.HostServer);
  Values.Banco = resposta.Value("banco", Values.Banco);
  Values.User = resposta.Value("user", Values.User);
  Values.Pw = resposta.Value("pw", Values.Pw);
  return TLocationAnswer::Saved;
}

}  // namespace app
