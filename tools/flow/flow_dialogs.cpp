#include "tools/flow/flow_dialogs.h"

#include "app/core/dialogs/message_dialogs.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/startup/login_dialog.h"

namespace flow {

namespace {

// The input fields of the dialogs that take typed values, in the order
// the script gives them. A form not listed takes its named values in the
// order of their names.
const std::map<std::string, std::vector<std::string>>& CamposDosDialogos() {
  static const std::map<std::string, std::vector<std::string>> kCampos = {
      {"Tfrmsenhainicial", {"senha", "confirmacao"}},
      {"Selecionar_arquivo_abrir", {"arquivo"}},
      {"Selecionar_arquivo_salvar", {"arquivo"}},
      {"selecionar_imagem", {"arquivo"}},
      {"Seleciona_pasta", {"pasta"}},
      {"Tfrmid", {"edtid"}},
      {"Tfrmselecionadata", {"edtdata"}},
      {"Tfrmselecaodatas", {"edtdti", "edtdtf"}},
      {"Tfrmcpfcupom", {"edtcpf"}},
  };
  return kCampos;
}

bool EhAlerta(const std::string& Form) {
  return Form == app::kFormAlerta || Form == app::kFormAlerta2 || Form == app::kFormAlertaTEF;
}

}  // namespace

std::string NomeDoDialogo(const std::string& Form) {
  return EhAlerta(Form) ? std::string("Alerta") : Form;
}

std::string TextoDoDialogo(const app::TDialogRequest& Request) {
  std::vector<std::string> linhas;
  for (std::size_t i = 0; i < Request.Texts.size(); ++i) {
    const std::string& t = Request.Texts[i];
    // The second line of a one-line message is its placeholder.
    if (t.empty() || (EhAlerta(Request.Form) && i == 1 && t == app::kLinhaVazia)) continue;
    linhas.push_back(t);
  }
  if (EhAlerta(Request.Form))
    for (const auto& item : Request.Items) linhas.push_back(item);
  if (linhas.empty() && dynamic_cast<app::TSenhaController*>(Request.Model) != nullptr)
    linhas.push_back("acesso " + std::to_string(Request.Kind));
  std::string texto;
  for (const auto& l : linhas) texto += (texto.empty() ? "" : " | ") + l;
  return texto;
}

bool TDialogosDoRoteiro::Enfileirar(const std::string& Form, TResposta Resposta,
                                    std::string& Motivo) {
  if (Resposta.Tipo != "ok" && Resposta.Tipo != "esc" && Resposta.Tipo != "yes" &&
      Resposta.Tipo != "no") {
    Motivo = "unknown reply " + Resposta.Tipo + " (ok, esc, yes or no)";
    return false;
  }
  if (Resposta.Tipo != "ok" && !Resposta.Textos.empty()) {
    Motivo = "only ok takes values";
    return false;
  }
  FRespostas[NomeDoDialogo(Form)].push_back(std::move(Resposta));
  return true;
}

app::TDialogAnswer TDialogosDoRoteiro::Show(const app::TDialogRequest& Request) {
  const std::string nome = NomeDoDialogo(Request.Form);
  auto& fila = FRespostas[nome];
  if (fila.empty()) {
    FSaida << "dialog " << nome << " (unscripted): " << TextoDoDialogo(Request) << "\n";
    return app::TDialogAnswer::Escape();
  }
  const TResposta resposta = fila.front();
  fila.pop_front();
  FSaida << "dialog " << nome << ": " << TextoDoDialogo(Request) << "\n";
  return Responder(Request, resposta);
}

app::TDialogAnswer TDialogosDoRoteiro::Responder(const app::TDialogRequest& Request,
                                                 const TResposta& Resposta) {
  const bool confirma = Resposta.Tipo == "ok" || Resposta.Tipo == "yes";
  if (auto* senha = dynamic_cast<app::TSenhaController*>(Request.Model)) {
    if (!confirma) return app::TDialogAnswer::Escape();
    senha->SetUsuario(Resposta.Textos.size() > 0 ? Resposta.Textos[0] : std::string());
    senha->SetSenha(Resposta.Textos.size() > 1 ? Resposta.Textos[1] : std::string());
    senha->btokClick();
    return {.Confirmed = senha->Autorizado()};
  }
  if (auto* picker = dynamic_cast<app::TPickerTabela*>(Request.Model)) {
    if (!confirma) return app::TDialogAnswer::Escape();
    if (Resposta.Textos.empty()) return app::TDialogAnswer::Picked(picker->LinhaAtual());
    const auto linhas = picker->Linhas();
    for (std::size_t i = 0; i < linhas.size(); ++i)
      for (const auto& celula : linhas[i])
        if (celula == Resposta.Textos[0]) return app::TDialogAnswer::Picked(static_cast<int>(i));
    throw EPassoImpossivel(
        Resposta.Linha, "no row \"" + Resposta.Textos[0] + "\" in " + NomeDoDialogo(Request.Form));
  }
  if (!confirma) return app::TDialogAnswer::Escape();
  app::TDialogAnswer resposta = app::TDialogAnswer::Ok();
  if (Resposta.Textos.empty()) return resposta;
  // A list of fixed rows: the first equal to the text.
  if (!Request.Items.empty() && !EhAlerta(Request.Form)) {
    for (std::size_t i = 0; i < Request.Items.size(); ++i)
      if (Request.Items[i] == Resposta.Textos[0])
        return app::TDialogAnswer::Picked(static_cast<int>(i));
    throw EPassoImpossivel(
        Resposta.Linha, "no row \"" + Resposta.Textos[0] + "\" in " + NomeDoDialogo(Request.Form));
  }
  std::vector<std::string> campos;
  if (const auto achado = CamposDosDialogos().find(Request.Form);
      achado != CamposDosDialogos().end()) {
    campos = achado->second;
  } else {
    for (const auto& [campo, valor] : Request.Values) campos.push_back(campo);
  }
  if (Resposta.Textos.size() > campos.size())
    throw EPassoImpossivel(Resposta.Linha, NomeDoDialogo(Request.Form) + " takes " +
                                               std::to_string(campos.size()) + " values");
  for (std::size_t i = 0; i < Resposta.Textos.size(); ++i)
    resposta.Values[campos[i]] = Resposta.Textos[i];
  return resposta;
}

}  // namespace flow
