// The inventory block of the digital tax book (`Tfrmblocoh`, "Bloco H"):
// the stock of every product not deleted at a chosen date, rolled back
// from the counts, posted purchases, sales and write-offs, valued at its
// latest sale day's average price, written to the local work table
// `blocoh` and then to "blocohDDMMYYYY.txt" of the working folder in the
// layout the accountant's software reads: every line between "|", decimal
// commas whatever the locale, Windows-1252 text with CR LF.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/forms/form.h"
#include "platform/date_time.h"

namespace app {

class TPrincipal;
class TNavegacao;

struct TLinhaBlocoH {
  int codigo = 0;
  std::string un{};
  double qtde = 0;
  double valor = 0;
  double valor_total = 0;
  std::string cst{};
  double base_calc = 0;
  double vl_icms = 0;
};

// The file's text (UTF-8; the file itself is single-byte).
std::string TextoBlocoH(platform::TDateTime Data, bool MudaModalidade,
                        const std::vector<TLinhaBlocoH>& Linhas);
// "blocohDDMMYYYY.txt".
std::string NomeArquivoBlocoH(platform::TDateTime Data);

class Tfrmblocoh : public TFormulario {
 public:
  explicit Tfrmblocoh(TPrincipal& Principal);
  ~Tfrmblocoh() override;

  TControle& edtdtfvendas;
  TControle& cbmudamodalidade;
  TControle& btprocessarcupomgeral;
  // The aggregates on four threads (false: one after another).
  bool Paralelo = true;

  void FormActivate();
  void btprocessarcupomgeralClick();
  void btperiodoClick();
  void FecharPeloUsuario() override;
  // Fills `blocoh` for the date and writes the file.
  void SA_Processar_histprico_Prod(platform::TDateTime Data);
  // The rows of the last run.
  const std::vector<TLinhaBlocoH>& Linhas() const noexcept { return FLinhas; }

 private:
  TPrincipal& FPrincipal;
  std::unique_ptr<TNavegacao> FNavegacao;
  std::vector<TLinhaBlocoH> FLinhas;
  bool FExecutando = false;
};

}  // namespace app
