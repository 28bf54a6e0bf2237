// The date and period dialogs and the routines that hand their answers
// back as values; the product-line and delivery-manifest pickers.
#pragma once

#include <string>

#include "app/core/dialogs/dialog_service.h"
#include "platform/date_time.h"

namespace app {

class Tdm;

// `Tfrmselecionadata` ("Seleção de data"): a date field `edtdata` and a
// calendar; dates before today are refused.
class TSelecionaData : public TDialogModel {
 public:
  TSelecionaData(std::string rodape, std::string edtdata, platform::TDateTime hoje);

  // A field that is no date gets today; the calendar shows the field's date.
  void Ativar();
  void CliqueCalendario(platform::TDateTime data);
  // A field that is no date takes the calendar's; a date before today
  // beeps, says "Data inválida para a operação !" and stays (false).
  bool Confirmar();
  void Cancelar() { edtdata = "01/01/1800"; }

  std::string rodape;
  std::string edtdata;
  platform::TDateTime calendario = 0;
  platform::TDateTime hoje = 0;
};

// `Tfrmselecaodatas` ("Seleção de datas"): start and end fields and a range
// calendar.
class TSelecaoDatas : public TDialogModel {
 public:
  explicit TSelecaoDatas(platform::TDateTime hoje);

  // The calendar's range is today to today.
  void Ativar();
  // A range chosen on the calendar is written into both fields.
  void CliqueCalendario(platform::TDateTime inicio, platform::TDateTime fim);
  // Leaving a field: a field that is no date fills the start with the
  // first day of the month and the end with the last; valid dates move
  // the calendar to them, so that confirming keeps what was typed.
  void SaiCampo();
  void Confirmar();
  void Cancelar();

  bool definido = false;
  std::string edtdti, edtdtf;
  platform::TDateTime inicio = 0, fim = 0;
  platform::TDateTime hoje = 0;
};

// `SelecionaData`: the date typed or chosen; today when the text is no date.
platform::TDateTime SelecionaData(const std::string& rodape, platform::TDateTime padrao, platform::TDateTime hoje);

struct TPeriodo {
  bool definido = false;
  platform::TDateTime inicio = 0, fim = 0;
};
// `SelecionaPeriodo`: the dates only when the period was defined.
TPeriodo SelecionaPeriodo(platform::TDateTime hoje);

// `SelecionaLinha`: the product-line picker (`Tfrmbuscalinhas`, its answer
// "linha"); empty when nothing was chosen.
std::string SelecionaLinha();

// `SelecionaRomaneio`: the number of an open delivery manifest. With
// `direto` and exactly one open, that one without a picker; otherwise the
// manifest picker (`Tfrmbuscaromaneio`, Kind = `direto`) leaves
// `tblromaneio` on the chosen one.
std::string SelecionaRomaneio(Tdm& dm, bool direto);

}  // namespace app
