/*
 * Keeps one set of service links for the customer screens and supplies a static stand-by object
 * when the company look-up or the shell link is null, so callers need no null check.
 */
#include "app/finance/customers/customer_links.h"

#include "platform/balc_consulta_cnpj.h"
#include "platform/shell_open.h"

namespace app {

namespace {

TLigacoesClientes& Atuais() {
  static TLigacoesClientes ligacoes;
  return ligacoes;
}

}  // namespace

TLigacoesClientes& LigacoesClientes() { return Atuais(); }

platform::TBalcConsultaCNPJ& ComponenteConsultaCNPJ() {
  static platform::TConsultaCNPJIndisponivel indisponivel;
  return Atuais().ConsultaCNPJ != nullptr ? *Atuais().ConsultaCNPJ : indisponivel;
}

platform::TShellOpen& ShellOpen() {
  static platform::TShellOpenSistema sistema;
  return Atuais().Shell != nullptr ? *Atuais().Shell : sistema;
}

// Scopes must end in reverse order of creation, because each puts back the set it found.
TLigacoesClientesScope::TLigacoesClientesScope(TLigacoesClientes Ligacoes)
    : FAnteriores(std::move(Atuais())) {
  Atuais() = std::move(Ligacoes);
}

TLigacoesClientesScope::~TLigacoesClientesScope() { Atuais() = std::move(FAnteriores); }

}  // namespace app
