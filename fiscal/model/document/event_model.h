// One fiscal event of an NF-e or NFC-e (infEvento with its detEvento) and
// the authority's answer to it (retEvento). The event batch owns one of
// each per event; the event writer reads them and the answer reader fills
// the second.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/model/document/event_detail.h"
#include "platform/balc_exception.h"
#include "platform/balc_object_list.h"
#include "platform/date_time.h"

namespace fiscal {

// Raised by the event batch, for example for an event type without a
// file-name rule.
class EventoException : public platform::EBalcException {
 public:
  explicit EventoException(const std::string& message) : platform::EBalcException(message) {}
};

class TInfEvento {
 public:
  TInfEvento() = default;
  TInfEvento(const TInfEvento&) = delete;
  TInfEvento& operator=(const TInfEvento&) = delete;
  ~TInfEvento() = default;

  std::string id;

  // The stored code, or, while that is 0, the state code that opens chNFe
  // (0 when it does not open with digits).
  int cOrgao() const;
  void SetcOrgao(int value) { cOrgao_ = value; }

  TBalcTipoAmbiente tpAmb{};
  std::string CNPJ;
  std::string chNFe;
  platform::TDateTime dhEvento = 0;
  TBalcTipoEvento tpEvento{};
  int nSeqEvento = 0;
  std::string versaoEvento;
  TDetEvento detEvento;

  // The description the event writer puts in descEvento; empty for types
  // without one.
  std::string DescEvento() const;
  // The event code of tpEvento ("110111"); empty when it has none.
  std::string TipoEvento() const;
  // The printable description of a type; "Não Definido" when it has none.
  static std::string DescricaoTipoEvento(TBalcTipoEvento tipo);

  // Takes the identification of another event (id, cOrgao, tpAmb, CNPJ,
  // chNFe, dhEvento, nSeqEvento, versaoEvento); type and detail stay.
  void CopiarIdentificacao(const TInfEvento& de);

 private:
  int cOrgao_ = 0;
};

// A key still pending in the answer.
class TRetchNFePendCollectionItem {
 public:
  std::string ChavePend;
};

class TRetchNFePendCollection : public platform::TBalcObjectList<TRetchNFePendCollectionItem> {};

class TRetInfEvento {
 public:
  TRetInfEvento() = default;
  TRetInfEvento(const TRetInfEvento&) = delete;
  TRetInfEvento& operator=(const TRetInfEvento&) = delete;
  ~TRetInfEvento() = default;

  std::string Id;
  TBalcTipoAmbiente tpAmb{};
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string chNFe;
  TBalcTipoEvento tpEvento{};
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest;
  std::string emailDest;
  int cOrgaoAutor = 0;
  platform::TDateTime dhRegEvento = 0;
  std::string nProt;
  TRetchNFePendCollection chNFePend;
  // The answer's XML as received, byte for byte.
  std::string XML;
  // The file the answer was saved to.
  std::string NomeArquivo;
};

}  // namespace fiscal
