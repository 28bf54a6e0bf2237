// What the customer screens ask of services built elsewhere: the vendor's
// postal-code look-up and participant register, the reload of a recorded
// sale into the sale in progress, the main form's delivery address, the
// fiscal component that asks the state registries, the federal company
// look-up and the shell's "open" verb. The program and the scenario runner
// set them once; an empty one does what its comment says.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/base/app_records.h"

namespace fiscal {
class TBalcNFe;
}
namespace platform {
class TBalcConsultaCNPJ;
class TShellOpen;
}  // namespace platform

namespace app {

// One store-credit card of the cards printout.
struct TCartaoConvenio {
  std::string nome;
  std::string id;
};
struct TCartoesConvenio {
  std::string fantasia;  // sistema.fantasia
  std::string razao;     // sistema.razao
  std::string logo;      // "logo.bmp" of the working folder, empty when missing
  std::vector<TCartaoConvenio> cartoes;
};

struct TLigacoesClientes {
  // `Consultar_CEP`: empty leaves `definido` false (no address).
  std::function<TEndereco(const std::string& Cep, const std::string& UF)> Consultar_CEP;
  // `Enviar_Cadastro_Participante`: the register's code, "99999" when it
  // failed; empty posts nothing.
  std::function<std::string(const TCadastro_cliente& Cadastro)> Enviar_Cadastro_Participante;
  // `Recarregar_Venda`, with `tblcupom` on the recorded sale; empty loads
  // nothing.
  std::function<void()> Recarregar_Venda;
  // Writes the chosen delivery address into the main form's
  // `Venda_Endereco_entrega`; empty writes nothing.
  std::function<void(int Indice)> Venda_Endereco_entrega;
  // `Configurar_NFe`: the model-55 fiscal component, configured; null when
  // the workstation has none (the registry query then fails).
  std::function<fiscal::TBalcNFe*()> Configurar_NFe;
  // `Tqrcartaoconvenio` in print preview; empty shows nothing.
  std::function<void(const TCartoesConvenio& Cartoes)> Imprimir_Cartao_Convenio;
  // Null: the program's (no federal service, no browser) is used.
  platform::TBalcConsultaCNPJ* ConsultaCNPJ = nullptr;
  platform::TShellOpen* Shell = nullptr;
};

// The links in use.
TLigacoesClientes& LigacoesClientes();
platform::TBalcConsultaCNPJ& ComponenteConsultaCNPJ();
platform::TShellOpen& ShellOpen();

// Installs links for its lifetime and puts the previous ones back.
class TLigacoesClientesScope {
 public:
  explicit TLigacoesClientesScope(TLigacoesClientes Ligacoes);
  ~TLigacoesClientesScope();
  TLigacoesClientesScope(const TLigacoesClientesScope&) = delete;
  TLigacoesClientesScope& operator=(const TLigacoesClientesScope&) = delete;

 private:
  TLigacoesClientes FAnteriores;
};

}  // namespace app
