// Reading the children of an answer element by local name, whatever their
// namespace prefix: a missing child reads as the empty value of its kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/xmlkit/xml_node.h"
#include "platform/date_time.h"

namespace fiscal::ws {

const TBalcXmlNode* Filho(const TBalcXmlNode* no, std::string_view nome);
std::string Texto(const TBalcXmlNode* no, std::string_view nome);
int Inteiro(const TBalcXmlNode* no, std::string_view nome);
std::int64_t Inteiro64(const TBalcXmlNode* no, std::string_view nome);
platform::TDateTime DataHora(const TBalcXmlNode* no, std::string_view nome);
std::string Atributo(const TBalcXmlNode* no, std::string_view nome);
// "1" or "2" converted; anything else keeps `atual`.
TBalcTipoAmbiente Ambiente(const TBalcXmlNode* no, std::string_view nome,
                           TBalcTipoAmbiente atual = TBalcTipoAmbiente::taProducao);

}  // namespace fiscal::ws
