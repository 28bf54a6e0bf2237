// Reading the fields of a parsed message: children found by local name
// whatever their prefix; a missing child reads as empty text, 0 or the
// empty date.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/xmlkit/xml_node.h"
#include "fiscal/model/xmlkit/xml_values.h"
#include "platform/date_time.h"

namespace fiscal::campos {

inline const TBalcXmlNode* Filho(const TBalcXmlNode* no, std::string_view nome) {
  return no == nullptr ? nullptr : no->Childrens().FindAnyNs(nome);
}

inline std::string Texto(const TBalcXmlNode* no, std::string_view nome) {
  return VarToStr(ObterConteudoTag(Filho(no, nome), TBalcTipoCampo::tcStr));
}

inline int Inteiro(const TBalcXmlNode* no, std::string_view nome) {
  return VarToInt(ObterConteudoTag(Filho(no, nome), TBalcTipoCampo::tcInt));
}

inline std::int64_t Inteiro64(const TBalcXmlNode* no, std::string_view nome) {
  return VarToInt64(ObterConteudoTag(Filho(no, nome), TBalcTipoCampo::tcInt64));
}

inline double Decimal(const TBalcXmlNode* no, std::string_view nome,
                      TBalcTipoCampo tipo = TBalcTipoCampo::tcDe2) {
  return VarToDouble(ObterConteudoTag(Filho(no, nome), tipo));
}

inline platform::TDateTime DataHora(const TBalcXmlNode* no, std::string_view nome) {
  return VarToDateTime(ObterConteudoTag(Filho(no, nome), TBalcTipoCampo::tcDatHor));
}

inline platform::TDateTime Data(const TBalcXmlNode* no, std::string_view nome) {
  return VarToDateTime(ObterConteudoTag(Filho(no, nome), TBalcTipoCampo::tcDat));
}

inline std::string Atributo(const TBalcXmlNode* no, std::string_view nome) {
  return no == nullptr ? std::string() : ObterConteudoAtributo(no->Attributes().Find(nome));
}

// The whole file; a missing file raises "Arquivo: <path> não encontrado.".
inline std::string LerArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw EBalcDFeException("Arquivo: " + caminho + " não encontrado.");
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace fiscal::campos
