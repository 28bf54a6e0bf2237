// The status request (consStatServ) and the reader of its answer
// (retConsStatServ).
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "platform/date_time.h"

namespace fiscal {

class TConsStatServ {
 public:
  // ANameSpace: the attribute text written into the root's start tag
  // ("xmlns=\"...\""); AtagGrupoMsg: suffix of the root's name.
  TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
                bool AGerarcUF);

  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  int cUF = 0;

  // One line, no declaration.
  std::string GerarXML() const;
  // The local date-time "yyyymmddhhnnss" + "-ped-sta.xml".
  std::string ObterNomeArquivo() const;

 private:
  std::string versao_;
  std::string name_space_;
  std::string tag_grupo_msg_;
  bool gerar_cuf_;
};

class TRetConsStatServ {
 public:
  explicit TRetConsStatServ(std::string AtagGrupoMsg) : tagGrupoMsg(std::move(AtagGrupoMsg)) {}

  std::string versao;
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  platform::TDateTime dhRecbto = 0;
  int tMed = 0;
  platform::TDateTime dhRetorno = 0;
  std::string xObs;
  std::string XmlRetorno;
  std::string tagGrupoMsg;

  // False for an empty or unreadable text (what was read stays).
  bool LerXml();
};

}  // namespace fiscal
