/*
 * Runs the date, period, product-line and manifest dialogs and turns their outcome into plain
 * values. For dates, a model object holds the field texts and the calendar position; it is
 * activated, handed to the dialog service by pointer, updated from the returned values and then
 * confirmed or cancelled. The text fields are what is parsed at the end, so each step keeps them
 * in line with the calendar. The manifest picker instead leaves its answer in a table.
 */
#include "app/core/pickers/date_pickers.h"

#include <cmath>

#include "app/core/base/date_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"

namespace app {

TSelecionaData::TSelecionaData(std::string rodape_, std::string edtdata_, platform::TDateTime hoje_)
    : rodape(std::move(rodape_)), edtdata(std::move(edtdata_)), hoje(std::floor(hoje_)) {}

void TSelecionaData::Ativar() {
  if (!DataValida(edtdata)) edtdata = DataTexto(hoje);
  // The line above guarantees a readable date, without which this dereference would have no value.
  calendario = *LerData(edtdata);
}

void TSelecionaData::CliqueCalendario(platform::TDateTime data) {
  calendario = std::floor(data);
  edtdata = DataTexto(calendario);
}

bool TSelecionaData::Confirmar() {
  if (!DataValida(edtdata)) edtdata = DataTexto(calendario);
  if (*LerData(edtdata) < hoje) {
    Bipe();
    Alerta("Data inválida para a operação !", 0);
    return false;
  }
  return true;
}

TSelecaoDatas::TSelecaoDatas(platform::TDateTime hoje_) : hoje(std::floor(hoje_)) {}

void TSelecaoDatas::Ativar() { inicio = fim = hoje; }

void TSelecaoDatas::CliqueCalendario(platform::TDateTime inicio_, platform::TDateTime fim_) {
  inicio = std::floor(inicio_);
  fim = std::floor(fim_);
  edtdti = DataTexto(inicio);
  edtdtf = DataTexto(fim);
}

// Each field is repaired on its own, so a valid start survives an unreadable end. Both
// dereferences below rely on this repair having run.
void TSelecaoDatas::SaiCampo() {
  if (!DataValida(edtdti) || !DataValida(edtdtf)) {
    if (!DataValida(edtdti)) edtdti = PrimeiroDiaDoMes(hoje);
    if (!DataValida(edtdtf)) edtdtf = UltimoDiaDoMes(hoje);
  }
  inicio = *LerData(edtdti);
  fim = *LerData(edtdtf);
}

// The fields are rewritten from `inicio` and `fim`, so the calendar range wins over the text.
// Typed dates count only if SaiCampo has moved the range to them first.
void TSelecaoDatas::Confirmar() {
  definido = true;
  edtdti = DataTexto(inicio);
  edtdtf = DataTexto(fim);
}

void TSelecaoDatas::Cancelar() {
  definido = false;
  edtdti.clear();
  edtdtf.clear();
}

platform::TDateTime SelecionaData(const std::string& rodape, platform::TDateTime padrao, platform::TDateTime hoje) {
  // A default of 0 means no date: the field starts empty and Ativar fills in today.
  TSelecionaData dialogo(rodape, padrao == 0 ? std::string() : DataTexto(padrao), hoje);
  dialogo.Ativar();
  for (;;) {
    TDialogRequest pedido;
    pedido.Form = "Tfrmselecionadata";
    pedido.Texts = {"Seleção de data", rodape};
    pedido.Values = {{"edtdata", dialogo.edtdata}};
    pedido.Model = &dialogo;
    const auto r = Dialogs().Show(pedido);
    if (!r.Confirmed) {
      // Cancelling puts 01/01/1800 in the field, and that text then goes through the same parse
      // below as a typed date.
      dialogo.Cancelar();
      break;
    }
    if (r.Values.count("edtdata") != 0) dialogo.edtdata = r.Value("edtdata");
    // A refused date goes round the loop again, and the dialog reopens showing the text that was
    // refused.
    if (dialogo.Confirmar()) break;
  }
  const auto data = LerData(dialogo.edtdata);
  return data ? *data : std::floor(hoje);
}

TPeriodo SelecionaPeriodo(platform::TDateTime hoje) {
  TSelecaoDatas dialogo(hoje);
  dialogo.Ativar();
  TDialogRequest pedido;
  pedido.Form = "Tfrmselecaodatas";
  pedido.Texts = {"Seleção de datas"};
  pedido.Model = &dialogo;
  const auto r = Dialogs().Show(pedido);
  if (!r.Confirmed) {
    dialogo.Cancelar();
    return {};
  }
  // When the dialog returns either field, the other falls back to the model's text and SaiCampo
  // moves the range. When it returns neither, the range already in the model stands.
  if (r.Values.count("edtdti") != 0 || r.Values.count("edtdtf") != 0) {
    dialogo.edtdti = r.Value("edtdti", dialogo.edtdti);
    dialogo.edtdtf = r.Value("edtdtf", dialogo.edtdtf);
    dialogo.SaiCampo();
  }
  dialogo.Confirmar();
  return {true, *LerData(dialogo.edtdti), *LerData(dialogo.edtdtf)};
}

std::string SelecionaLinha() {
  TDialogRequest pedido;
  pedido.Form = "Tfrmbuscalinhas";
  pedido.Texts = {"Seleção de linha"};
  const auto r = Dialogs().Show(pedido);
  return r.Confirmed ? r.Value("linha") : std::string();
}

std::string SelecionaRomaneio(Tdm& dm, bool direto) {
  std::string numero;
  dm.qru.Close();
  dm.qru.SetSQLText("select numero from romaneio where finalizado<>true");
  dm.qru.Open();
  const int abertos = dm.qru.RecordCount();
  // Read before the query is closed, since the row is gone afterwards.
  if (abertos == 1) numero = dm.qru.FieldByName("numero").AsString();
  dm.qru.Close();
  if (direto && abertos == 1) return numero;
  TDialogRequest pedido;
  pedido.Form = "Tfrmbuscaromaneio";
  pedido.Kind = direto ? 1 : 0;
  pedido.Texts = {"Selecionar romaneio"};
  Dialogs().Show(pedido);
  auto* romaneio = dm.Table("tblromaneio");
  // The choice is read from the row `tblromaneio` stands on; an absent, closed or empty table
  // gives an empty answer.
  if (romaneio == nullptr || !romaneio->Active() || romaneio->IsEmpty()) return {};
  auto* campo = romaneio->FindField("numero");
  return campo == nullptr || campo->IsNull() ? std::string() : campo->AsString();
}

}  // namespace app
