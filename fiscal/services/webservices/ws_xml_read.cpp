/*
 * Reads typed values from XML nodes, with each element reader going through Filho to find the
 * child first. The field type given to ObterConteudoTag and the VarTo function around it must
 * match when a reader is added.
 */
#include "fiscal/services/webservices/ws_xml_read.h"

#include "fiscal/model/xmlkit/tipo_campo.h"
#include "fiscal/model/xmlkit/xml_values.h"

namespace fiscal::ws {

// Passing null on lets calls be nested: if the inner Filho finds nothing, the outer one gives null
// too, without a check between them.
const TBalcXmlNode* Filho(const TBalcXmlNode* no, std::string_view nome) {
  return no == nullptr ? nullptr : no->Childrens().FindAnyNs(nome);
}

std::string Texto(const TBalcXmlNode* no, std::string_view nome) {
  return VarToStr(ObterConteudoTag(Filho(no, nome), TBalcTipoCampo::tcStr));
}

int Inteiro(const TBalcXmlNode* no, std::string_view nome) {
  return VarToInt(ObterConteudoTag(Filho(no, nome), TBalcTipoCampo::tcInt));
}

std::int64_t Inteiro64(const TBalcXmlNode* no, std::string_view nome) {
  return VarToInt64(ObterConteudoTag(Filho(no, nome), TBalcTipoCampo::tcInt64));
}

platform::TDateTime DataHora(const TBalcXmlNode* no, std::string_view nome) {
  return VarToDateTime(ObterConteudoTag(Filho(no, nome), TBalcTipoCampo::tcDatHor));
}

std::string Atributo(const TBalcXmlNode* no, std::string_view nome) {
  return no == nullptr ? std::string() : ObterConteudoAtributo(no->Attributes().Find(nome));
}

// An empty text also fails the conversion, so a missing tag keeps the caller's value.
TBalcTipoAmbiente Ambiente(const TBalcXmlNode* no, std::string_view nome,
                           TBalcTipoAmbiente atual) {
  bool ok = false;
  const TBalcTipoAmbiente valor = StrToTpAmb(ok, Texto(no, nome));
  return ok ? valor : atual;
}

}  // namespace fiscal::ws
