// `Tfrmemailnfce` ("Envio de email"): the one dialog that sends an e-mail
// with attachments. The caller fills the public fields (and the recipient
// and the panel's caption) and shows it; the dialog proposes the
// customer's NF-e address, sends through the shop's mail settings and may
// keep the address in the customer's record.
#pragma once

#include <string>
#include <vector>

#include "app/finance/customers/screen_parts.h"

namespace app {

class Tdm;

inline constexpr const char* kFormEmailNFCe = "Tfrmemailnfce";

class Tfrmemailnfce : public TTelaCadastro {
 public:
  explicit Tfrmemailnfce(Tdm& dm);

  std::vector<std::string> arquivos_anexo;
  std::string assunto;
  std::string cliente;
  std::string texto_oculto;
  int tipo_de_email = 3;
  std::vector<std::string> corpo;
  bool entrou = false;

  void FormActivate();
  void btadicionarClick();
  void btremoverClick();
  void btenviarClick();

  // `EnviaEmail` with the shop's mail settings.
  static bool EnviarPelaLoja(Tdm& dm, const std::string& Assunto, const std::string& Para,
                             const std::vector<std::string>& Anexos,
                             const std::vector<std::string>& Corpo);

 private:
  void MostrarCliente();
  Tdm& FDm;
};

}  // namespace app
