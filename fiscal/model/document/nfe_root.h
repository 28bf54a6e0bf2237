// TNFe: one NF-e (model 55) or NFC-e (model 65) in memory. Every group
// exists from the document's creation; lists start empty. The model holds
// data only: it validates, formats and computes nothing.
#pragma once

#include <string>

#include "fiscal/model/document/nfe_billing.h"
#include "fiscal/model/document/nfe_closing.h"
#include "fiscal/model/document/nfe_identification.h"
#include "fiscal/model/document/nfe_items.h"
#include "fiscal/model/document/nfe_parties.h"
#include "fiscal/model/document/nfe_payment.h"
#include "fiscal/model/document/nfe_totals.h"
#include "fiscal/model/document/nfe_transport.h"
#include "fiscal/model/document/proc_nfe.h"
#include "fiscal/model/xmlkit/xml_signature.h"

namespace fiscal {

// infNFe: the element's Id ("NFe" + access key, set by the writer) and the
// layout version the writer and reader use.
class TinfNFe {
 public:
  std::string ID;
  double Versao = 0;

  void Assign(const TinfNFe& Source) { *this = Source; }
};

// infNFeSupl: NFC-e QR-code text and consultation address.
class TinfNFeSupl {
 public:
  std::string qrCode;
  std::string urlChave;

  void Assign(const TinfNFeSupl& Source) { *this = Source; }
};

// infRespTec: technical responsible.
class TinfRespTec {
 public:
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  int idCSRT = 0;
  std::string hashCSRT;

  void Assign(const TinfRespTec& Source) { *this = Source; }
};

class TNFe {
 public:
  // Both addresses start in Brazil (1058, "BRASIL").
  TNFe();
  TNFe(const TNFe&) = delete;
  TNFe& operator=(const TNFe&) = delete;
  ~TNFe() = default;

  TinfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TautXMLCollection autXML;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  TpagCollection pag;
  TinfIntermed infIntermed;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  Tcana cana;
  TinfNFeSupl infNFeSupl;
  TSignature signature;
  TProcNFe procNFe;
  TinfRespTec infRespTec;
  Tagropecuario agropecuario;

  // Copies every group, list items into new objects: the copy shares
  // nothing with `Source`.
  void Assign(const TNFe& Source);
};

}  // namespace fiscal
