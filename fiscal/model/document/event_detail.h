// TDetEvento: the details of one event (detEvento). One class carries the
// fields of every event type; the event writer decides which it uses.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/model/document/event_detail_groups.h"
#include "fiscal/model/document/nfe_parties.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal {

// The correction letter's conditions of use, stored when xCondUso is set
// to an empty text.
extern const std::string_view kCondicoesUsoCCe;

// Lists are owned by the detail; the replaceable ones are public members
// that a whole new list can be moved into.
class TDetEvento {
 public:
  TDetEvento() = default;
  TDetEvento(const TDetEvento&) = delete;
  TDetEvento& operator=(const TDetEvento&) = delete;
  ~TDetEvento() = default;

  std::string versao;
  std::string descEvento;
  std::string xCorrecao;

  const std::string& xCondUso() const { return xCondUso_; }
  // An empty text stores the correction letter's conditions of use.
  void SetxCondUso(std::string_view value);

  std::string nProt;
  std::string xJust;
  int cOrgaoAutor = 0;
  TdocTipoAutor tpAutor{};
  std::string verAplic;
  std::string chNFeRef;
  platform::TDateTime dhEmi = 0;
  TTipoNFe tpNF{};
  std::string IE;
  TDestinatario dest;
  platform::Currency vNF;
  platform::Currency vICMS;
  platform::Currency vST;
  TitemPedidoCollection itemPedido;
  std::string idPedidoCancelado;
  platform::TDateTime dhEntrega = 0;
  std::string nDoc;
  std::string xNome;
  double latGPS = 0;
  double longGPS = 0;
  std::string hashComprovante;
  platform::TDateTime dhHashComprovante = 0;
  std::string nProtEvento;
  TautXMLCollection autXML;
  TAutorizacao tpAutorizacao{};
  platform::TDateTime dhTentativaEntrega = 0;
  int nTentativa = 0;
  TtpMotivo tpMotivo{};
  std::string xJustMotivo;
  std::string hashTentativaEntrega;
  platform::TDateTime dhHashTentativaEntrega = 0;
  std::string UF;
  TdetPagCollection detPag;
  std::string tpEventoAut;
  TgCredPresCollection gCredPres;
  TgConsumoCollection gConsumo;

  TgConsumoZFMCollection& gConsumoZFM() { return gConsumoZFM_; }
  const TgConsumoZFMCollection& gConsumoZFM() const { return gConsumoZFM_; }

  TgPerecimentoCollection gPerecimento;

  TgPerecimentoFornCollection& gPerecimentoForn() { return gPerecimentoForn_; }
  const TgPerecimentoFornCollection& gPerecimentoForn() const { return gPerecimentoForn_; }
  TgItemNaoFornecidoCollection& gItemNaoFornecido() { return gItemNaoFornecido_; }
  const TgItemNaoFornecidoCollection& gItemNaoFornecido() const { return gItemNaoFornecido_; }

  TgImobilizacaoCollection gImobilizacao;
  TgConsumoCombCollection gConsumoComb;
  TgCreditoCollection gCredito;
  TIndAceitacao indAceitacao{};
  platform::TDateTime dPrevEntrega = 0;

 private:
  std::string xCondUso_;
  TgConsumoZFMCollection gConsumoZFM_;
  TgPerecimentoFornCollection gPerecimentoForn_;
  TgItemNaoFornecidoCollection gItemNaoFornecido_;
};

}  // namespace fiscal
