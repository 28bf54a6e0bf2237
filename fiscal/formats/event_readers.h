// The event batch filled from exchange text: an INI text (or INI file) and
// a JSON text (or JSON file). Both replace the batch's events; values that
// a strict code conversion rejects raise, leaving the events read so far.
#pragma once

#include <string_view>

#include "fiscal/xml/nfe_event_batch.h"

namespace fiscal {

// With `CCe` on every event read is a correction letter. Raises "String INI
// informada não é válida." for a text that is neither INI nor a file path,
// "Arquivo: <path> não encontrado." for a missing file. True when read.
bool LerEventoFromIni(TEventoNFe& AEvento, std::string_view AIniString, bool CCe = false);

// Raises "String JSON informada não é válida", "Objeto JSON incorreto ou
// inválido" and the missing-key messages of the layout. True when read.
bool LerEventoFromJSON(TEventoNFe& AEvento, std::string_view AJSONString);

}  // namespace fiscal
