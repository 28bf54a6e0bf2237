/*
 * Builds the e-mail form, fills it from `tblcli` and the caller's fields, and sends the message
 * with the shop's mail settings. `FormActivate` does its loading once, so `arquivos_anexo`,
 * `assunto` and `cliente` have to be set before the form is shown. From then on the attachment
 * grid is the working list: the add and remove buttons edit it and `btenviarClick` reads it. A
 * successful send may write the address to the customer's record and closes with mrOk; a failed
 * one leaves the form open for another try.
 */
#include "app/finance/customers/email_dialog.h"

#include <sstream>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/file_dialogs.h"
#include "app/core/files/smtp_mail.h"
#include "app/core/lookups/customer_lookups.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/services/script_transaction.h"
#include "app/finance/customers/customer_register.h"

namespace app {

namespace {

void Beep() { Dialogs().Beep(); }

// Splits at line feeds and drops a trailing carriage return, so "a\r\nb" gives "a" and "b". Blank
// lines inside the text are kept, a final line break adds no extra line, and empty text gives no
// lines.
std::vector<std::string> Linhas(const std::string& Texto) {
  std::vector<std::string> linhas;
  if (Texto.empty()) return linhas;
  std::istringstream entrada(Texto);
  std::string linha;
  while (std::getline(entrada, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas.push_back(linha);
  }
  return linhas;
}

}  // namespace

Tfrmemailnfce::Tfrmemailnfce(Tdm& dm)
    : TTelaCadastro(kFormEmailNFCe, "Envio de email", "Envio de Email"), FDm(dm) {
  TControle& email =
      Campo("edtemail", "Endereço de email", {.limite = 60, .caixa = TCaixa::Minuscula});
  Campo("codigo", "Código", {}, false).Enabled = false;
  Campo("nome", "Nome do Cliente / Fornecedor", {}, false).Enabled = false;
  Campo("fantasia", "Nome Fantasia / Apelido", {}, false).Enabled = false;
  TControle& titulo = Campo("edtassunto", "Assunto", {.caixa = TCaixa::Livre});
  TControle& mensagem =
      Campo("edtcorpo", "Mensagem", {.caixa = TCaixa::Livre, .bloqueia_teclas = false}, false);
  // Replaces the handler `Campo` installed, so none of its typing rules apply here. ENTER becomes
  // a line feed, the character `Linhas` later splits on.
  mensagem.OnKeyPress = [](TCaractere& Key) {
    if (Key == U'\r') Key = U'\n';
  };
  TControle& anexos = Adicionar("anexos", TTipoControle::Grid);
  anexos.Columns = {"Anexos"};
  Botao("btadicionar", "Adicionar").OnClick = [this] { btadicionarClick(); };
  Botao("btremover", "Remover").OnClick = [this] { btremoverClick(); };
  Caixa("cbsalvar", "F2 - Salvar email no cadastro ( Somente para cliente cadastrado )");
  Botao("btenviar", "&Enviar").OnClick = [this] { btenviarClick(); };
  Botao("btcancela", "ESC - Cancelar").OnClick = [this] { Close(mrCancel); };
  Rotulo("painel", "ENVIO DE EMAIL").Visible = false;
  // The key is cleared first so that the early returns leave it consumed; a key not handled here
  // gets its value back at the end.
  email.OnKeyDown = [this](int& Key, TShiftState) {
    const int k = Key;
    Key = 0;
    if (k == vk::Return) return SetFocus("edtassunto");
    if (k == vk::Escape) return Close(mrCancel);
    if (k == vk::F(2)) {
      (*this)["cbsalvar"].Checked = !(*this)["cbsalvar"].Checked;
      return;
    }
    Key = k;
  };
  titulo.OnKeyDown = [this](int& Key, TShiftState) {
    const int k = Key;
    Key = 0;
    // ENTER in the subject sends at once, without passing through the message body.
    if (k == vk::Return) return btenviarClick();
    if (k == vk::Escape) return Close(mrCancel);
    if (k == vk::F(2)) {
      (*this)["cbsalvar"].Checked = !(*this)["cbsalvar"].Checked;
      return;
    }
    Key = k;
  };
}

// Copies the current row of `tblcli` into the disabled fields, or blanks them when the table is
// closed or empty. `btenviarClick` reads the code back from "codigo", so what is shown here
// decides which record may be updated.
void Tfrmemailnfce::MostrarCliente() {
  auto& t = Componente(FDm, "tblcli");
  const bool tem = t.Active() && !t.IsEmpty();
  for (const char* c : {"codigo", "nome", "fantasia"})
    (*this)[c].Text = tem ? TextoDaColuna(t, c) : std::string();
}

void Tfrmemailnfce::FormActivate() {
  // A second activation would reload the grid from `arquivos_anexo` and lose the attachments added
  // or removed since.
  if (entrou) return;
  entrou = true;
  auto& t = Componente(FDm, "tblcli");
  if (!t.Active()) t.Open();
  auto& lista = (*this)["anexos"];
  lista.Rows.clear();
  for (const auto& a : arquivos_anexo) lista.Rows.push_back({a});
  lista.Row = lista.Rows.empty() ? -1 : 0;
  (*this)["edtassunto"].Text = assunto;
  // Fallback for no customer given or none found: the table is reopened without index or filter
  // and stands on its first row, which `MostrarCliente` then shows.
  const auto primeira = [&] {
    t.Close();
    t.SetIndexName("");
    t.SetFilterText("");
    t.SetFiltered(false);
    t.Open();
    t.First();
  };
  if (cliente.empty()) {
    (*this)["painel"].Visible = true;
    primeira();
  } else if (TBuscasCliente(FDm).LocalizaCliente(std::stoi("0" + cliente))) {
    // Both reads need the cursor `LocalizaCliente` left on the customer. The NF-e address wins
    // over the general one; with neither, the field stays as it is.
    const std::string nfe = TextoDaColuna(t, "email_nfe"), email = TextoDaColuna(t, "email");
    if (!nfe.empty())
      (*this)["edtemail"].Text = nfe;
    else if (!email.empty())
      (*this)["edtemail"].Text = email;
  } else {
    primeira();
  }
  MostrarCliente();
  SetFocus("edtemail");
  Mudou();
}

void Tfrmemailnfce::btadicionarClick() {
  const std::string arquivo = SelecionaArquivoAbrir();
  if (arquivo.empty()) return;
  auto& lista = (*this)["anexos"];
  lista.Rows.push_back({arquivo});
  lista.Row = static_cast<int>(lista.Rows.size()) - 1;
  Mudou();
}

void Tfrmemailnfce::btremoverClick() {
  auto& lista = (*this)["anexos"];
  if (lista.Rows.empty()) {
    Beep();
    Alerta("A lista de anexos está vazia!", 0);
    return;
  }
  Beep();
  if (!Alerta("O ítem do anexo será excluído ?!", 1)) return;
  // Checked after the confirmation, since a list with rows may still have none selected.
  if (lista.Row < 0 || lista.Row >= static_cast<int>(lista.Rows.size())) return;
  lista.Rows.erase(lista.Rows.begin() + lista.Row);
  // Removing the last row moves the selection back one: of three rows with Row 2, two remain and
  // Row becomes 1. Removing the sole row gives -1, no selection.
  if (lista.Row >= static_cast<int>(lista.Rows.size()))
    lista.Row = static_cast<int>(lista.Rows.size()) - 1;
  Mudou();
}

// Needs no open form: the settings are read through `dm` on each call and the result is that of
// `EnviaEmail`.
bool Tfrmemailnfce::EnviarPelaLoja(Tdm& dm, const std::string& Assunto, const std::string& Para,
                                   const std::vector<std::string>& Anexos,
                                   const std::vector<std::string>& Corpo) {
  return EnviaEmail(ConfigSMTPDaLoja(dm), Assunto, Para, Anexos, Corpo);
}

void Tfrmemailnfce::btenviarClick() {
  const std::string para = (*this)["edtemail"].Text;
  if (para.empty()) {
    Beep();
    Alerta("Não foi informado email do destinatário !!", 0);
    SetFocus("edtemail");
    return;
  }
  std::vector<std::string> anexos;
  for (const auto& linha : (*this)["anexos"].Rows)
    if (!linha.empty()) anexos.push_back(linha[0]);
  Dialogs().ShowNotice("TRANSMITINDO EMAIL...", {para, "Aguarde !!"});
  // Rebuilt on each attempt, so a retry after a failure does not append `texto_oculto` twice.
  corpo = Linhas((*this)["edtcorpo"].Text);
  if (!texto_oculto.empty()) corpo.push_back(texto_oculto);
  bool enviado = false;
  try {
    // An exception counts as a plain failure, so the notice below is still closed and the user
    // gets the same message either way.
    enviado = EnviarPelaLoja(FDm, (*this)["edtassunto"].Text, para, anexos, corpo);
  } catch (const std::exception&) {
    enviado = false;
  }
  Dialogs().CloseNotice();
  if (!enviado) {
    Beep();
    Alerta("Não foi possível enviar o email !!!", 0);
    return;
  }
  const std::string codigo = (*this)["codigo"].Text;
  // The address is kept when the box is ticked, the caller named a customer and the code shown is
  // neither empty nor "1".
  if ((*this)["cbsalvar"].Checked && !cliente.empty() && !codigo.empty() && codigo != "1") {
    try {
      auto& t = Componente(FDm, "tblcli");
      // A customer without a general address gets the new one in both columns; otherwise `email`
      // is left alone and `email_nfe` alone changes.
      const bool sem_email = TextoDaColuna(t, "email").empty();
      ExecutarEmTransacao(
          FDm.dbdados,
          {sem_email ? "update cliente set email=:email,email_nfe=:email where codigo=:codigo"
                     : "update cliente set email_nfe=:email where codigo=:codigo",
           {{"email", para}, {"codigo", std::int64_t{std::stoi(codigo)}}}});
      TBuscasCliente(FDm).LocalizaCliente(std::stoi(codigo));
    } catch (const std::exception& e) {
      // The mail has already gone out, so a failed update is reported and the form still closes
      // with mrOk.
      Alerta(e.what(), 0);
    }
  }
  Close(mrOk);
}

}  // namespace app
