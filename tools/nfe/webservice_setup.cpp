/*
 * Turns the command line of a web service call into an options record, then applies that record to
 * the fiscal component. Between the two steps a command may replace fields, as send does with the
 * document's model and state. State and environment are therefore checked only when applied. A
 * failed parse prints nothing and leaves the usage text to the caller, while a refused setting
 * prints its own message.
 */
#include "tools/nfe/webservice_setup.h"

#include <cstdio>

#include "fiscal/model/codes/code_tables_common.h"
#include "tools/nfe/component_setup.h"
#include "tools/nfe/signing_setup.h"

namespace nfe_tool {

std::optional<TOpcoesServico> LerOpcoesServico(TCommandArgs args) {
  TOpcoesServico o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    // An option in last place has no value, so it matches no test with tem_valor and is refused by
    // the final branch.
    const bool tem_valor = i + 1 < args.size();
    if (arg == "--sync") {
      o.sincrono = true;
    } else if (tem_valor && arg == "--uf") {
      o.uf = args[++i];
    } else if (tem_valor && arg == "--env") {
      o.ambiente = args[++i];
    } else if (tem_valor && arg == "--model") {
      const std::string valor = args[++i];
      if (valor != "55" && valor != "65") return std::nullopt;
      o.modelo = std::stoi(valor);
    } else if (tem_valor && arg == "--pfx") {
      o.pfx = args[++i];
    } else if (tem_valor && arg == "--password") {
      o.senha = args[++i];
    } else if (tem_valor && arg == "--services") {
      o.servicos = args[++i];
    } else if (tem_valor && arg == "--ca") {
      o.ca = args[++i];
    } else if (tem_valor && arg == "--csc-id") {
      o.csc_id = args[++i];
    } else if (tem_valor && arg == "--csc") {
      o.csc = args[++i];
    } else if (tem_valor && arg == "--batch") {
      o.lote = args[++i];
    } else if (tem_valor && arg == "--timeout") {
      try {
        o.timeout = std::stoi(args[++i]);
      } catch (const std::exception&) {
        return std::nullopt;
      }
    } else if (!arg.starts_with("--")) {
      // The number of positionals isn't limited here; each command checks its own count.
      o.posicionais.push_back(arg);
    } else {
      return std::nullopt;
    }
  }
  return o;
}

bool ConfigurarServico(fiscal::TBalcNFe& nfe, const TOpcoesServico& opcoes) {
  ConfigurarComponente(nfe, opcoes.modelo == 65 ? 65 : 55, opcoes.servicos);
  auto& c = nfe.Configuracoes();
  // An empty environment becomes "2", homologation, so production is reached only with an explicit
  // "1".
  const auto ambiente = LerAmbiente(opcoes.ambiente.empty() ? "2" : opcoes.ambiente);
  if (!ambiente) {
    std::fprintf(stderr, "Invalid environment \"%s\" (1 production, 2 homologation).\n",
                 opcoes.ambiente.c_str());
    return false;
  }
  c.WebServices().Ambiente = *ambiente;
  if (!opcoes.uf.empty()) {
    c.WebServices().SetUF(opcoes.uf);
    // The state is read back because a value the component did not take shows only as a difference
    // here. On false nfe is already partly configured, and callers must not use it.
    if (c.WebServices().UF() != opcoes.uf) {
      std::fprintf(stderr, "Invalid state \"%s\".\n", opcoes.uf.c_str());
      return false;
    }
  }
  c.Geral().SetSSLLib(fiscal::TSSLLib::libOpenSSL);
  c.Certificados().SetArquivoPFX(opcoes.pfx);
  c.Certificados().SetSenha(opcoes.senha);
  if (!opcoes.ca.empty()) c.WebServices().SetArquivoCA(opcoes.ca);
  if (!opcoes.csc_id.empty()) c.Geral().SetIdCSC(opcoes.csc_id);
  if (!opcoes.csc.empty()) c.Geral().SetCSC(opcoes.csc);
  // Zero stands for no --timeout and leaves the component's own setting in place.
  if (opcoes.timeout > 0) c.WebServices().SetTimeOut(opcoes.timeout);
  // The harness writes its own files; the component saves nothing.
  c.Geral().Salvar = false;
  c.Arquivos().Salvar = false;
  c.WebServices().Salvar = false;
  return true;
}

}  // namespace nfe_tool
