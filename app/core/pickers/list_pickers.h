// The list and value dialogs: a code of a fixed list, a printer model, a
// database server, a printer, an additional description, a tax history
// line or an identifier. Each shows through the dialog service and hands
// its answer back as the form's public field did.
#pragma once

#include <string>
#include <vector>

#include "app/core/base/app_records.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/pickers/table_picker.h"

namespace rovida {
class TROVIDATable;
}

namespace app {

// `Tfrmbuscacsosn`: the title and the lines "code - description" of a
// kind (0 ICMS: CSOSN under the Simples Nacional, `modalidade` "0" or
// empty, CST otherwise; 1 PIS/COFINS; 2 IPI) and the width of the code.
struct TListaCodigos {
  std::string titulo;
  std::vector<std::string> linhas;
  std::size_t digitos = 2;
};
TListaCodigos ListaCodigosTributarios(int tipo, const std::string& modalidade);
// The chosen code (`csosn_codigo`), empty when cancelled. The first line
// is selected when the dialog opens.
std::string BuscaCSOSN(int tipo, const std::string& modalidade);

// `Tfrmbuscamodelos`: the receipt printer models; the chosen position or -1.
const std::vector<std::string>& ModelosImpressora();
int BuscaModeloImpressora();

// `Tfrmselecionabd`: the chosen line of the caller's list, empty when none.
std::string SelecionaServidorBD(const std::vector<std::string>& lista);

// `Tfrmbuscaimpressoras`: the printer names installed; the entry equal to
// the current one is selected. The chosen name, empty when cancelled.
std::string BuscaImpressora(const std::vector<std::string>& instaladas, const std::string& porta_impressora);

// `Tfrmdescricoes` (descriptions_picker.h): the chosen description and,
// with `tipo` 1, its barcode; both empty when cancelled.
struct TDescricaoEscolhida {
  std::string linha;
  std::string barra;
};
TDescricaoEscolhida BuscaDescricao(const std::vector<std::string>& lista, const std::vector<std::string>& barras, int tipo);

// `Tfrmhisttrib`: the tax history of a barcode in `tblhisttrib`. The
// confirmation of the current row: none chosen (empty barcode) beeps,
// says "Não foi selecionado nenhum item !" and keeps the dialog open
// (false); otherwise the answer.
class THistoricoTributos : public TDialogModel {
 public:
  explicit THistoricoTributos(rovida::TROVIDATable& tblhisttrib) : tabela_(tblhisttrib) {}
  rovida::TROVIDATable& Tabela() const noexcept { return tabela_; }
  // The grid's columns.
  static TDefinicaoPicker Definicao();
  bool Confirmar();
  void Cancelar() { retorno = {}; }
  // Shows the dialog; `retorno` holds the answer.
  THistorico_tributos Executar();
  THistorico_tributos retorno;

 private:
  rovida::TROVIDATable& tabela_;
};

// `Tfrmid`: the typed identifier in upper case, empty when cancelled.
std::string PedeIdentificador();

}  // namespace app
