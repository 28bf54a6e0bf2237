// The runner's dialog service: each dialog is printed as
// "dialog FORM: TEXT" and answered by the reply the script queued for its
// form, or as ESC with "dialog FORM (unscripted): TEXT" when none is.
#pragma once

#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/dialogs/dialog_service.h"
#include "tools/flow/flow_errors.h"

namespace flow {

// A reply of an `answer` step.
struct TResposta {
  int Linha = 0;
  std::string Tipo;  // ok, esc, yes, no
  std::vector<std::string> Textos;
};

// The form name a script uses for a dialog: the core's message dialogs
// are "Alerta"; every other form keeps its class name.
std::string NomeDoDialogo(const std::string& Form);

class TDialogosDoRoteiro : public app::TDialogService {
 public:
  explicit TDialogosDoRoteiro(std::ostream& Saida) : FSaida(Saida) {}

  // False with the reason when the reply cannot be given to a dialog.
  bool Enfileirar(const std::string& Form, TResposta Resposta, std::string& Motivo);

  app::TDialogAnswer Show(const app::TDialogRequest& Request) override;

 private:
  app::TDialogAnswer Responder(const app::TDialogRequest& Request, const TResposta& Resposta);

  std::ostream& FSaida;
  std::map<std::string, std::deque<TResposta>> FRespostas;
};

// The text a dialog shows, its lines joined by " | ".
std::string TextoDoDialogo(const app::TDialogRequest& Request);

}  // namespace flow
