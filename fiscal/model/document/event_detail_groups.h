// The groups and list items inside the details of an event (detEvento):
// the recipient, ordered items, payments and the item groups of the
// tax-reform events. Every sub-group exists from its owner's creation.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/document/nfe_items.h"
#include "platform/balc_object_list.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal {

// dest of the EPEC event.
class TDestinatario {
 public:
  std::string UF;
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string IE;
};

// itemPedido of an extension request.
class TitemPedidoCollectionItem {
 public:
  int numItem = 0;
  platform::Currency qtdeItem;
};

class TitemPedidoCollection : public platform::TBalcObjectList<TitemPedidoCollectionItem> {};

// detPag of the financial reconciliation event.
class TdetPagCollectionItem {
 public:
  TdocIndicadorPagamento indPag{};
  TdocFormaPagamento tPag{};
  std::string xPag;
  platform::Currency vPag;
  platform::TDateTime dPag = 0;
  std::string CNPJPag;
  std::string UFPag;
  std::string CNPJIF;
  TdocBandeiraCartao tBand{};
  std::string cAut;
  std::string CNPJReceb;
  std::string UFReceb;
};

class TdetPagCollection : public platform::TBalcObjectList<TdetPagCollectionItem> {};

// gIBS and gCBS of a presumed credit.
class TgIBSgCBS {
 public:
  TcCredPres cCredPres{};
  double pCredPres = 0;
  double vCredPres = 0;
};

class TgCredPresCollectionItem {
 public:
  int nItem = 0;
  double vBC = 0;
  TgIBSgCBS gIBS;
  TgIBSgCBS gCBS;
};

class TgCredPresCollection : public platform::TBalcObjectList<TgCredPresCollectionItem> {};

// gConsumo: item destined to personal consumption.
class TgControleEstoque {
 public:
  double qConsumo = 0;
  std::string uConsumo;
};

class TgConsumoCollectionItem {
 public:
  int nItem = 0;
  double vIBS = 0;
  double vCBS = 0;
  TgControleEstoque gControleEstoque;
  TDFeReferenciado DFeReferenciado;
};

class TgConsumoCollection : public platform::TBalcObjectList<TgConsumoCollectionItem> {};

// gConsumoZFM: import into ALC/ZFM not converted into exemption.
class TgControleEstoqueZFM {
 public:
  double qtde = 0;
  std::string unidade;
};

class TgConsumoZFMCollectionItem {
 public:
  int nItem = 0;
  double vIBS = 0;
  double vCBS = 0;

  TgControleEstoqueZFM& gControleEstoque() { return gControleEstoque_; }
  const TgControleEstoqueZFM& gControleEstoque() const { return gControleEstoque_; }

 private:
  TgControleEstoqueZFM gControleEstoque_;
};

class TgConsumoZFMCollection : public platform::TBalcObjectList<TgConsumoZFMCollectionItem> {};

// gPerecimento: loss during transport contracted by the buyer.
class TgControleEstoquePerecimento {
 public:
  double qPerecimento = 0;
  std::string uPerecimento;
};

class TgPerecimentoCollectionItem {
 public:
  int nItem = 0;
  double vIBS = 0;
  double vCBS = 0;
  TgControleEstoquePerecimento gControleEstoque;
};

class TgPerecimentoCollection : public platform::TBalcObjectList<TgPerecimentoCollectionItem> {};

// gPerecimentoForn: loss during transport contracted by the supplier.
class TgControleEstoquePerecimentoForn {
 public:
  double qPerecimento = 0;
  std::string uPerecimento;
  double vIBS = 0;
  double vCBS = 0;
};

class TgPerecimentoFornCollectionItem {
 public:
  int nItem = 0;
  double vIBS = 0;
  double vCBS = 0;

  TgControleEstoquePerecimentoForn& gControleEstoque() { return gControleEstoque_; }
  const TgControleEstoquePerecimentoForn& gControleEstoque() const { return gControleEstoque_; }

 private:
  TgControleEstoquePerecimentoForn gControleEstoque_;
};

class TgPerecimentoFornCollection
    : public platform::TBalcObjectList<TgPerecimentoFornCollectionItem> {};

// gItemNaoFornecido: supply not made after advance payment.
class TgControleEstoqueItemNaoFornecido {
 public:
  double qNaoFornecida = 0;
  std::string uNaoFornecida;
};

class TgItemNaoFornecidoCollectionItem {
 public:
  int nItem = 0;
  double vIBS = 0;
  double vCBS = 0;

  TgControleEstoqueItemNaoFornecido& gControleEstoque() { return gControleEstoque_; }
  const TgControleEstoqueItemNaoFornecido& gControleEstoque() const { return gControleEstoque_; }

 private:
  TgControleEstoqueItemNaoFornecido gControleEstoque_;
};

class TgItemNaoFornecidoCollection
    : public platform::TBalcObjectList<TgItemNaoFornecidoCollectionItem> {};

// gImobilizacao: item turned into fixed assets.
class TgControleEstoqueImobilizacao {
 public:
  double qImobilizado = 0;
  std::string uImobilizado;
};

class TgImobilizacaoCollectionItem {
 public:
  int nItem = 0;
  double vIBS = 0;
  double vCBS = 0;
  TgControleEstoqueImobilizacao gControleEstoque;
};

class TgImobilizacaoCollection : public platform::TBalcObjectList<TgImobilizacaoCollectionItem> {};

// gConsumoComb: fuel credit appropriation.
class TgControleEstoqueComb {
 public:
  double qComb = 0;
  std::string uComb;
};

class TgConsumoCombCollectionItem {
 public:
  int nItem = 0;
  double vIBS = 0;
  double vCBS = 0;
  TgControleEstoqueComb gControleEstoque;
};

class TgConsumoCombCollection : public platform::TBalcObjectList<TgConsumoCombCollectionItem> {};

// gCredito: credit for goods and services that depend on the buyer.
class TgCreditoCollectionItem {
 public:
  int nItem = 0;
  double vCredIBS = 0;
  double vCredCBS = 0;
};

class TgCreditoCollection : public platform::TBalcObjectList<TgCreditoCollectionItem> {};

}  // namespace fiscal
