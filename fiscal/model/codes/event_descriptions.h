// The two descriptions of an event type: the one written in descEvento and
// the printable one of the event printers.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_events.h"

namespace fiscal {

// "Carta de Correcao" for teCCe; empty for types without one.
std::string DescEventoDoTipo(TBalcTipoEvento tipo);

// "CARTA DE CORREÇÃO ELETRÔNICA" for teCCe; "Não Definido" for types
// without one.
std::string DescricaoTipoEvento(TBalcTipoEvento tipo);

}  // namespace fiscal
