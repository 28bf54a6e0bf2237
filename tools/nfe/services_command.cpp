// nfe services: the address, WSDL name and SOAP action of a web service
// for a state (or shared authoriser) and environment, after redirections.
#include <cstdio>
#include <string>

#include "tools/nfe/commands.h"
#include "tools/nfe/component_setup.h"

namespace nfe_tool {

namespace {

// Returns 2 so that callers can hand the result straight on as the exit code.
int Uso() {
  std::fprintf(stderr, "usage: nfe services UF ENV SERVICE [--model 55|65] [--services FILE]\n");
  return 2;
}

}  // namespace

int RunServices(TCommandArgs args) {
  std::string posicionais[3];
  std::size_t n = 0;
  int modelo = 55;
  std::string servicos;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    // An option in last place has no value, so it fails both option tests and, starting with "--",
    // ends in the usage text.
    if (arg == "--model" && i + 1 < args.size()) {
      const std::string valor = args[++i];
      if (valor != "55" && valor != "65") return Uso();
      modelo = std::stoi(valor);
    } else if (arg == "--services" && i + 1 < args.size()) {
      servicos = args[++i];
    } else if (n < 3 && !arg.starts_with("--")) {
      posicionais[n++] = arg;
    } else {
      return Uso();
    }
  }
  // The positionals are UF, ENV and SERVICE in that order. With fewer than three the environment
  // isn't read at all, so a short command line and an unknown environment get the same usage
  // answer.
  const auto ambiente = n == 3 ? LerAmbiente(posicionais[1]) : std::nullopt;
  if (!ambiente) return Uso();

  fiscal::TBalcNFe nfe;
  ConfigurarComponente(nfe, modelo, servicos);
  double versao = fiscal::VersaoDFToDbl(nfe.Configuracoes().Geral().VersaoDF());
  std::string url;
  std::string wsdl;
  std::string soap_action;
  nfe.LerServicoDeParams(nfe.GetNomeModeloDFe(), posicionais[0], *ambiente, posicionais[2], versao,
                         url, wsdl, soap_action);
  // Each value has its own line, so an empty one leaves a blank line and the order holds.
  std::printf("%s\n%s\n%s\n", url.c_str(), wsdl.c_str(), soap_action.c_str());
  return 0;
}

}  // namespace nfe_tool
