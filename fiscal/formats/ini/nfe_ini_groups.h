// The group writers and readers of the NF-e INI text, one source file per
// part of the document. Internal to TNFeIniWriter and TNFeIniReader.
#pragma once

#include "fiscal/formats/ini/nfe_ini_values.h"
#include "fiscal/model/document/nfe_root.h"

namespace fiscal::ini_nfe {

// Identificacao with gPagAntecipado, NFRef, Emitente, Avulsa,
// Destinatario, Retirada and Entrega; autXML apart (it comes later).
void GravarCabecalho(TIniTexto& ini, const TNFe& nfe);
void GravarAutXML(TIniTexto& ini, const TNFe& nfe);
void LerCabecalho(const TIniTexto& ini, int ambiente, int tpEmis, TNFe& nfe);

// Every item with its product groups, taxes and reform groups.
void GravarItens(TIniTexto& ini, const TNFe& nfe);
void LerItens(const TIniTexto& ini, TNFe& nfe);

// The taxes of item `n` (1-based): ICMS to ISSQN, then IS and IBSCBS.
void GravarImposto(TIniTexto& ini, const TNFe& nfe, int n, const TImposto& imp);
void LerImposto(const TIniTexto& ini, int n, TImposto& imp);
void GravarReformaItem(TIniTexto& ini, const TNFe& nfe, int n, const TImposto& imp);
void LerReformaItem(const TIniTexto& ini, int n, TImposto& imp);
void GravarReformaTotais(TIniTexto& ini, const TTotal& total);
void LerReformaTotais(const TIniTexto& ini, TTotal& total);

// Total to procNFe.
void GravarFechamento(TIniTexto& ini, const TNFe& nfe);
void LerFechamento(const TIniTexto& ini, TNFe& nfe);

}  // namespace fiscal::ini_nfe
