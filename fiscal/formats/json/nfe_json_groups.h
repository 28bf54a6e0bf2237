// The group writers and readers of the NF-e JSON text, one source file per
// part of the document. Internal to TNFeJSONWriter and TNFeJSONReader.
#pragma once

#include "fiscal/formats/json/nfe_json_values.h"
#include "fiscal/model/document/nfe_root.h"

namespace fiscal::json_nfe {

// ide, emit, avulsa, dest, retirada, entrega and autXML, into infNFe.
void GravarIdentificacao(TJson& infNFe, const TNFe& nfe);
void LerIdentificacao(const TLeitorJson& infNFe, TNFe& nfe);

// det with prod and its sub-groups.
void GravarItens(TJson& infNFe, const TNFe& nfe);
void LerItens(const TLeitorJson& infNFe, TNFe& nfe);

// An item's imposto: ICMS to ISSQN, then IS and IBSCBS.
TJson GravarImposto(const TNFe& nfe, const TDetCollectionItem& item);
void LerImposto(const TLeitorJson& imposto, const TNFe& nfe, TImposto& destino);

// The ICMS group of an item (its group chosen by the situation and the
// issuer's regime).
TJson GravarICMS(const TNFe& nfe, const TICMS& icms);
void LerICMS(const TLeitorJson& icms, TICMS& destino);

// IS and IBSCBS of an item, ISTot and IBSCBSTot of the totals.
void GravarReformaItem(TJson& imposto, const TNFe& nfe, const TImposto& origem);
void LerReformaItem(const TLeitorJson& imposto, TImposto& destino);
void GravarReformaTotais(TJson& total, const TTotal& origem);
void LerReformaTotais(const TLeitorJson& total, TTotal& destino);

// total, transp, cobr, pag, infIntermed, infAdic, exporta, compra, cana,
// infRespTec and agropecuario.
void GravarFechamento(TJson& infNFe, const TNFe& nfe);
void LerFechamento(const TLeitorJson& infNFe, TNFe& nfe);

}  // namespace fiscal::json_nfe
