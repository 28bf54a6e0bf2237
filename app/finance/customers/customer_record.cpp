/*
 * Edits one customer: loads the current row of `tblcli` into the screen, completes it from
 * look-ups and writes it back. The content of `edtcodigo` decides what saving does: empty inserts
 * a customer, filled updates that code. A document search or a duplicate tax number can fill it
 * and so turn the editor to another row. The hidden `edtidcli` carries the card number alongside
 * it. Saving writes the row in a transaction and then does the follow-up steps, whose failure no
 * longer undoes it.
 */
#include "app/finance/customers/customer_record.h"

#include "app/core/base/app_errors.h"
#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/customer_lookups.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/lookups/tax_numbers.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/finance/customers/city_picker.h"
#include "app/finance/customers/company_lookups.h"
#include "app/finance/customers/customer_links.h"
#include "app/finance/customers/customer_register.h"
#include "app/finance/customers/customer_rules.h"

namespace app {

namespace {

// A missing column and a null date both give an empty text.
std::string Data(rovida::TROVIDATable& t, const char* nome) {
  auto* f = t.FindField(nome);
  return f == nullptr || f->IsNull() ? std::string() : DataTexto(f->AsDateTime());
}

void Beep() { Dialogs().Beep(); }

// A day field: null when empty, else the whole number typed.
TValorSQL Dia(const std::string& Texto) {
  // An empty field is stored as a typed null, which differs from a typed 0: that is accepted and
  // stored as 0.
  if (Texto.empty()) return TNuloSQL{platform::TFieldType::ftInteger};
  std::size_t usado = 0;
  long long n = 0;
  try {
    n = std::stoll(Texto, &usado);
  } catch (const std::exception&) {
    usado = 0;
  }
  // `usado` is the number of characters the conversion consumed, and all of them must be. "10x"
  // consumes 2 of 3 and is refused; "abc" throws, which sets 0 and is refused here too.
  if (usado != Texto.size()) throw EConvertError("'" + Texto + "' não é um valor inteiro válido");
  // A day of the month (0 for none): the column would wrap a larger number.
  if (n < 0 || n > 31) throw EConvertError("'" + Texto + "' não é um dia do mês válido");
  return std::int64_t{n};
}

// The texts of the record in the statements' order.
constexpr const char* kTextos[] = {"nome",   "fantasia",   "endereco", "numero", "complemento",
                                   "bairro", "referencia", "cep",      "cidade", "uf",
                                   "cnpj",   "ie",         "fone",     "email",  "email_nfe"};
// Runs parallel to `kTextos`: the same position must name the field and its column, as with
// `edtcnpj` and `cnpj`, both at index 10. Loading and saving walk the two arrays together.
constexpr const char* kCampos[] = {"edtnome",        "edtfantasia", "edtendereco",   "edtnumero",
                                   "edtcomplemento", "edtbairro",   "edtreferencia", "edtcep",
                                   "edtcidade",      "edtuf",       "edtcnpj",       "edtie",
                                   "edtfone",        "edtemail",    "edtemailnfe"};
// The identity a registry look-up found, over the screen's fields.
void MostraCadastro(TFormulario& Tela, const TCadastro_cliente& c) {
  // Every field here is overwritten, even with an empty value. State registration, phone and
  // e-mail are left to the callers, since the two look-ups treat them differently.
  Tela["edtnome"].Text = c.nome;
  Tela["edtfantasia"].Text = c.fantasia;
  Tela["edtcep"].Text = c.cep;
  Tela["edtendereco"].Text = c.endereco;
  Tela["edtnumero"].Text = c.numero;
  Tela["edtcomplemento"].Text = c.complemento;
  Tela["edtbairro"].Text = c.bairro;
  Tela["edtcidade"].Text = c.cidade;
  Tela["edtuf"].Text = c.uf;
  Tela["edtcnpj"].Text = c.cnpj;
}

// The city the picker was left on, unless it was closed without one.
void MostraCidadeEscolhida(TFormulario& Tela, TPickerCidades& Picker) {
  // Cancelling, or closing the picker with no city, leaves the typed city and state alone.
  if (!Picker.Executar()) return;
  const TCidadeEscolhida c = Picker.Escolhida();
  if (c.cidade.empty()) return;
  Tela["edtcidade"].Text = c.cidade;
  Tela["edtuf"].Text = c.uf;
  Tela.Mudou();
}

// The columns whose text loses its accents.
bool SemAcento(const std::string& Coluna) {
  // This only tests the column name; `SemAcentos` does the conversion. Numbers, documents, phone,
  // state and e-mails are stored as typed.
  return Coluna == "nome" || Coluna == "fantasia" || Coluna == "endereco" ||
         Coluna == "complemento" || Coluna == "bairro" || Coluna == "referencia" ||
         Coluna == "cidade";
}

}  // namespace

Tfrmcadcli::Tfrmcadcli(Tdm& dm)
    : TTelaCadastro(kFormCadCli, "Edição de cadasro de cliente / Agente",
                    "Edição de cadastro de cliente / Agente"),
      FDm(dm) {
  const TRegraCampo digitos{.limite = 20, .so_digitos = true};
  Campo("edtbuscacnpj", "Procurar CNPJ / CPF", digitos);
  Campo("edtcodigo", "Código", {}, false).Enabled = false;
  Campo("edtnome", "Nome", {.limite = 80});
  Campo("edtfantasia", "Nome fantasia / Apelido", {.limite = 40});
  Campo("edtcep", "CEP", {.limite = 9, .so_digitos = true});
  Campo("edtendereco", "Endereço", {.limite = 50});
  Campo("edtnumero", "Número", {.limite = 8, .so_digitos = true});
  Campo("edtcomplemento", "Complemento", {.limite = 10});
  Campo("edtbairro", "Bairro", {.limite = 30});
  Campo("edtcidade", "Cidade", {.limite = 30});
  Campo("edtuf", "UF", {.limite = 2});
  Campo("edtreferencia", "Referência  do endereço", {.limite = 40});
  Campo("edtcnpj", "CPF/CNPJ", {.limite = 20});
  Campo("edtie", "RG/Insc.Estadual", {.limite = 20});
  Campo("edtfone", "Telefone", {});
  Campo("edtemail", "E-mail", {.limite = 60, .caixa = TCaixa::Minuscula});
  Campo("edtemailnfe", "E-mail para receber XML da NFE",
        {.limite = 60, .caixa = TCaixa::Minuscula});
  Campo("edtdtcad", "Dt. Cadastro", {.limite = 10, .so_digitos = true, .tambem = "/"});
  Campo("edtlimite", "Limite de crédito R$", {.limite = 20});
  Campo("edtfrete", "Taxa de entrega R$", {.limite = 20});
  Campo("edtdiafechamentoconvenio", "Dia para fechamento do convênio", {.limite = 20});
  Campo("edtdiavencimentoconvenio", "Dia para vencimento do convênio", {.limite = 20});
  Caixa("cbcliente", "Cliente");
  Caixa("cbfornece", "Fornecedor");
  // Not for the user: it holds the card number between `CarregarLinha` and `btsalvaClick`.
  Campo("edtidcli", "", {}, false).Visible = false;
  TControle& obs = Campo("edtobs", "F2 - Observações e informações complementares",
                         {.caixa = TCaixa::Livre, .bloqueia_teclas = false}, false);
  obs.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Escape) {
      Key = 0;
      FecharPeloUsuario();
    }
  };
  // Return starts a new line in the notes instead of moving on to the next field.
  obs.OnKeyPress = [](TCaractere& Key) {
    if (Key == U'\r') Key = U'\n';
  };
  Botao("btsalva", "&Salvar").OnClick = [this] { btsalvaClick(); };
  Botao("btcancela", "ESC - Cancelar").OnClick = [this] { Close(mrCancel); };
  Botao("btbuscacnpj", "Consultar CNPJ SEFAZ").OnClick = [this] { btbuscacnpjClick(); };
  Botao("btbuscacnpjrfb", "Consultar CNPJ RFB").OnClick = [this] { btbuscacnpjrfbClick(); };
  TControle& cep = Botao("btbuscacep", "...");
  cep.Hint = "Consultar CEP";
  cep.OnClick = [this] { btbuscacepClick(); };
  TControle& cidade = Botao("btbuscacidade", "...");
  cidade.Hint = "Pesquisar município";
  cidade.OnClick = [this] { btbuscacidadeClick(); };
  TControle& buscacli = Botao("btbuscacli", "");
  buscacli.Hint = "Procurar cadastro";
  buscacli.OnClick = [this] { edtbuscacnpjBuscar(); };

  // Keys and exits of the text fields.
  for (const auto& c : Controles()) {
    // Has to run after all the fields exist. The notes field is passed over because it has its own
    // handlers above, where Return and the arrows keep their editing use.
    if (c->Tipo != TTipoControle::Edit || c->Nome == "edtobs") continue;
    TControle& campo = *c;
    campo.OnKeyDown = [this, &campo](int& Key, TShiftState) {
      if (Key == vk::F(2)) {
        Key = 0;
        SetFocus("edtobs");
      } else if (Key == vk::Return && campo.Nome == "edtbuscacnpj") {
        // The three fields with their own Return action must be tested before the general Return
        // branch, which would otherwise just move to the next field.
        Key = 0;
        edtbuscacnpjBuscar();
      } else if (Key == vk::Return && campo.Nome == "edtcep") {
        Key = 0;
        btbuscacepClick();
        SetFocus("edtendereco");
      } else if (Key == vk::Return && campo.Nome == "edtcidade") {
        Key = 0;
        // No focus change here: `edtcidadeResolver` moves on only when it settles on a single
        // city, so an unknown name leaves the cursor in the field.
        edtcidadeResolver();
      } else if (Key == vk::Return || Key == vk::Down) {
        Key = 0;
        Seguinte(campo);
      } else if (Key == vk::Up) {
        Key = 0;
        Anterior(campo);
      } else if (Key == vk::Escape) {
        Key = 0;
        FecharPeloUsuario();
      }
    };
    const std::string nome = campo.Nome;
    campo.OnExit = [this, nome] {
      // Leaving any of these fields repairs the registration date. The e-mail is copied to the XML
      // address only while that one is empty, so a separate address is kept. Leaving an amount or
      // a day field also checks the document.
      DataPadrao();
      if (nome == "edtemail" && (*this)["edtemailnfe"].Text.empty())
        (*this)["edtemailnfe"].Text = (*this)["edtemail"].Text;
      if (nome == "edtcnpj" || nome == "edtlimite" || nome == "edtfrete" ||
          nome == "edtdiafechamentoconvenio" || nome == "edtdiavencimentoconvenio")
        ValidarDocumento();
    };
  }
}

void Tfrmcadcli::DataPadrao() {
  // A blank or invalid registration date becomes today's.
  if (!DataValida((*this)["edtdtcad"].Text)) (*this)["edtdtcad"].Text = DataTexto(platform::Now());
}

void Tfrmcadcli::FormActivate() {
  // Loads once only: a second activation would read the row again over what the user has typed.
  if (FAtivado) return;
  FAtivado = true;
  // `edtcodigo` is left empty to make the save an insert, and a new customer starts as both client
  // and supplier.
  if (novo) {
    (*this)["edtcodigo"].Text.clear();
    (*this)["cbcliente"].Checked = true;
    (*this)["cbfornece"].Checked = true;
    SetFocus("edtbuscacnpj");
  } else {
    CarregarLinha();
    SetFocus("edtnome");
  }
  Mudou();
}

// Reads whatever row `tblcli` stands on, so the caller must have positioned it. Filling
// `edtcodigo` is what makes the next save an update.
void Tfrmcadcli::CarregarLinha() {
  auto& t = Componente(FDm, "tblcli");
  const auto texto = [&](const char* campo, const char* coluna) {
    (*this)[campo].Text = TextoDaColuna(t, coluna);
  };
  for (std::size_t i = 0; i < std::size(kTextos); ++i) texto(kCampos[i], kTextos[i]);
  texto("edtcodigo", "codigo");
  texto("edtidcli", "id");
  (*this)["edtdtcad"].Text = Data(t, "datacadastro");
  auto* limite = t.FindField("limite_de_credito");
  auto* frete = t.FindField("vl_frete");
  (*this)["edtlimite"].Text =
      FormataValor(limite == nullptr || limite->IsNull() ? 0 : limite->AsFloat());
  (*this)["edtfrete"].Text =
      FormataValor(frete == nullptr || frete->IsNull() ? 0 : frete->AsFloat());
  texto("edtdiafechamentoconvenio", "dia_limite_compra");
  texto("edtdiavencimentoconvenio", "dia_vencimento_compra");
  (*this)["cbcliente"].Checked = TextoParaBool(TextoDaColuna(t, "cliente"));
  (*this)["cbfornece"].Checked = TextoParaBool(TextoDaColuna(t, "fornecedor"));
  // The notes are read separately by the customer's code, so without a code there is nothing to
  // read.
  const std::string codigo = TextoDaColuna(t, "codigo");
  (*this)["edtobs"].Text = codigo.empty() ? std::string() : LerNotaCliente(FDm, std::stoi(codigo));
}

void Tfrmcadcli::edtbuscacnpjBuscar() {
  TControle& busca = (*this)["edtbuscacnpj"];
  if (busca.Text.empty()) {
    SetFocus("edtnome");
    return;
  }
  // Punctuation is dropped, and the length tells the document: 14 digits is a CNPJ and 11 a CPF.
  // Any other length skips the database search and goes on to the validity check.
  const std::string digitos = ExtraiDigitos(busca.Text);
  busca.Text = digitos;
  std::string mascara;
  if (digitos.size() == 14) mascara = FormataCNPJ(digitos);
  if (digitos.size() == 11) mascara = FormataCPF(digitos);
  std::string codigo;
  if (!mascara.empty()) {
    TConsulta c(FDm.dbdados);
    // The column may hold the number with or without its mask, so both forms are tried, the masked
    // one first.
    for (const std::string& doc : {mascara, digitos}) {
      codigo = c.Texto({"select codigo from cliente where cnpj=:cnpj", {{"cnpj", doc}}});
      if (!codigo.empty()) break;
    }
  }
  if (!codigo.empty()) {
    // The editor switches to the customer found, and saving will update that one even if it was
    // opened for a new record.
    TBuscasCliente(FDm).LocalizaCliente(std::stoi(codigo));
    CarregarLinha();
  }
  // Checked after the search, so a recorded number that fails the check still brings up its
  // customer. The message then clears only the search field.
  if (!ValidaCPFCNPJ(digitos)) {
    Beep();
    Alerta("O conteúdo digitado não é um CNPJ ou CPF válido !", 0);
    busca.Text.clear();
    SetFocus(busca);
    return;
  }
  busca.Text = digitos.size() == 14 ? FormataCNPJ(digitos) : FormataCPF(digitos);
  (*this)["edtcnpj"].Text = busca.Text;
  SetFocus("edtnome");
}

// Also puts the two amounts and the date into their standard form, even when there is no document.
// An empty document is accepted; one with the wrong length or that fails the check is cleared
// after the message.
void Tfrmcadcli::ValidarDocumento() {
  (*this)["edtlimite"].Text = FormataTextoValor((*this)["edtlimite"].Text);
  (*this)["edtfrete"].Text = FormataTextoValor((*this)["edtfrete"].Text);
  DataPadrao();
  TControle& cnpj = (*this)["edtcnpj"];
  if (cnpj.Text.empty()) return;
  const std::string d = ExtraiDigitos(cnpj.Text);
  if ((d.size() == 11 || d.size() == 14) && ValidaCPFCNPJ(d)) {
    cnpj.Text = d.size() == 14 ? FormataCNPJ(d) : FormataCPF(d);
    return;
  }
  Beep();
  Alerta("CNPJ / CPF inválido !!", 0);
  cnpj.Text.clear();
}

void Tfrmcadcli::btbuscacnpjClick() {
  TCadastro_cliente c;
  ConsultaCNPJSefaz(FDm, T("edtcnpj"), T("edtuf"), c);
  // A query that did not succeed leaves the screen as it was.
  if (!c.consultou) return;
  MostraCadastro(*this, c);
  (*this)["edtie"].Text = FormataIE(c.ie, c.uf);
  Mudou();
}

void Tfrmcadcli::btbuscacnpjrfbClick() {
  TCadastro_cliente c;
  ConsultaCNPJReceita(T("edtcnpj"), c);
  if (!c.consultou) return;
  MostraCadastro(*this, c);
  (*this)["edtfone"].Text = c.fone;
  (*this)["edtemail"].Text = c.email;
  Mudou();
}

void Tfrmcadcli::btbuscacepClick() { MostraEnderecoDoCep(*this); }

void Tfrmcadcli::btbuscacidadeClick() {
  TPickerCidades picker(FDm);
  MostraCidadeEscolhida(*this, picker);
}

void Tfrmcadcli::edtcidadeResolver() {
  const std::string nome = T("edtcidade");
  if (nome.empty()) return;
  auto& cidades = Componente(FDm, "tblcidades");
  // Any filter or other index left on the shared city table is cleared, so the name is searched
  // among all cities.
  cidades.Close();
  cidades.SetFilterText("");
  cidades.SetFiltered(false);
  cidades.SetIndexName("cidade");
  cidades.Open();
  // The search is for the exact name. When there is none, the text stays as typed and the state is
  // not changed.
  if (!cidades.Locate("cidade", platform::TVariant(nome), 0)) return;
  // Cities of different states can share a name, so the first match is not enough: the picker then
  // opens on just those cities and the user chooses the state.
  if (TBuscasCliente(FDm).CidadeHomonima(nome)) {
    TPickerCidades picker(FDm, "cidade=" + LiteralFiltro(nome));
    MostraCidadeEscolhida(*this, picker);
    return;
  }
  (*this)["edtcidade"].Text = TextoDaColuna(cidades, "cidade");
  (*this)["edtuf"].Text = TextoDaColuna(cidades, "uf");
  SetFocus("edtreferencia");
}

void Tfrmcadcli::btsalvaClick() {
  // Marks whether the row has been written, which is how the handler at the end tells a failed
  // save from a failed follow-up step.
  FSalvou = false;
  auto& clientes = Componente(FDm, "tblcli");
  // The list may have left a filter and another index on `tblcli`. Both are reset so that
  // `FindKey` can reach any customer by code; the list sets them again when it is activated after
  // the editor.
  clientes.Close();
  clientes.SetIndexName("");
  clientes.SetFilterText("");
  clientes.SetFiltered(false);
  clientes.Open();
  DataPadrao();
  // The insert branch fills both fields before its statement runs. If they were not put back after
  // a failure, the next save would try to update a row that does not exist.
  const std::string codigo_antes = T("edtcodigo"), id_antes = T("edtidcli");
  try {
    // The days are checked before anything is written, so a bad one stops the save with its
    // message and the editor stays open.
    const TValorSQL fechamento = Dia(T("edtdiafechamentoconvenio"));
    const TValorSQL vencimento = Dia(T("edtdiavencimentoconvenio"));
    std::vector<std::string> partes;
    for (const char* campo : kCampos) partes.push_back(T(campo));
    std::string dados = JuntaDados(partes);

    // A tax number another row holds: that row is the one to change.
    if (!ExtraiDigitos(T("edtcnpj")).empty()) {
      const std::string outro =
          TConsulta(FDm.dbdados)
              .Texto({"select codigo from cliente where cnpj=:cnpj", {{"cnpj", T("edtcnpj")}}});
      // The customer's own row is not a duplicate. If customer 12 is given the number of customer
      // 40 and the user agrees, `edtcodigo` becomes 40 and the update goes there; row 12 is not
      // written. A new record likewise becomes an update of 40.
      if (!outro.empty() && outro != T("edtcodigo")) {
        Beep();
        if (!Alerta("Cliente já cadastrado. Atualizar dados ?!", 1)) {
          SetFocus("edtnome");
          return;
        }
        (*this)["edtcodigo"].Text = outro;
      }
    }

    // The names pushed here must match the parameters of both statements below, as one set of 25
    // values serves the insert and the update.
    TParametrosSQL valores;
    for (std::size_t i = 0; i < std::size(kTextos); ++i) {
      const std::string texto = T(kCampos[i]);
      valores.push_back({kTextos[i], SemAcento(kTextos[i]) ? SemAcentos(texto) : texto});
    }
    valores.push_back({"limite_de_credito", TextoParaValor(T("edtlimite"))});
    valores.push_back({"vl_frete", TextoParaValor(T("edtfrete"))});
    valores.push_back({"dia_limite_compra", fechamento});
    valores.push_back({"dia_vencimento_compra", vencimento});
    valores.push_back({"cliente", (*this)["cbcliente"].Checked});
    valores.push_back({"fornecedor", (*this)["cbfornece"].Checked});
    const auto data = LerData(T("edtdtcad"));
    valores.push_back({"datacadastro", data ? TValorSQL(TDataSQL{*data})
                                            : TValorSQL(TNuloSQL{platform::TFieldType::ftDate})});

    int codigo = 0;
    std::string sql;
    if (!T("edtcodigo").empty()) {
      codigo = std::stoi(T("edtcodigo"));
      std::string id = T("edtidcli");
      if (clientes.FindKey({platform::TVariant(codigo)})) {
        // The phones of the contacts are added to `dados` only on this branch. The log entry takes
        // the old name from the table, so it must be written before the update.
        dados += FonesDosContatos(FDm, codigo);
        Gravar_log("ALTERAÇÃO DE CADASTRO DE CLIENTE - " + T("edtnome") + " ANTIGO " +
                   TextoDaColuna(clientes, "nome"));
        // The row's own card, when this editor was switched to it.
        if (id.empty()) id = TextoDaColuna(clientes, "id");
      }
      // A customer with no card number gets one made from the code and the current time. It goes
      // through the hidden field because the parameters read it from there.
      if (id.empty()) id = NumeroCartaoCliente(codigo, platform::Now());
      (*this)["edtidcli"].Text = id;
      // The text columns come from `kTextos`, so the statement begins "update cliente set
      // id=:id,nome=:nome,fantasia=:fantasia" and follows any change to that array.
      sql = "update cliente set id=:id";
      for (const char* coluna : kTextos) sql += std::string(",") + coluna + "=:" + coluna;
      sql +=
          ",limite_de_credito=:limite_de_credito,vl_frete=:vl_frete,dia_limite_compra=:dia_limite_"
          "compra,"
          "dia_vencimento_compra=:dia_vencimento_compra,dados=:dados,cliente=:cliente,"
          "fornecedor=:fornecedor,datacadastro=:datacadastro where codigo=:codigo";
    } else {
      codigo = ProximoCodigoCliente(FDm);
      (*this)["edtcodigo"].Text = std::to_string(codigo);
      (*this)["edtidcli"].Text = NumeroCartaoCliente(codigo, platform::Now());
      // Unlike the update, this lists its columns and parameters by hand: a column added to
      // `kTextos` has to be added in both lists here.
      sql =
          "insert into cliente "
          "(codigo,nome,fantasia,endereco,numero,complemento,bairro,referencia,cep,"
          "cidade,uf,cnpj,ie,fone,email,email_nfe,limite_de_credito,vl_frete,datacadastro,"
          "dia_limite_compra,dia_vencimento_compra,dados,cliente,fornecedor,id) "
          "values(:codigo,:nome,"
          ":fantasia,:endereco,:numero,:complemento,:bairro,:referencia,:cep,:cidade,:uf,:cnpj,:ie,"
          ":fone,:email,:email_nfe,:limite_de_credito,:vl_frete,:datacadastro,:dia_limite_compra,"
          ":dia_vencimento_compra,:dados,:cliente,:fornecedor,:id)";
    }
    valores.push_back({"id", T("edtidcli")});
    valores.push_back({"dados", dados});
    valores.push_back({"codigo", std::int64_t{codigo}});
    // The whole row or nothing: a failed statement rolls its transaction back.
    ExecutarEmTransacao(FDm.dbdados, {sql, valores});
    // From here on the customer is recorded, and an error below is shown but the editor still
    // closes with `mrOk`.
    FSalvou = true;
    // Leaves `tblcli` on the saved row, which the list reads to return to it.
    TBuscasCliente(FDm).LocalizaCliente(codigo);
    // Saved after the row because a new customer has its code only now. It is not part of the
    // transaction above.
    GravarNotaCliente(FDm, codigo, T("edtobs"));

    TCadastro_cliente c;
    c.codigo = codigo;
    c.cnpj = T("edtcnpj");
    c.ie = T("edtie");
    // The names and address are stripped of accents again, so the register receives the same text
    // as the row.
    c.nome = SemAcentos(T("edtnome"));
    c.fantasia = SemAcentos(T("edtfantasia"));
    c.endereco = SemAcentos(T("edtendereco"));
    c.numero = T("edtnumero");
    c.complemento = SemAcentos(T("edtcomplemento"));
    c.bairro = SemAcentos(T("edtbairro"));
    c.cep = T("edtcep");
    c.cidade = SemAcentos(T("edtcidade"));
    c.uf = T("edtuf");
    c.fone = T("edtfone");
    EnviarParticipante(c);
  } catch (const std::exception& e) {
    if (!FSalvou) {
      // Nothing was written: the editor stays as it was typed.
      (*this)["edtcodigo"].Text = codigo_antes;
      (*this)["edtidcli"].Text = id_antes;
      Alerta(e.what(), 0);
      return;
    }
    // Only a follow-up step failed, so the message is shown and the editor closes as after a
    // normal save.
    Alerta(e.what(), 0);
  }
  Close(mrOk);
}

}  // namespace app
