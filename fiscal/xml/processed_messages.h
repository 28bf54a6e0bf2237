// The processed forms the services store: procEventoNFe (the signed event
// and the authority's entry for it) and ProcInutNFe (the signed voiding
// request and its answer).
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

// <procEventoNFe versao xmlns> <evento versao> infEvento + Signature
// </evento> <retEvento versao> infEvento of the answer </retEvento>, led by
// the UTF-8 declaration. `evento_assinado` is the signed evento element
// (its infEvento and Signature are taken from it); `inf_retorno` the
// answer entry's infEvento element. Empty when the signed text holds no
// infEvento.
std::string ComporProcEventoNFe(std::string_view versao, std::string_view evento_assinado,
                                std::string_view inf_retorno);

// <?xml ...?><ProcInutNFe versao xmlns> signed request, answer </ProcInutNFe>.
std::string ComporProcInutNFe(std::string_view versao, std::string_view pedido_assinado,
                              std::string_view retorno);

// The element `tag` (start tag to the end of its first closing tag) of a
// text; empty when absent.
std::string_view RecortarElemento(std::string_view xml, std::string_view tag);

// The text without a leading XML declaration.
std::string_view SemDeclaracao(std::string_view xml);

}  // namespace fiscal
