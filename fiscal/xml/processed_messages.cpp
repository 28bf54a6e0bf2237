// Composition of the processed event and processed voiding texts.
#include "fiscal/xml/processed_messages.h"

namespace fiscal {

namespace {

constexpr std::string_view kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
constexpr std::string_view kNamespaceDSig = "http://www.w3.org/2000/09/xmldsig#";

// Start of "<tag" followed by a blank, ">" or "/".
std::size_t InicioDoElemento(std::string_view xml, std::string_view tag, std::size_t de = 0) {
  const std::string abre = "<" + std::string(tag);
  for (std::size_t pos = xml.find(abre, de); pos != std::string_view::npos;
       pos = xml.find(abre, pos + 1)) {
    const std::size_t depois = pos + abre.size();
    if (depois < xml.size() && (xml[depois] == ' ' || xml[depois] == '>' || xml[depois] == '/')) {
      return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view SemDeclaracao(std::string_view xml) {
  if (xml.substr(0, 5) != "<?xml") return xml;
  const std::size_t fim = xml.find("?>");
  if (fim == std::string_view::npos) return xml;
  std::string_view resto = xml.substr(fim + 2);
  while (!resto.empty() && (resto.front() == '\r' || resto.front() == '\n')) resto.remove_prefix(1);
  return resto;
}

std::string_view RecortarElemento(std::string_view xml, std::string_view tag) {
  const std::size_t inicio = InicioDoElemento(xml, tag);
  if (inicio == std::string_view::npos) return {};
  const std::string fecha = "</" + std::string(tag) + ">";
  const std::size_t fim = xml.find(fecha, inicio);
  if (fim == std::string_view::npos) return {};
  return xml.substr(inicio, fim + fecha.size() - inicio);
}

std::string ComporProcEventoNFe(std::string_view versao, std::string_view evento_assinado,
                                std::string_view inf_retorno) {
  const std::string_view inf = RecortarElemento(evento_assinado, "infEvento");
  if (inf.empty()) return {};
  std::string assinatura;
  const std::string_view sig = RecortarElemento(evento_assinado, "Signature");
  if (!sig.empty()) {
    const std::size_t corpo = sig.find('>') + 1;
    assinatura = "<Signature xmlns=\"" + std::string(kNamespaceDSig) + "\">" +
                 std::string(sig.substr(corpo, sig.size() - corpo - 12)) + "</Signature>";
  }
  const std::string v(versao);
  return std::string(kDeclaracao) + "<procEventoNFe versao=\"" + v + "\" xmlns=\"" +
         std::string(kNamespaceNFe) + "\"><evento versao=\"" + v + "\">" + std::string(inf) +
         assinatura + "</evento><retEvento versao=\"" + v + "\">" + std::string(inf_retorno) +
         "</retEvento></procEventoNFe>";
}

std::string ComporProcInutNFe(std::string_view versao, std::string_view pedido_assinado,
                              std::string_view retorno) {
  return std::string(kDeclaracao) + "<ProcInutNFe versao=\"" + std::string(versao) +
         "\" xmlns=\"" + std::string(kNamespaceNFe) + "\">" +
         std::string(SemDeclaracao(pedido_assinado)) + std::string(SemDeclaracao(retorno)) +
         "</ProcInutNFe>";
}

}  // namespace fiscal
