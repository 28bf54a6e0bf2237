// The parties of an NF-e: issuer, tax-office issue, recipient, pick-up and
// delivery places and the persons authorised to obtain the XML. CNPJCPF
// holds a CNPJ or a CPF as given; CEP is a number (the writer pads it).
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/document/nfe_collection.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal {

// enderEmit; the country is set by TNFe's constructor.
class TenderEmit {
 public:
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;

  void Assign(const TenderEmit& Source) { *this = Source; }
};

// emit
class TEmit {
 public:
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TdocCRT CRT = TdocCRT::crtRegimeNormal;

  void Assign(const TEmit& Source) { *this = Source; }
};

// avulsa: document issued by the tax office.
class TAvulsa {
 public:
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  platform::TDateTime dEmi = 0;
  platform::Currency vDAR;
  std::string repEmi;
  platform::TDateTime dPag = 0;

  void Assign(const TAvulsa& Source) { *this = Source; }
};

// enderDest; the country is set by TNFe's constructor.
class TEnderDest {
 public:
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;

  void Assign(const TEnderDest& Source) { *this = Source; }
};

// dest
class TDest {
 public:
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  TEnderDest EnderDest;
  TindIEDest indIEDest{};
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string Email;

  void Assign(const TDest& Source) { *this = Source; }
};

// retirada: pick-up place (no default country).
class TRetirada {
 public:
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string Email;
  std::string IE;

  void Assign(const TRetirada& Source) { *this = Source; }
};

// entrega: delivery place (no default country).
class TEntrega {
 public:
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string Email;
  std::string IE;

  void Assign(const TEntrega& Source) { *this = Source; }
};

// autXML
class TautXMLCollectionItem {
 public:
  std::string CNPJCPF;

  void Assign(const TautXMLCollectionItem& Source) { *this = Source; }
};

class TautXMLCollection : public TNFeCollection<TautXMLCollectionItem> {};

}  // namespace fiscal
