// Text routines over DF-e XML: address-number adjustment, signature
// detection and template, attribute, element and group extraction, and the
// CSRT hash.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/xmlkit/ssl_digest.h"

namespace fiscal {

// The trimmed value; with `ajustar`, an all-digit value of one or two digits
// is left-padded with zeros to three ("7" -> "007").
std::string ExecutarAjusteTagNro(bool ajustar, std::string_view valor);

// True when the lower-cased text contains "<signature".
bool XmlEstaAssinado(std::string_view xml);

// The empty XML-DSig Signature element that the signing back-ends fill, on
// one line. The two attribute texts are written verbatim (callers include
// the leading blank).
std::string SignatureElement(std::string_view uri, bool add_x509_data,
                             std::string_view id_signature = {},
                             TSSLDgst digest = TSSLDgst::dgstSHA1,
                             std::string_view id_signature_value = {});

// Value of attribute `atributo` ("Id" when empty) of the first element
// `elemento` (anywhere when empty); empty when not found. A missing quote
// raises EBalcDFeException.
std::string ExtraiURI(std::string_view xml, std::string_view elemento = {},
                      std::string_view atributo = {});

// The content of the first element `nome` of the text, whatever attributes
// its start tag carries (a longer name that starts the same, such as
// infProtX for infProt, is passed over); empty when there is none or it is
// never closed. Read by text search, so it also works on answers that do
// not parse.
std::string ConteudoDoElemento(std::string_view xml, std::string_view nome);

// The document's XML declaration followed by the element `tag`, with
// `name_space` as its default namespace when it has none; empty when absent.
std::string ObterGrupoXML(std::string_view xml, std::string_view tag,
                          std::string_view name_space);

// Base64 of the SHA-1 digest of the CSRT followed by the access key (28
// characters): the value of infRespTec/hashCSRT.
std::string CalcularHashCSRT(std::string_view csrt, std::string_view chave);

}  // namespace fiscal
