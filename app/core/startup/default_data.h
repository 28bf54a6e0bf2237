// Default data of a shop: settings still empty get their defaults, the
// payment forms, the first user and the catalogue of access codes are
// created, and rows older versions left without values are completed.
// Every step only adds what is missing, so a second run changes nothing.
#pragma once

#include <string>
#include <vector>

#include "app/core/data/data_module.h"

namespace app {

// The scale label mask of the 13-digit in-store barcodes.
inline constexpr const char* kMascaraBalanca = "2CCCC00TTTTTDV";
// The form that asks the first user's password (Values "senha" and
// "confirmacao" in the answer).
inline constexpr const char* kFormSenhaInicial = "Tfrmsenhainicial";

struct TDadosPadraoRelatorio {
  std::vector<std::string> Passos;  // what was added or completed, one line each
  std::string MascaraBalanca;       // handed to the scale-barcode decoder
  bool PrimeiroUsuarioCriado = false;
};

// `PastaTrabalho` is where the touch-screen pictures of the payment forms
// are looked for.
TDadosPadraoRelatorio Atualizar_Dados_Padrao(Tdm& Dados, const std::string& PastaTrabalho);

}  // namespace app
