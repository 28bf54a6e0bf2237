// TNFeValidarRegras: checks an NF-e or NFC-e against the authorities'
// rejection rules that can be judged on the workstation, so that a document
// the authority would refuse is caught before it is sent, with the same
// code and wording. It never changes the document and never raises for a
// broken rule: each one adds its message to Erros.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/document/nfe_root.h"
#include "platform/date_time.h"

namespace fiscal {

class TNFeValidarRegras {
 public:
  // The document is not owned and must outlive the validator.
  explicit TNFeValidarRegras(const TNFe& AOwner) : NFe(AOwner) {}

  const TNFe& NFe;
  // From the fiscal component's settings.
  TdocVersaoDF VersaoDF = TdocVersaoDF::ve400;
  TBalcTipoAmbiente Ambiente = TBalcTipoAmbiente::taHomologacao;
  // The configured emission form's code, 1 to 9.
  int tpEmis = 1;
  // IBGE code of the state the web services are configured for.
  int CodigoUF = 0;
  std::string UF;

  // Empty, or "Erro(s) nas Regras de negócios da NF-e: " + nNF + CR LF and
  // one line per broken rule, each ended by CR LF.
  std::string Erros;

  // `Agora`: the current time in the configured time zone. True when no
  // rule failed.
  bool Validar(platform::TDateTime Agora);

 private:
  void Regra(std::string_view mensagem);
  void RegraItem(std::string_view mensagem, int nItem);

  void RegrasGerais();
  void RegrasNFe();
  void RegrasFatura();
  void RegrasNFCe();
  void RegrasIdentificacao();
  void RegrasItensTotaisPagamentos();

  platform::TDateTime agora_ = 0;
  std::string mensagens_;
};

}  // namespace fiscal
