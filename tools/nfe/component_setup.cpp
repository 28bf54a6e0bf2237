/*
 * Turns command-line text into fiscal component settings: an environment argument into its
 * enumerator, and a model, services file and schema folder into the component's configuration.
 */
#include "tools/nfe/component_setup.h"

#include <filesystem>

#include "platform/program_folder.h"
#include "platform/text_utils.h"

namespace nfe_tool {

std::optional<fiscal::TBalcTipoAmbiente> LerAmbiente(std::string_view texto) {
  const std::string t = platform::MinusculasASCII(texto);
  if (t == "1" || t == "p" || t == "producao") return fiscal::TBalcTipoAmbiente::taProducao;
  if (t == "2" || t == "h" || t == "homologacao") return fiscal::TBalcTipoAmbiente::taHomologacao;
  return std::nullopt;
}

void ConfigurarComponente(fiscal::TBalcNFe& nfe, int modelo, std::string_view servicos) {
  auto& conf = nfe.Configuracoes();
  // Only 65 selects the NFC-e; any other number, a mistyped 56 included, configures as NF-e
  // without an error.
  conf.Geral().SetModeloDF(modelo == 65 ? fiscal::TdocModeloDF::moNFCe
                                        : fiscal::TdocModeloDF::moNFe);
  if (!servicos.empty()) conf.Arquivos().SetIniServicos(servicos);
  // The folder is looked up on each call, and BALCORA_SCHEMAS_DIR, fixed when the program is
  // built, is the fallback.
  const std::string ao_lado = platform::PastaDoPrograma() + "/Schemas";
  conf.Arquivos().SetPathSchemas(std::filesystem::is_directory(ao_lado) ? ao_lado
                                                                        : BALCORA_SCHEMAS_DIR);
}

}  // namespace nfe_tool
