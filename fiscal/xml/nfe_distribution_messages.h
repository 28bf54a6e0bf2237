// The document distribution messages: TDistDFeInt writes the request
// distDFeInt, and TRetDistDFeInt reads the answer retDistDFeInt, unpacking
// every docZip (Base64 of gzip data, the unpacked size bounded) and reading
// the summary, full document or processed event inside. Generic over the
// document kind ("NFe", "CTe", ...); the NF-e service uses "NFe".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "platform/balc_object_list.h"
#include "platform/currency.h"
#include "platform/date_time.h"
#include "platform/decompress.h"

namespace fiscal {

class TBalcXmlNode;

class TDistDFeInt {
 public:
  // NF-e: version, `xmlns="http://www.portalfiscal.inf.br/nfe"`,
  // "nfeDadosMsg", "consChNFe", "chNFe", cUFAutor written.
  TDistDFeInt(std::string versao, std::string atributo_namespace, std::string grupo,
              std::string tag_consulta_chave, std::string tag_chave, bool gerar_cuf_autor);

  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  int cUFAutor = 0;
  std::string CNPJCPF;
  std::string ultNSU;
  std::string NSU;
  std::string Chave;

  // Plain text without declaration or blanks between elements.
  std::string GerarXML() const;
  // "yyyymmddhhnnss-con-dist-dfe.xml" of the current local time.
  std::string ObterNomeArquivo() const;

 private:
  std::string versao_;
  std::string atributo_namespace_;
  std::string grupo_;
  std::string tag_consulta_chave_;
  std::string tag_chave_;
  bool gerar_cuf_autor_;
};

class TresDFe {
 public:
  std::string chDFe;
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  platform::TDateTime dhEmi = 0;
  TTipoNFe tpNF{};
  platform::Currency vNF;
  std::string digVal;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  TSituacaoDFe cSitDFe{};
};

class TresEvento {
 public:
  int cOrgao = 0;
  std::string CNPJCPF;
  std::string chDFe;
  platform::TDateTime dhEvento = 0;
  TBalcTipoEvento tpEvento{};
  int nSeqEvento = 0;
  std::string xEvento;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
};

class TDetEventoCTe {
 public:
  std::string chCTe;
  TModal modal{};
  platform::TDateTime dhEmi = 0;
  std::string nProt;
  platform::TDateTime dhRecbto = 0;
};

class TDetEventoEmit {
 public:
  std::string CNPJ;
  std::string IE;
  std::string xNome;
};

class TitensAverbadosCollectionItem {
 public:
  platform::TDateTime dhEmbarque = 0;
  platform::TDateTime dhAverbacao = 0;
  std::string nDue;
  int nItem = 0;
  int nItemDue = 0;
  double qItem = 0;
  int motAlteracao = 0;
};

class TitensAverbadosCollection
    : public platform::TBalcObjectList<TitensAverbadosCollectionItem> {};

class TprocEvento_DetEvento {
 public:
  std::string versao;
  std::string descEvento;
  std::string nProt;
  std::string xJust;
  std::string xCorrecao;
  int tpAutor = 0;
  std::string verAplic;
  TDetEventoCTe CTe;
  TDetEventoEmit emit;
  TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento {
 public:
  std::string Id;
  TBalcTipoAmbiente tpAmb{};
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string chDFe;
  TBalcTipoEvento tpEvento{};
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest;
  std::string emailDest;
  int cOrgaoAutor = 0;
  platform::TDateTime dhRegEvento = 0;
  std::string nProt;
};

class TprocEvento {
 public:
  std::string Id;
  int cOrgao = 0;
  TBalcTipoAmbiente tpAmb{};
  std::string CNPJ;
  std::string chDFe;
  platform::TDateTime dhEvento = 0;
  TBalcTipoEvento tpEvento{};
  int nSeqEvento = 0;
  std::string verEvento;
  TprocEvento_DetEvento detEvento;
  TprocEvento_RetInfEvento RetinfEvento;
};

class TdocZipCollectionItem {
 public:
  std::string NSU;
  TSchemaDFe schema{};
  // The Base64 content as received.
  std::string InfZip;
  TresDFe resDFe;
  TresEvento resEvento;
  TprocEvento procEvento;
  // The unpacked document, led by an XML declaration; empty when its kind
  // was not recognised.
  std::string XML;
  // Folder + "/" + file name.
  std::string NomeArq;
};

class TdocZipCollection : public platform::TBalcObjectList<TdocZipCollectionItem> {};

// What the owning component gives the answer: the folder of a document and
// the saving of documents read from a file.
class TDistribuicaoDono {
 public:
  virtual ~TDistribuicaoDono() = default;
  virtual std::string GerarPathDistribuicao(const TdocZipCollectionItem& item) = 0;
  virtual bool SalvarArquivos() const = 0;
  virtual void Gravar(const std::string& NomeArquivo, const std::string& Conteudo) = 0;
};

class TRetDistDFeInt {
 public:
  // Without an owner an item's folder is empty.
  explicit TRetDistDFeInt(TDistribuicaoDono* dono, std::string tipo_dfe = "NFe");

  std::string versao;
  TBalcTipoAmbiente tpAmb{};
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  platform::TDateTime dhResp = 0;
  std::string ultNSU;
  std::string maxNSU;
  TdocZipCollection docZip;
  // The answer text as read.
  std::string XML;
  std::string XmlRetorno;
  // Bound on each unpacked document.
  std::size_t LimiteDescompactado = platform::kLimiteDescompactadoPadrao;

  // False for an empty text or any failure (items read so far stay).
  bool LerXml();
  bool LerXMLFromFile(const std::string& CaminhoArquivo, const std::string& tipo_dfe);
  // Raises "Arquivo: <path> não encontrado." for a missing file.
  void CarregarArquivo(const std::string& CaminhoArquivo);

  std::string GerarPathDistribuicao(const TdocZipCollectionItem& item) const;
  static std::string GerarNomeArquivo(const TdocZipCollectionItem& item);

  // The steps of LerXml, public for callers that read parts.
  void LerDocumentoDecodificado(const std::string& texto, int indice);
  void LerResumo(const TBalcXmlNode* no, int indice);
  void LerResumoEvento(const TBalcXmlNode* no, int indice);
  void LerDocumento(const TBalcXmlNode* no, int indice);
  void LerEvento(const TBalcXmlNode* no, int indice);

 private:
  TDistribuicaoDono* dono_;
  std::string tipo_;
};

}  // namespace fiscal
