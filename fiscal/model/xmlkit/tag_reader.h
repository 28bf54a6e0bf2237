// TLeitor: reads values out of XML text by plain text search, without
// parsing the document. Groups are cut out by tag name and occurrence into
// numbered levels (1 to 10, level 0 being the whole text); fields and
// attributes are read from the last group cut out. Field names match in
// any letter case; group and attribute names match exactly.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/xmlkit/tipo_campo.h"
#include "fiscal/model/xmlkit/xml_values.h"

namespace fiscal {

class TLeitor {
 public:
  TLeitor();
  TLeitor(const TLeitor&) = delete;
  TLeitor& operator=(const TLeitor&) = delete;
  ~TLeitor() = default;

  // The whole XML text.
  std::string Arquivo;
  // The current group, searched by rCampo and rAtributo.
  std::string Grupo;
  // Decimal fields hold integer strings with implied decimals.
  bool FloatIsIntString = false;

  // Arquivo becomes the file's text; raises platform::EBalcException when
  // the file cannot be read.
  bool CarregarArquivo(std::string_view CaminhoArquivo);
  bool CarregarArquivo(std::istream& Stream);

  // The item-th (from 1) group TagInicio ... TagFim (TagInicio when empty)
  // of level nivel - 1, tags included; it becomes level nivel and Grupo.
  // Empty, with Grupo empty, when there is no such group. A level outside
  // 1 to 10 raises platform::EListError.
  std::string rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim = {},
                      int item = 1);

  // The field TAG of Grupo by type, read only when it comes before the
  // stop tag. Missing fields give "", 0 or 0.0 (the integer 0 for dates,
  // times and integers). Raises EConvertError for a malformed date or time
  // and platform::EBalcException for the types it cannot read.
  TBalcXmlValue rCampo(TBalcTipoCampo Tipo, std::string_view TAG,
                       std::string_view TAGparada = {});

  // The CNPJ field, or the CPF field when that is blank.
  std::string rCampoCNPJCPF(std::string_view TAGparada = {});

  // The value of the attribute in Grupo, searched from Tag when that occurs
  // after the first hit; empty when not found.
  std::string rAtributo(std::string_view Atributo, std::string_view Tag = {});

  // Position (from 1) of the last occurrence of SubStr in S; 0 when none.
  static int PosLast(std::string_view SubStr, std::string_view S);

  void GroupStore();
  // Grupo becomes the last saved group (removed from the stack when
  // ARemoveLast), or Arquivo when none is saved.
  void GroupRestore(bool ARemoveLast = true);

 private:
  std::vector<std::string> niveis_;
  std::vector<std::string> grupos_salvos_;
};

}  // namespace fiscal
