// The report forms of the DANFE renderer (internal to the renderer).
#pragma once

#include <memory>

#include "fiscal/print/danfe/danfe_form.h"

namespace fiscal {

std::unique_ptr<TfrlDANFeRL> CriarDANFeRetrato(TBalcNFeDANFeRL& danfe, TNFe& nfe);
std::unique_ptr<TfrlDANFeRL> CriarDANFePaisagem(TBalcNFeDANFeRL& danfe, TNFe& nfe);
std::unique_ptr<TfrlDANFeRL> CriarDANFeSimplificado(TBalcNFeDANFeRL& danfe, TNFe& nfe);
std::unique_ptr<TfrlDANFeRL> CriarDANFeEtiqueta(TBalcNFeDANFeRL& danfe, TNFe& nfe);

// The event report (TfrlDANFeEventoRL) and the voiding report
// (TfrmNFeDAInutRL): one A4 page each.
class TfrlDANFeEventoRL {
 public:
  static TRLRelatorio Montar(TBalcNFeDANFeRL& danfe, TInfEventoCollectionItem& evento, TNFe* nfe);
  static void Imprimir(TBalcNFeDANFeRL& danfe, TInfEventoCollectionItem& evento, TNFe* nfe);
  // Several events into one file, one after the other.
  static void SalvarPDF(TBalcNFeDANFeRL& danfe,
                        const std::vector<std::pair<TInfEventoCollectionItem*, TNFe*>>& eventos,
                        const std::string& arquivo);
  static void SalvarPDF(TBalcNFeDANFeRL& danfe, TInfEventoCollectionItem& evento, std::ostream& saida,
                        TNFe* nfe);
  static TRLInfoPDF Informacoes(const TBalcNFeDANFeRL& danfe, const TNFe* nfe);
};

class TfrmNFeDAInutRL {
 public:
  static TRLRelatorio Montar(TBalcNFeDANFeRL& danfe, TinutNFe& inut, TNFe* nfe);
  static void Imprimir(TBalcNFeDANFeRL& danfe, TinutNFe& inut, TNFe* nfe);
  static void SalvarPDF(TBalcNFeDANFeRL& danfe, TinutNFe& inut, const std::string& arquivo, TNFe* nfe);
  static void SalvarPDF(TBalcNFeDANFeRL& danfe, TinutNFe& inut, std::ostream& saida, TNFe* nfe);
  static TRLInfoPDF Informacoes(const TBalcNFeDANFeRL& danfe, const TNFe* nfe);
};

}  // namespace fiscal
