// Typed values of the fiscal XML and the helpers that the DOM-based writers
// and readers share: typed reading of a node's content by field kind,
// trimmed attribute values, the CNPJ-or-CPF choice and the clean-up of text
// contents. Readers never fail on a missing node: it reads as empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fiscal/model/xmlkit/tipo_campo.h"
#include "fiscal/model/xmlkit/xml_node.h"
#include "platform/date_time.h"

namespace fiscal {

class TSignature;

// A date-time held in a typed value (days since 30 December 1899).
struct TXmlDateTime {
  platform::TDateTime Value = 0;
  bool operator==(const TXmlDateTime&) const = default;
};

// A typed value: none, text, 32- or 64-bit integer, number, Boolean or
// date-time.
using TBalcXmlValue = std::variant<std::monostate, std::string, std::int32_t, std::int64_t,
                                   double, bool, TXmlDateTime>;

// Plain conversions of a typed value; a value that does not convert gives
// the kind's empty value ("", 0, 0.0, false). Numbers use "." as the
// decimal mark; Booleans read as "True"/"False"; date-times as
// "dd/mm/yyyy hh:nn:ss" (the time left out at midnight).
std::string VarToStr(const TBalcXmlValue& value);
double VarToDouble(const TBalcXmlValue& value, bool* ok = nullptr);
std::int64_t VarToInt64(const TBalcXmlValue& value, bool* ok = nullptr);
std::int32_t VarToInt(const TBalcXmlValue& value);
bool VarToBool(const TBalcXmlValue& value);
platform::TDateTime VarToDateTime(const TBalcXmlValue& value);

// The node's trimmed content converted by field kind; an absent node reads
// as empty content. Empty content gives "", 0, 0.0, false or a zero
// date-time. Decimals accept "." and "," ("1.234,56" and "1,234.56" both
// read 1234.56), or implied decimals when the node's FloatIsIntString is
// set. Raises EConvertError for a malformed date or time and
// platform::EBalcException for an unknown kind.
TBalcXmlValue ObterConteudoTag(const TBalcXmlNode* ANode, TBalcTipoCampo ATipo);

// The attribute's value trimmed; empty for an absent attribute.
std::string ObterConteudoAtributo(const TBalcXmlAttribute* AAttribute);

// The trimmed text of the child "CNPJ" when not empty, else of "CPF".
std::string ObterCNPJCPFDoNo(const TBalcXmlNode* ANode);

// Fills ASignature from a Signature element (children found by local name,
// whatever their prefix); nothing happens for an absent node.
void LerSignature(const TBalcXmlNode* ANode, TSignature& ASignature);

// The clean-up of a text content: accents removed, runs of blanks made one,
// line breaks (CR LF, CR, LF) turned into QuebraLinha, then trimmed.
std::string PrepararConteudoXml(bool RetirarEspacos, std::string_view Texto, bool RetirarAcentos,
                                std::string_view QuebraLinha, bool TrocarQuebraLinha = true);

}  // namespace fiscal
