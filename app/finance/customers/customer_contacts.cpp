/*
 * Creates, changes and deletes a customer's contacts (`cli1`) and additional delivery addresses
 * (`cli2`). The tab handlers of `Tfrmbuscacli` open an edit dialog for a new or an existing row;
 * the dialog loads the current row of `tblcli1` or `tblcli2` and saves with SQL in a transaction.
 * Since the SQL bypasses those open tables, they are closed and reopened after a change and the
 * grids are redrawn. The hidden `edtindice` carries the row's key from `FormActivate` to the save,
 * where an empty key means an insert.
 */
#include "app/finance/customers/customer_contacts.h"

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/screens.h"
#include "app/core/lookups/customer_lookups.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/finance/customers/customer_links.h"
#include "app/finance/customers/customer_list.h"
#include "app/finance/customers/customer_register.h"
#include "app/finance/customers/customer_rules.h"
#include "platform/shell_open.h"

namespace app {

namespace {

void Beep() { Dialogs().Beep(); }

// Calls that read the current row are guarded by this test, which covers both a closed table and
// an open one without rows.
bool TemLinha(rovida::TROVIDATable& t) { return t.Active() && !t.IsEmpty(); }

// The owner of a new contact or address is the customer current in `tblcli`. An empty code gives
// 0, because `std::stoi` throws on empty text.
int CodigoCliente(Tdm& dm) {
  const std::string c = TextoDaColuna(Componente(dm, "tblcli"), "codigo");
  return c.empty() ? 0 : std::stoi(c);
}

// The detail table reopened on the row of that key, else on its last row.
void ReabreEm(rovida::TROVIDATable& t, const std::string& Indice) {
  t.Close();
  t.Open();
  // The empty key is tested first, which keeps it away from `std::stoi`. A new row has no known
  // key here, so the last row is taken for it.
  if (Indice.empty() || !t.Locate("indice", platform::TVariant(std::stoi(Indice)), 0)) t.Last();
}

}  // namespace

// ---------------------------------------------------------------------------
// Contacts.

Tfrmcontato::Tfrmcontato(Tdm& dm)
    : TTelaCadastro(kFormContato, "Edição de Contato", "Edição de contato de cliente"), FDm(dm) {
  TeclasDeNavegacao(
      Campo("edtdescricao", "Nome / Descrição", {.limite = 40, .bloqueia_apostrofo = true}));
  TeclasDeNavegacao(Campo("edtfone", "Telefone", {.limite = 40, .bloqueia_apostrofo = true}));
  TControle& email = Campo("edtemail", "Email",
                           {.limite = 40, .caixa = TCaixa::Minuscula, .bloqueia_apostrofo = true});
  // The email is the last visible field, so Return saves here instead of moving on. Up still goes
  // back to the previous field.
  email.OnKeyDown = [this, &email](int& Key, TShiftState) {
    if (Key == vk::Return) {
      Key = 0;
      btsalvaClick();
    } else if (Key == vk::Escape) {
      Key = 0;
      Close(mrCancel);
    } else if (Key == vk::Up) {
      Key = 0;
      Anterior(email);
    }
  };
  // Never shown; it remembers which row of `cli1` is being edited.
  Campo("edtindice", "", {}, false).Visible = false;
  Botao("btsalva", "&Salvar").OnClick = [this] { btsalvaClick(); };
  Botao("btcancela", "Cancelar").OnClick = [this] { Close(mrCancel); };
}

// Loads the current contact, or blanks the fields for a new one. If there is no row to edit the
// key is blanked too, and `btsalvaClick` then inserts even though `novo` is false.
void Tfrmcontato::FormActivate() {
  auto& t = Componente(FDm, "tblcli1");
  if (novo || !TemLinha(t)) {
    for (const char* c : {"edtdescricao", "edtfone", "edtemail", "edtindice"})
      (*this)[c].Text.clear();
  } else {
    (*this)["edtdescricao"].Text = TextoDaColuna(t, "nome");
    (*this)["edtfone"].Text = TextoDaColuna(t, "fone");
    (*this)["edtemail"].Text = TextoDaColuna(t, "email");
    (*this)["edtindice"].Text = TextoDaColuna(t, "indice");
  }
  SetFocus("edtdescricao");
}

// Name and phone are required, the email is optional. The dialog closes with `mrOk` only after the
// write has succeeded; on an exception it stays open with the typed text intact.
void Tfrmcontato::btsalvaClick() {
  const std::string nome = (*this)["edtdescricao"].Text;
  const std::string fone = (*this)["edtfone"].Text;
  if (nome.empty() || fone.empty()) {
    Beep();
    Alerta("Falta dados para cadastrar o contato !", 0);
    SetFocus("edtdescricao");
    return;
  }
  const int codigo = CodigoCliente(FDm);
  const std::string indice = (*this)["edtindice"].Text;
  try {
    // These three values serve both statements. The insert adds the customer's code and the update
    // adds the row's key, matching the named parameters in each text.
    TParametrosSQL valores{{"nome", nome}, {"fone", fone}, {"email", (*this)["edtemail"].Text}};
    if (novo || indice.empty()) {
      valores.push_back({"codigo", std::int64_t{codigo}});
      ExecutarEmTransacao(
          FDm.dbdados,
          {"insert into cli1(codigo,nome,fone,email) values(:codigo,:nome,:fone,:email)", valores});
    } else {
      valores.push_back({"indice", std::int64_t{std::stoi(indice)}});
      ExecutarEmTransacao(
          FDm.dbdados,
          {"update cli1 set nome=:nome,fone=:fone,email=:email where indice=:indice", valores});
    }
    // Runs inside the `try`, so a failure here is also reported and keeps the dialog open.
    ReconstroiDados(FDm, codigo);
  } catch (const std::exception& e) {
    Alerta(e.what(), 0);
    return;
  }
  // The customer is located again before the contacts are reopened, using the code read before the
  // write.
  TBuscasCliente(FDm).LocalizaCliente(codigo);
  // An edited contact is selected again by its key; for a new one the empty key selects the last
  // row.
  ReabreEm(Componente(FDm, "tblcli1"), novo ? std::string() : indice);
  Close(mrOk);
}

// ---------------------------------------------------------------------------
// Delivery addresses.

Tfrmendereco::Tfrmendereco(Tdm& dm)
    : TTelaCadastro(kFormEndereco, "Edição de endereço adicional", "Edição de endereço adicional"),
      FDm(dm) {
  TControle& cep = Campo("edtcep", "CEP", {.limite = 9, .so_digitos = true});
  Campo("edtendereco", "Endereço", {.limite = 50, .bloqueia_apostrofo = true});
  Campo("edtnumero", "Número", {.limite = 8, .bloqueia_apostrofo = true});
  Campo("edtcomplemento", "Complemento", {.limite = 10, .bloqueia_teclas = false});
  Campo("edtbairro", "Bairro", {.limite = 30, .bloqueia_apostrofo = true});
  Campo("edtcidade", "Cidade", {.limite = 30, .bloqueia_apostrofo = true});
  Campo("edtuf", "UF", {.limite = 2, .bloqueia_apostrofo = true});
  Campo("edtreferencia", "Referência  do endereço", {.limite = 80, .bloqueia_apostrofo = true});
  // The fee accepts digits and the decimal comma. The reference is kept because the key handler
  // below treats this field differently.
  TControle& taxa =
      Campo("edttaxa", "Entrega R$", {.limite = 8, .so_digitos = true, .tambem = ","});
  // Two hidden fields: the key of the row being edited, and the identifier generated for a new
  // address.
  Campo("edtindice", "", {}, false).Visible = false;
  Campo("edtid", "", {}, false).Visible = false;
  Botao("btsalva", "&Salvar").OnClick = [this] { btsalvaClick(); };
  Botao("btcancela", "ESC - Cancelar").OnClick = [this] { Close(mrCancel); };
  Botao("btbuscacep", ". . .").OnClick = [this] { btbuscacepClick(); };
  Botao("btmaps", "F3 - Ver no MAPS").OnClick = [this] { btmapsClick(); };
  // A typed full stop is the decimal comma.
  auto filtro_taxa = taxa.OnKeyPress;
  // The handler already installed is copied and called after the conversion, so "5.50" is typed as
  // "5,50". Converting later would be useless, as the filter admits the comma and not the full
  // stop. Calling through `taxa.OnKeyPress` instead of the copy would recurse without end.
  taxa.OnKeyPress = [filtro_taxa](TCaractere& Key) {
    if (Key == U'.') Key = U',';
    filtro_taxa(Key);
  };
  // Runs after the fields have been added, so one loop can equip them all. The hidden fields are
  // skipped and take no part in the keyboard navigation.
  for (const auto& c : Controles()) {
    if (c->Tipo != TTipoControle::Edit || !c->Visible) continue;
    TControle& campo = *c;
    // Leaving any visible field rewrites the fee in its display format, not just leaving the fee
    // itself.
    campo.OnExit = [this] { (*this)["edttaxa"].Text = FormataTextoValor((*this)["edttaxa"].Text); };
    campo.OnKeyDown = [this, &campo, &cep, &taxa](int& Key, TShiftState) {
      const int k = Key;
      // The key is marked as handled in advance and given back in the last branch, so ordinary
      // keys pass through while the navigation keys stop here.
      Key = 0;
      // Fields are told apart by the address of their control. Return on the CEP looks the address
      // up and moves on, on the fee it saves, and elsewhere it only moves on; the order of these
      // tests matters because the general Return case comes after the special ones.
      if (k == vk::Return && &campo == &cep) {
        btbuscacepClick();
        Seguinte(campo);
      } else if (k == vk::Return && &campo == &taxa) {
        btsalvaClick();
      } else if (k == vk::Return || k == vk::Down) {
        Seguinte(campo);
      } else if (k == vk::Up) {
        Anterior(campo);
      } else if (k == vk::Escape) {
        Close(mrCancel);
      } else if (k == vk::F(3)) {
        btmapsClick();
      } else {
        Key = k;
      }
    };
  }
}

// Loads the current address, or starts an empty one with a fee of zero.
void Tfrmendereco::FormActivate() {
  auto& t = Componente(FDm, "tblcli2");
  if (novo || !TemLinha(t)) {
    // This also clears the hidden key and identifier, so the save inserts a row and generates a
    // new identifier.
    for (const auto& c : Controles())
      if (c->Tipo == TTipoControle::Edit) c->Text.clear();
    (*this)["edttaxa"].Text = FormataValor(0);
  } else {
    (*this)["edtindice"].Text = TextoDaColuna(t, "indice");
    const std::pair<const char*, const char*> campos[] = {
        {"edtcep", "cep"},       {"edtendereco", "endereco"},
        {"edtnumero", "numero"}, {"edtcomplemento", "complemento"},
        {"edtbairro", "bairro"}, {"edtcidade", "cidade"},
        {"edtuf", "uf"},         {"edtreferencia", "referencia"}};
    for (const auto& [campo, coluna] : campos) (*this)[campo].Text = TextoDaColuna(t, coluna);
    // A missing or null fee is shown as zero. The other columns are copied as plain text by the
    // loop above.
    auto* taxa = t.FindField("taxa");
    (*this)["edttaxa"].Text = FormataValor(taxa == nullptr || taxa->IsNull() ? 0 : taxa->AsFloat());
  }
  SetFocus("edtcep");
}

void Tfrmendereco::btbuscacepClick() { MostraEnderecoDoCep(*this); }

// Builds the map link from the address as it stands in the fields, so it also works before the
// address is saved. An empty link is taken as an unspecified address and nothing is opened.
void Tfrmendereco::btmapsClick() {
  std::vector<std::string> partes;
  for (const char* c :
       {"edtendereco", "edtnumero", "edtcomplemento", "edtbairro", "edtcep", "edtcidade", "edtuf"})
    partes.push_back((*this)[c].Text);
  const std::string link = LinkMapa(partes);
  if (link.empty()) {
    Beep();
    Alerta("O endereço não foi especificado !!", 0);
    return;
  }
  ShellOpen().Abrir(link);
}

// The street is the one required field. As with contacts, an exception is shown and leaves the
// dialog open, so the user can try again.
void Tfrmendereco::btsalvaClick() {
  if ((*this)["edtendereco"].Text.empty()) {
    Beep();
    Alerta("Falta dados para salvar o endereço !", 0);
    SetFocus("edtendereco");
    return;
  }
  const int codigo = CodigoCliente(FDm);
  const std::string indice = (*this)["edtindice"].Text;
  try {
    TParametrosSQL valores;
    const std::pair<const char*, const char*> campos[] = {{"endereco", "edtendereco"},
                                                          {"numero", "edtnumero"},
                                                          {"complemento", "edtcomplemento"},
                                                          {"bairro", "edtbairro"},
                                                          {"cep", "edtcep"},
                                                          {"cidade", "edtcidade"},
                                                          {"uf", "edtuf"},
                                                          {"referencia", "edtreferencia"}};
    // The column names double as parameter names, so each has to match a `:name` in both
    // statements below.
    for (const auto& [coluna, campo] : campos) valores.push_back({coluna, (*this)[campo].Text});
    // The fee is bound as a number converted from the field's text, not as the formatted text.
    valores.push_back({"taxa", TextoParaValor((*this)["edttaxa"].Text)});
    if (novo || indice.empty()) {
      // The identifier is the `cnpj` from `sistema` followed by a time stamp. It is stored in the
      // hidden field before the insert, so a second attempt after a failed insert reuses it
      // instead of making another.
      if ((*this)["edtid"].Text.empty()) {
        const std::string cnpj = TConsulta(FDm.dbdados).Texto({"select cnpj from sistema", {}});
        (*this)["edtid"].Text = cnpj + CarimboDeTempo(platform::Now());
      }
      valores.push_back({"id", (*this)["edtid"].Text});
      valores.push_back({"codigo", std::int64_t{codigo}});
      ExecutarEmTransacao(
          FDm.dbdados,
          {"insert into cli2(codigo,endereco,numero,complemento,bairro,cep,cidade,uf,referencia,id,"
           "taxa) values(:codigo,:endereco,:numero,:complemento,:bairro,:cep,:cidade,:uf,"
           ":referencia,:id,:taxa)",
           valores});
    } else {
      // The identifier given at creation is kept.
      valores.push_back({"indice", std::int64_t{std::stoi(indice)}});
      // The customer's code is not written either, so an edit cannot move the address to another
      // customer.
      ExecutarEmTransacao(
          FDm.dbdados,
          {"update cli2 set endereco=:endereco,numero=:numero,complemento=:complemento,"
           "bairro=:bairro,cep=:cep,cidade=:cidade,uf=:uf,referencia=:referencia,taxa=:taxa "
           "where indice=:indice",
           valores});
    }
  } catch (const std::exception& e) {
    Alerta(e.what(), 0);
    return;
  }
  ReabreEm(Componente(FDm, "tblcli2"), novo ? std::string() : indice);
  Close(mrOk);
}

// ---------------------------------------------------------------------------
// The tabs of the lists.

void Tfrmbuscacli::ContatoNovo() {
  // Without a current customer there is no owner for the contact, so nothing opens.
  if (CodigoAtual().empty()) return;
  Editar<Tfrmcontato>(true);
  AtualizarGrades();
}

// The row is checked before the dialog opens; without this the dialog would start empty and its
// save would insert a contact instead of changing one.
void Tfrmbuscacli::ContatoAlterar() {
  if (!TemLinha(Componente(FDm, "tblcli1"))) {
    Beep();
    Alerta("Não existe contato para alterar !", 0);
    return;
  }
  Editar<Tfrmcontato>(false);
  AtualizarGrades();
}

// The permission is asked first, then the row is checked, and the confirmation comes last. With no
// contact selected it returns without a message.
void Tfrmbuscacli::ContatoApagar() {
  if (!PodeExcluir()) return;
  auto& t = Componente(FDm, "tblcli1");
  if (!TemLinha(t)) return;
  // The log entry and the delete share one callback. The log comes first and takes its text from
  // the row still current in `tblcli1`, which is also where the key for the delete comes from.
  if (!ExcluirConfirmado("O contato selecionado será excluído ?!", [&] {
        Gravar_log("EXCLUSÃO DE CONTATO DE CLIENTE - " + CodigoAtual() + " " + CampoAtual("nome") +
                   " " + TextoDaColuna(t, "nome") + " " + TextoDaColuna(t, "fone"));
        ExecutarEmTransacao(FDm.dbdados,
                            {"delete from cli1 where indice=:indice",
                             {{"indice", std::int64_t{std::stoi(TextoDaColuna(t, "indice"))}}}});
      }))
    return;
  // The delete went directly to the database, so the table is reopened to drop the row before the
  // grids are redrawn.
  t.Close();
  t.Open();
  AtualizarGrades();
}

void Tfrmbuscacli::EnderecoNovo() {
  if (CodigoAtual().empty()) return;
  Editar<Tfrmendereco>(true);
  AtualizarGrades();
}

void Tfrmbuscacli::EnderecoAlterar() {
  if (!TemLinha(Componente(FDm, "tblcli2"))) {
    Beep();
    Alerta("Não existe endereço para alterar !", 0);
    return;
  }
  Editar<Tfrmendereco>(false);
  AtualizarGrades();
}

// Follows the same steps as `ContatoApagar`, except that a missing row is reported to the user.
void Tfrmbuscacli::EnderecoApagar() {
  if (!PodeExcluir()) return;
  auto& t = Componente(FDm, "tblcli2");
  if (!TemLinha(t)) {
    Beep();
    Alerta("Não foi selecionado endereço para excluir !", 0);
    return;
  }
  if (!ExcluirConfirmado("O endereço selecionado será excluído ?!", [&] {
        Gravar_log("EXCLUSÃO DE ENDEREÇO DE CLIENTE - " + CodigoAtual() + " " + CampoAtual("nome") +
                   " " + TextoDaColuna(t, "endereco") + " " + TextoDaColuna(t, "bairro"));
        ExecutarEmTransacao(FDm.dbdados,
                            {"delete from cli2 where indice=:indice",
                             {{"indice", std::int64_t{std::stoi(TextoDaColuna(t, "indice"))}}}});
      }))
    return;
  t.Close();
  t.Open();
  AtualizarGrades();
}

// Hands the chosen address to the sale: its key and its fee are stored in the screen's fields
// first, and only then does `btokClick` confirm the choice. Without an address nothing changes.
void Tfrmbuscacli::EnderecoSelecionar() {
  auto& t = Componente(FDm, "tblcli2");
  if (!TemLinha(t)) return;
  // The leading "0" turns empty text into 0 instead of an exception. It does not alter a real key:
  // "15" becomes "015", which `std::stoi` reads in base ten as 15.
  Venda_Endereco_entrega = std::stoi("0" + TextoDaColuna(t, "indice"));
  auto* f = t.FindField("taxa");
  // An address without a fee is delivered at zero.
  Venda_Taxa_entrega = f == nullptr || f->IsNull() ? 0 : f->AsFloat();
  btokClick();
}

}  // namespace app
