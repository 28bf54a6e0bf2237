/*
 * Looks a company up by its CNPJ in one of two modal dialogs and copies what came back into a
 * `TCadastro_cliente`. The opener function presets the edit boxes, calls `FormActivate` itself,
 * shows the dialog and then reads the answer from the controls by name. Those controls are the
 * state shared by the query, confirm and cancel handlers and the opener, and an empty company name
 * stands for "nothing found". An ending other than `mrOk` is passed through the cancel handler
 * first, so the copy that follows picks up blanks instead of an unconfirmed result.
 */
#include "app/finance/customers/company_lookups.h"

#include <fstream>

#include "app/core/base/date_routines.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/screens.h"
#include "app/core/lookups/tax_numbers.h"
#include "app/finance/customers/customer_links.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/webservices/web_services.h"
#include "platform/balc_consulta_cnpj.h"
#include "platform/balc_exception.h"

namespace app {

namespace {

void Beep() { Dialogs().Beep(); }

// The text fields that a query fills and `LimparResultado` empties. A result field added to the
// constructor and to `ButBuscarClick` belongs here too, otherwise its text survives a cancel and
// reaches the customer record.
const char* const kResultadosCaptcha[] = {
    "EditTipo",     "EditRazaoSocial", "EditPorte",  "EditAbertura", "EditFantasia", "EditEndereco",
    "EditNumero",   "EditComplemento", "EditBairro", "EditCidade",   "EditUF",       "EditCEP",
    "EditSituacao", "EditCNAE1",       "EditEmail",  "EditTelefone"};

// The fields emptied on a failed query and on cancel. `edtuf` is left out because it is an input:
// after a failure the user can correct it and try again, and the cancel handler clears it
// separately.
const char* const kResultadosSefaz[] = {"edtnome",     "edtfantasia", "edtcep",
                                        "edtendereco", "edtnumero",   "edtcomplemento",
                                        "edtbairro",   "edtcidade",   "edtie"};

}  // namespace

// ---------------------------------------------------------------------------
// The federal register behind a captcha.

Tfrmconsultacnpjcaptcha::Tfrmconsultacnpjcaptcha()
    : TTelaCadastro(kFormConsultaCNPJCaptcha, "Consulta CNPJ", "Consulta CNPJ") {
  // Eighteen characters hold a fully punctuated CNPJ: 14 digits plus two full stops, a slash and a
  // hyphen. `tambem` lets those separators through the digits-only filter.
  Campo("edtcnpj", "Digite o CNPJ:", {.limite = 18, .so_digitos = true, .tambem = "./-"});
  Campo("edtcaptcha", "Digite o Captcha", {});
  Adicionar("Imagem", TTipoControle::Label);
  const std::pair<const char*, const char*> resultados[] = {{"EditTipo", "Tipo de Empresa"},
                                                            {"EditRazaoSocial", "Razão Social"},
                                                            {"EditAbertura", "Abertura"},
                                                            {"EditEndereco", "Endereço:"},
                                                            {"EditNumero", "Número"},
                                                            {"EditComplemento", "Complemento"},
                                                            {"EditBairro", "Bairro"},
                                                            {"EditCidade", "Cidade"},
                                                            {"EditUF", "UF"},
                                                            {"EditCEP", "CEP"},
                                                            {"EditSituacao", "Situação"},
                                                            {"EditFantasia", "Fantasia"},
                                                            {"EditCNAE1", "CNAE Principal"},
                                                            {"EditEmail", "Endereço Eletrônico"},
                                                            {"EditTelefone", "Telefone"},
                                                            {"EditPorte", "Porte"}};
  // The result fields are disabled, so their text comes from a query and not from typing.
  // `btokClick` relies on this when it takes a filled `EditRazaoSocial` as proof of a successful
  // look-up.
  for (const auto& [nome, legenda] : resultados) Campo(nome, legenda, {}, false).Enabled = false;
  TControle& lista = Adicionar("ListCNAE2", TTipoControle::Grid);
  lista.Columns = {"CNAE Secundário(s)"};
  Botao("ButBuscar", "Consultar").OnClick = [this] { ButBuscarClick(); };
  Botao("btnovacaptcha", "Nova CAPTCHA").OnClick = [this] { NovaCaptcha(); };
  Botao("btok", "Confirmar").OnClick = [this] { btokClick(); };
  Botao("btcancela", "ESC - Cancelar").OnClick = [this] { btcancelaClick(); };
  (*this)["edtcnpj"].OnKeyDown = [this](int& Key, TShiftState) {
    // Return walks the user through the look-up: from the CNPJ to the captcha, and from the
    // captcha straight into the query.
    if (Key == vk::Return) {
      Key = 0;
      SetFocus("edtcaptcha");
    } else if (Key == vk::Escape) {
      Key = 0;
      btcancelaClick();
    }
  };
  (*this)["edtcaptcha"].OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return) {
      Key = 0;
      ButBuscarClick();
    } else if (Key == vk::Escape) {
      Key = 0;
      btcancelaClick();
    }
  };
}

// Each activation asks for a new picture. `ConsultaCNPJReceita` calls this after it has preset the
// CNPJ, which `NovaCaptcha` leaves untouched.
void Tfrmconsultacnpjcaptcha::FormActivate() { NovaCaptcha(); }

// Fetches a picture and drops the captcha text typed so far, since that answered the previous
// picture. The component's settings are written before `Captcha()` is called, so they are in place
// for each request.
void Tfrmconsultacnpjcaptcha::NovaCaptcha() {
  auto& componente = ComponenteConsultaCNPJ();
  componente.ProxyPort = "8080";
  componente.PesquisarIBGE = false;
  (*this)["edtcaptcha"].Text.clear();
  try {
    ImagemPNG = componente.Captcha();
  } catch (const std::exception& e) {
    // A failed request leaves no old picture on the screen. The dialog stays open, and the user
    // can ask again with the "Nova CAPTCHA" button.
    ImagemPNG.clear();
    Alerta(e.what(), 0);
  }
  SetFocus("edtcnpj");
  Mudou();
}

// Sends the CNPJ and the captcha text to the component and spreads the answer over the result
// fields. The fields are written only after `Consulta` has returned true; an exception is shown to
// the user and ends the attempt.
void Tfrmconsultacnpjcaptcha::ButBuscarClick() {
  const std::string cnpj = (*this)["edtcnpj"].Text;
  const std::string captcha = (*this)["edtcaptcha"].Text;
  // Incomplete input ends here without a message. The digit test comes first, so text made of
  // separators alone, such as "./-", counts as no CNPJ at all.
  if (ExtraiDigitos(cnpj).empty() || !ValidaCPFCNPJ(cnpj) || captcha.empty()) return;
  auto& componente = ComponenteConsultaCNPJ();
  try {
    if (!componente.Consulta(cnpj, captcha, true)) return;
  } catch (const std::exception& e) {
    Alerta(e.what(), 0);
    return;
  }
  // The answer is read once the query has succeeded. An opening date that is not above zero is
  // shown as empty text instead of being formatted as a date.
  const auto& r = componente.Resposta();
  (*this)["EditTipo"].Text = r.EmpresaTipo;
  (*this)["EditRazaoSocial"].Text = r.RazaoSocial;
  (*this)["EditPorte"].Text = r.Porte;
  (*this)["EditAbertura"].Text = r.Abertura > 0 ? DataTexto(r.Abertura) : std::string();
  (*this)["EditFantasia"].Text = r.Fantasia;
  (*this)["EditEndereco"].Text = r.Endereco;
  (*this)["EditNumero"].Text = r.Numero;
  (*this)["EditComplemento"].Text = r.Complemento;
  (*this)["EditBairro"].Text = r.Bairro;
  (*this)["EditCidade"].Text = r.Cidade;
  (*this)["EditUF"].Text = r.UF;
  (*this)["EditCEP"].Text = r.CEP;
  (*this)["EditSituacao"].Text = r.Situacao;
  (*this)["EditCNAE1"].Text = r.CNAE1;
  (*this)["EditEmail"].Text = r.EndEletronico;
  (*this)["EditTelefone"].Text = r.Telefone;
  // The secondary activity codes go into a one-column grid, rebuilt from nothing so that rows of
  // an earlier company do not pile up.
  auto& lista = (*this)["ListCNAE2"];
  lista.Rows.clear();
  for (const auto& cnae : r.CNAE2) lista.Rows.push_back({cnae});
  // Row indexes start at 0 and -1 means no selection: three codes give rows 0 to 2 with row 0
  // selected, no codes give -1.
  lista.Row = lista.Rows.empty() ? -1 : 0;
  Mudou();
}

// The dialog closes with `mrOk` only when a company name is present. Otherwise it warns and stays
// open, so `mrOk` tells the opener that there is a result to copy.
void Tfrmconsultacnpjcaptcha::btokClick() {
  if (!(*this)["EditRazaoSocial"].Text.empty()) {
    Close(mrOk);
    return;
  }
  Beep();
  Alerta("Não foi realizada nenhuma consulta !", 0);
}

void Tfrmconsultacnpjcaptcha::LimparResultado() {
  for (const char* nome : kResultadosCaptcha) (*this)[nome].Text.clear();
}

// The fields are emptied before closing because the opener reads them after the dialog has ended.
// `edtcnpj` is kept, so the record still receives the number that was asked for.
void Tfrmconsultacnpjcaptcha::btcancelaClick() {
  LimparResultado();
  Close(mrCancel);
}

// Overwrites the listed fields of `Cliente` whatever the outcome. After a cancel the name, address
// and contact fields are blank, `cnpj` holds the number left in the dialog and `consultou` is
// false, so a caller should test `consultou` before using the rest.
void ConsultaCNPJReceita(const std::string& CNPJ, TCadastro_cliente& Cliente) {
  Tfrmconsultacnpjcaptcha tela;
  // Reducing the number to digits before formatting lets the caller pass it with or without
  // punctuation.
  tela["edtcnpj"].Text = FormataCNPJ(ExtraiDigitos(CNPJ));
  tela.FormActivate();
  MostrarModal(tela);
  // A screen left without its buttons gives nothing.
  if (tela.ModalResult != mrOk) tela.btcancelaClick();
  // The same test as in `btokClick`: a company name means that a query succeeded and was
  // confirmed.
  Cliente.consultou = !tela["EditRazaoSocial"].Text.empty();
  Cliente.cnpj = tela["edtcnpj"].Text;
  // This dialog has no field for the state registration, so a value already in the record is
  // dropped instead of being paired with another company.
  Cliente.ie.clear();
  Cliente.nome = tela["EditRazaoSocial"].Text;
  Cliente.fantasia = tela["EditFantasia"].Text;
  Cliente.endereco = tela["EditEndereco"].Text;
  Cliente.numero = tela["EditNumero"].Text;
  Cliente.complemento = tela["EditComplemento"].Text;
  Cliente.bairro = tela["EditBairro"].Text;
  Cliente.cep = tela["EditCEP"].Text;
  Cliente.cidade = tela["EditCidade"].Text;
  Cliente.uf = tela["EditUF"].Text;
  Cliente.fone = tela["EditTelefone"].Text;
  Cliente.email = tela["EditEmail"].Text;
}

// ---------------------------------------------------------------------------
// A state's taxpayer registry.

Tfrmbuscacnpjsefaz::Tfrmbuscacnpjsefaz()
    : TTelaCadastro(kFormBuscaCNPJSefaz, "Consulta CNPJ na SEFAZ", "Consultar CNPJ na SEFAZ") {
  Campo("edtcnpj", "CNPJ", {.limite = 20, .so_digitos = true});
  Campo("edtuf", "UF", {.limite = 2});
  const std::pair<const char*, const char*> resultados[] = {
      {"edtnome", "Nome"},
      {"edtfantasia", "Nome fantasia / Apelido"},
      {"edtcep", "CEP"},
      {"edtendereco", "Endereço"},
      {"edtnumero", "Número"},
      {"edtcomplemento", "Complemento"},
      {"edtbairro", "Bairro"},
      {"edtcidade", "Cidade"},
      {"edtie", "RG/Insc.Estadual"}};
  // Disabled for the same reason as in the captcha dialog: a filled `edtnome` has to mean that the
  // registry answered.
  for (const auto& [nome, legenda] : resultados) Campo(nome, legenda, {}, false).Enabled = false;
  Botao("btbuscacnpj", "Consultar").OnClick = [this] { btbuscacnpjClick(); };
  Botao("btok", "Confirmar").OnClick = [this] { btokClick(); };
  Botao("btcancela", "ESC - Cancelar").OnClick = [this] { btcancelaClick(); };
  (*this)["edtcnpj"].OnKeyDown = [this](int& Key, TShiftState) {
    // Return leads from the CNPJ to the state and from the state into the query; Escape cancels
    // from either field.
    if (Key == vk::Return) {
      Key = 0;
      SetFocus("edtuf");
    } else if (Key == vk::Escape) {
      Key = 0;
      btcancelaClick();
    }
  };
  (*this)["edtuf"].OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return) {
      Key = 0;
      btbuscacnpjClick();
    } else if (Key == vk::Escape) {
      Key = 0;
      btcancelaClick();
    }
  };
}

// Validates the input, queries the registry of the given state and fills the result fields.
// Problems after the validation are raised as exceptions, so a missing component, a refused query
// and an error inside the service share the one handler below.
void Tfrmbuscacnpjsefaz::btbuscacnpjClick() {
  const std::string cnpj = (*this)["edtcnpj"].Text;
  const std::string uf = (*this)["edtuf"].Text;
  if (cnpj.empty() || uf.empty() || !ValidaCPFCNPJ(cnpj)) {
    Beep();
    // An empty field takes precedence over a bad number: a valid CNPJ without a state gives the
    // "Falta dados" message, while the "inválido" message needs both fields filled.
    Alerta(cnpj.empty() || uf.empty() ? "Falta dados para efetuar a consulta !"
                                      : "O CNPJ digitado é inválido !",
           0);
    SetFocus("edtcnpj");
    return;
  }
  try {
    // The fiscal component comes from a link that may be unset, and a link that is set may still
    // return null. Both cases end as the same exception.
    auto& configurar = LigacoesClientes().Configurar_NFe;
    fiscal::TBalcNFe* nfe = configurar ? configurar() : nullptr;
    if (nfe == nullptr)
      throw platform::EBalcException("O componente fiscal da NF-e não está configurado.");
    auto& cad = nfe->WebServices().ConsultaCadastro();
    cad.UF = uf;
    // The registry gets digits only, because the opener may have preset a punctuated CNPJ:
    // "12.345" would be sent as "12345".
    cad.SetCNPJ(ExtraiDigitos(cnpj));
    // A false return becomes an exception carrying the service's own message, which then ends up
    // in the error file.
    if (!cad.Executar()) throw platform::EBalcException(cad.Msg());
    const auto& lista = cad.RetConsCad().InfCad;
    if (lista.Count() > 0) {
      // The first entry is the one shown, even if the registry returns several for the same
      // number.
      const auto& r = lista.Items(0);
      (*this)["edtie"].Text = r.IE;
      (*this)["edtnome"].Text = r.xNome;
      (*this)["edtfantasia"].Text = r.xFant;
      (*this)["edtcep"].Text = r.CEP;
      (*this)["edtendereco"].Text = r.xLgr;
      (*this)["edtnumero"].Text = r.nro;
      (*this)["edtcomplemento"].Text = r.xCpl;
      (*this)["edtbairro"].Text = r.xBairro;
      (*this)["edtcidade"].Text = r.xMun;
    }
  } catch (const std::exception& e) {
    // Emptying the fields keeps the result of an earlier query from being confirmed after this one
    // has failed.
    for (const char* nome : kResultadosSefaz) (*this)[nome].Text.clear();
    Beep();
    // The user sees a general message and the cause goes to the file, which is truncated so that
    // it holds just the latest error. Binary mode writes "\r\n" as it stands; text mode on Windows
    // would turn it into "\r\r\n".
    std::ofstream erro(kArquivoErroCNPJ, std::ios::binary | std::ios::trunc);
    erro << e.what() << "\r\n";
    Alerta("Consulta não realizada !", 0);
  }
  Mudou();
}

void Tfrmbuscacnpjsefaz::btokClick() {
  if (!(*this)["edtnome"].Text.empty()) {
    Close(mrOk);
    return;
  }
  Beep();
  Alerta("Não foi realizada nenhuma consulta !", 0);
  SetFocus("edtcnpj");
}

// Clears the state as well as the results, because the opener copies `edtuf` into the record.
// After a cancel `Cliente.uf` is therefore empty, even if the caller passed a state in.
void Tfrmbuscacnpjsefaz::btcancelaClick() {
  for (const char* nome : kResultadosSefaz) (*this)[nome].Text.clear();
  (*this)["edtuf"].Text.clear();
  Close(mrCancel);
}

// Works like `ConsultaCNPJReceita`, with two differences: the CNPJ goes into the dialog as given,
// without formatting, and the state registration is taken from the answer.
void ConsultaCNPJSefaz(Tdm& dm, const std::string& CNPJ, const std::string& UF,
                       TCadastro_cliente& Cliente) {
  (void)dm;
  Tfrmbuscacnpjsefaz tela;
  tela["edtcnpj"].Text = CNPJ;
  tela["edtuf"].Text = UF;
  tela.FormActivate();
  MostrarModal(tela);
  // Covers a dialog that was closed without its buttons. If the cancel button was used, the
  // handler simply runs again over fields that are already empty.
  if (tela.ModalResult != mrOk) tela.btcancelaClick();
  Cliente.consultou = !tela["edtnome"].Text.empty();
  Cliente.cnpj = tela["edtcnpj"].Text;
  Cliente.ie = tela["edtie"].Text;
  Cliente.nome = tela["edtnome"].Text;
  Cliente.fantasia = tela["edtfantasia"].Text;
  Cliente.endereco = tela["edtendereco"].Text;
  Cliente.numero = tela["edtnumero"].Text;
  Cliente.complemento = tela["edtcomplemento"].Text;
  Cliente.bairro = tela["edtbairro"].Text;
  Cliente.cep = tela["edtcep"].Text;
  Cliente.cidade = tela["edtcidade"].Text;
  // The state is the one the query was made with; the registry's answer does not change it.
  Cliente.uf = tela["edtuf"].Text;
}

}  // namespace app
