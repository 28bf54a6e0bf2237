// The transport group (transp): carrier, withheld ICMS, vehicle, trailers
// and volumes with their seals.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/model/document/nfe_collection.h"
#include "platform/currency.h"

namespace fiscal {

// transporta
class TTransporta {
 public:
  // One text holds either number, and no field records which of the two it is.
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;

  // The implicit copy assignment covers every member, so a field added to the class is copied
  // without a change here.
  void Assign(const TTransporta& Source) { *this = Source; }
};

// retTransp
class TretTransp {
 public:
  platform::Currency vServ;
  platform::Currency vBCRet;
  platform::Currency pICMSRet;
  platform::Currency vICMSRet;
  std::string CFOP;
  // The initializer is needed because a plain int would otherwise start indeterminate; the strings
  // start empty on their own.
  int cMunFG = 0;

  void Assign(const TretTransp& Source) { *this = Source; }
};

// veicTransp
class TveicTransp {
 public:
  std::string placa;
  std::string UF;
  std::string RNTC;

  void Assign(const TveicTransp& Source) { *this = Source; }
};

// reboque
class TReboqueCollectionItem {
 public:
  std::string placa;
  std::string UF;
  std::string RNTC;

  void Assign(const TReboqueCollectionItem& Source) { *this = Source; }
};

class TReboqueCollection : public TNFeCollection<TReboqueCollectionItem> {};

// lacres
class TLacresCollectionItem {
 public:
  std::string nLacre;

  void Assign(const TLacresCollectionItem& Source) { *this = Source; }
};

class TLacresCollection : public TNFeCollection<TLacresCollectionItem> {};

// vol
class TVolCollectionItem {
 public:
  int qVol = 0;
  std::string esp;
  std::string marca;
  std::string nVol;
  platform::Currency pesoL;
  platform::Currency pesoB;
  // Seals belong to one volume, so copying a volume assigns this collection as well as the plain
  // fields.
  TLacresCollection Lacres;

  void Assign(const TVolCollectionItem& Source) { *this = Source; }
};

class TVolCollection : public TNFeCollection<TVolCollectionItem> {};

// transp
class TTransp {
 public:
  // The braces value-initialise the member, so a new object does not start with an indeterminate
  // value.
  TdocModalidadeFrete modFrete{};
  TTransporta Transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection Vol;
  TReboqueCollection Reboque;
  std::string vagao;
  std::string balsa;

  // Copies the whole tree by member assignment: the nested groups, both collections and the two
  // texts at the end.
  void Assign(const TTransp& Source) { *this = Source; }
};

}  // namespace fiscal
