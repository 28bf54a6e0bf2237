// The receipt query (consReciNFe, written with the positional writer) and
// the reader of its answer (retConsReciNFe with one protNFe per document
// of a processed batch).
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/xmlkit/tag_writer.h"
#include "platform/balc_object_list.h"
#include "platform/date_time.h"

namespace fiscal {

class TConsReciDFe {
 public:
  // ANameSpace: the attribute text written into the root tag;
  // AtagGrupoMsg: the suffix of the names ("NFe").
  TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg);

  TGerador& Gerador() { return gerador_; }
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  std::string nRec;

  // True when the writer recorded no alert; the text is in Gerador's
  // ArquivoFormatoXML either way.
  bool GerarXML();
  // The receipt's digits + "-ped-rec.xml".
  std::string ObterNomeArquivo() const;

 private:
  TGerador gerador_;
  std::string versao_;
  std::string name_space_;
  std::string tag_grupo_msg_;
};

// One protocol of a processed batch.
class TProtDFeCollectionItem {
 public:
  std::string Id;
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic;
  std::string chDFe;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string XMLprotDFe;
  int cMSg = 0;
  std::string xMsg;
};

class TProtDFeCollection : public platform::TBalcObjectList<TProtDFeCollectionItem> {
 public:
  // Copies the items of another list in place of its own.
  void Assign(const TProtDFeCollection& Source);
};

class TRetConsReciDFe {
 public:
  explicit TRetConsReciDFe(std::string AtagGrupoMsg) : tagGrupoMsg(std::move(AtagGrupoMsg)) {}

  // The text to read (the positional reader's whole text).
  std::string Arquivo;
  std::string versao;
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic;
  std::string nRec;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  int cMsg = 0;
  std::string xMsg;
  TProtDFeCollection ProtDFe;
  std::string tagGrupoMsg;

  // False when the answer group is missing or anything failed.
  bool LerXML();
};

// The answer text as the reader wants it: the XML escapes, character
// references and the named entities of the accented Portuguese letters
// ("&aacute;", "&ccedil;") replaced by their characters.
std::string DecodificarRespostaRecibo(std::string_view texto);

}  // namespace fiscal
