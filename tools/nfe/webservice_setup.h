// Shared parts of the harness commands that call the tax authorities'
// web services: their options and the component set up for a call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fiscal/services/balc_nfe.h"
#include "tools/nfe/commands.h"

namespace nfe_tool {

struct TOpcoesServico {
  std::string uf;
  std::string ambiente;  // "1" or "2" (empty: the command's default)
  int modelo = 0;        // 55 or 65; 0: the command's default
  std::string pfx;
  std::string senha;
  std::string servicos;  // replacement services table
  std::string ca;        // CA bundle for the servers' certificates
  int timeout = 0;       // milliseconds; 0: the settings' default
  bool sincrono = false;
  std::string lote = "1";
  std::string csc_id;  // the NFC-e's security code and its id
  std::string csc;
  std::vector<std::string> posicionais;
};

// Reads the options above (--uf, --env, --model, --pfx, --password,
// --services, --ca, --timeout, --sync, --batch, --csc-id, --csc) and
// positional arguments;
// nothing on anything else.
std::optional<TOpcoesServico> LerOpcoesServico(TCommandArgs args);

// The component for a call: model, state, environment, certificate, CA
// bundle, services table, schemas; nothing saved by the component itself.
// False (with the message printed) when a value is not accepted.
bool ConfigurarServico(fiscal::TBalcNFe& nfe, const TOpcoesServico& opcoes);

}  // namespace nfe_tool
