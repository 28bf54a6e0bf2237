/*
 * Runs the customer list over the shared table `tblcli`, either as the maintenance screen or as a
 * picker. `Montar` builds the controls and ties keys and buttons to the methods; `FormActivate`
 * then filters, opens and orders the table. Typing goes through `Digita` and `Apaga` to
 * `DefineBusca` and `AplicarBusca`, which move the current row or change the filter. The grids
 * hold copies of the rows, so a method that moves or reopens a table has to call `AtualizarGrades`
 * afterwards, and `ReabrirDetalhes` before it when the customer may have changed.
 */
#include "app/finance/customers/customer_list.h"

#include <filesystem>

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/grid_export.h"
#include "app/core/forms/screens.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/shop_query.h"
#include "app/finance/customers/customer_contacts.h"
#include "app/finance/customers/customer_filter.h"
#include "app/finance/customers/customer_links.h"
#include "app/finance/customers/customer_record.h"
#include "app/finance/customers/customer_register.h"
#include "app/finance/customers/customer_rules.h"
#include "platform/shell_open.h"

namespace app {

namespace {

void Beep() { Dialogs().Beep(); }

// The titles become the headings of the main grid and the field names drive the CSV export. The
// cells are filled from a separate list in `AtualizarGrades`, so a column added or moved here must
// be added or moved there too. The closing filter is the one `Cancelar` applies.
TDefinicaoPicker DefinicaoLista() {
  return {kFormBuscaCliente,
          "Pesquisa no Cadastro de Clientes",
          {{"Código", "codigo", true},
           {"Nome / Razão Social", "nome"},
           {"Endereço", "endereco"},
           {"Número", "numero"},
           {"Complemento", "complemento"},
           {"Bairro", "bairro"},
           {"CEP", "cep"},
           {"Cidade", "cidade"},
           {"UF", "uf"},
           {"Fone", "fone"},
           {"Email", "email"},
           {"CPF / CNPJ", "cnpj"},
           {"Ins.Estadual", "ie"},
           {"Referência do endereço", "referencia"},
           {"Apelido / Nome Fantasia", "fantasia"},
           {"Email p/NFCe", "email_nfe"}},
          "codigo<0"};
}

// Indexed by the order number that `MudaOrdem` receives, which is also the item position in `rgc`:
// 2 is the third radio item and picks "cnpj".
const char* const kIndicesOrdem[] = {"", "nome", "cnpj", "endereco"};

// The rows of a table as the grid shows them, at most `Maximo`, with the
// current row kept.
void Preenche(rovida::TROVIDATable& t, TControle& Grade, const std::vector<std::string>& Campos,
              int Maximo, const std::vector<bool>& Valores = {}) {
  // Emptied first, so a closed or empty table leaves a grid with no rows and no selection instead
  // of the previous customer's data.
  Grade.Rows.clear();
  Grade.Row = -1;
  if (!t.Active() || t.IsEmpty()) return;
  const int atual = t.RecNo();
  int n = 0;
  for (t.First(); !t.Eof() && n < Maximo; t.Next(), ++n) {
    std::vector<std::string> linha;
    for (std::size_t i = 0; i < Campos.size(); ++i) {
      auto* f = t.FindField(Campos[i]);
      // A missing or null column gives an empty cell, except in a column marked in `Valores`,
      // where it is shown as zero with two decimals. `Valores` may be shorter than `Campos`;
      // columns beyond its end are plain text.
      if (f == nullptr || f->IsNull())
        linha.emplace_back(i < Valores.size() && Valores[i] ? FormataNumeroBR(0, 2)
                                                            : std::string());
      else if (i < Valores.size() && Valores[i])
        linha.push_back(FormataNumeroBR(f->AsFloat(), 2));
      else
        linha.push_back(f->AsString());
    }
    Grade.Rows.push_back(std::move(linha));
  }
  // The loop moved the table, so it is taken back to where it stood. `RecNo` counts from 1 and the
  // grid from 0: record 3 needs `MoveBy(2)` and selects row 2. With 500 rows drawn, record 700
  // becomes current again in the table but the grid selects nothing (-1).
  t.First();
  if (atual > 1) t.MoveBy(atual - 1);
  Grade.Row = atual - 1 < static_cast<int>(Grade.Rows.size()) ? atual - 1 : -1;
}

// The read-only fields of the current row: "dbt" + the column.
const std::vector<std::pair<std::string, std::string>>& DetalhesDaLinha() {
  static const std::vector<std::pair<std::string, std::string>> kDetalhes = {
      {"dbtcodigo", "Código"},
      {"dbtnome", "Nome"},
      {"dbtendereco", "Endereço"},
      {"dbtnumero", "Nro."},
      {"dbtcomplemento", "Complemento"},
      {"dbtbairro", "Bairro"},
      {"dbtcep", "CEP"},
      {"dbtcidade", "Cidade"},
      {"dbtuf", "UF"},
      {"dbtfone", "Telefone ( s )"},
      {"dbtcnpj", "CPF / CNPJ"},
      {"dbtie", "RG / Insc.Estadual"},
      {"dbtfantasia", "Nome fantasia / Apelido"}};
  return kDetalhes;
}

// The filter changed, the order (index) kept.
void ReabreComFiltroMantendoIndice(rovida::TROVIDATable& t, const std::string& filtro) {
  // The table is closed while the filter changes and the index name is not touched, so the rows
  // come back in the order the user chose. An empty text switches filtering off.
  t.Close();
  t.SetFilterText(filtro);
  t.SetFiltered(!filtro.empty());
  t.Open();
}

}  // namespace

bool LocalizaCodigo(rovida::TROVIDATable& Tabela, const std::string& Texto) {
  // Nine digits is the longest text accepted: 999999999 still fits an `int`, while a ten-digit
  // code could make `std::stoi` throw. With only digits let through, "0012" looks for code 12 and
  // "12a" is refused.
  if (Texto.empty() || Texto.size() > 9) return false;
  for (const char c : Texto)
    if (c < '0' || c > '9') return false;
  return Tabela.Locate("codigo", platform::TVariant(std::stoi(Texto)), 0);
}

Tfrmbuscacli::Tfrmbuscacli(Tdm& dm)
    : Tfrmbuscacli(dm, kFormBuscaCliente, "Pesquisa no Cadastro de Clientes",
                   "Cadastro de Agentes") {}

Tfrmbuscacli::Tfrmbuscacli(Tdm& dm, const char* Classe, const char* Caption, const char* Titulo)
    : TTelaCadastro(Classe, Caption, Titulo),
      TPickerTabela(Componente(dm, "tblcli"), DefinicaoLista()),
      FDm(dm) {
  definicao_.form = Classe;
  Montar();
}

void Tfrmbuscacli::Montar() {
  TControle& grade = Adicionar("dbgridforn", TTipoControle::Grid);
  for (const auto& c : definicao_.colunas) grade.Columns.push_back(c.titulo);
  // The order matters: the table moves to the clicked row first, then the contacts and addresses
  // are reopened for that customer, and only then are the grids drawn.
  grade.OnChange = [this, &grade] {
    IrPara(grade.Row);
    ReabrirDetalhes();
    AtualizarGrades();
  };
  TControle& busca = Campo("edtbusca", "Procurar por (F12 - Limpar )", {}, false);
  busca.Enabled = false;
  // The current row's fields under the grid (read-only).
  for (const auto& [campo, legenda] : DetalhesDaLinha())
    Campo(campo, legenda, {}, false).Enabled = false;
  TControle& ordem = Adicionar("rgc", TTipoControle::RadioGroup);
  ordem.Items = {"F7 - Código", "F8 - Nome", "F9 - CPF / CNPJ", "F6 - Endereço"};
  ordem.ItemIndex = 0;
  ordem.OnChange = [this, &ordem] { MudaOrdem(ordem.ItemIndex); };
  Caixa("cbcliente", "Cliente").OnChange = [this] { AplicarBusca(); };
  Caixa("cbfornece", "Fornecedor").OnChange = [this] { AplicarBusca(); };
  Botao("btok", "ENTER - Ok").OnClick = [this] { btokClick(); };
  Botao("btvolta", "ESC - Voltar").OnClick = [this] { btvoltaClick(); };
  Botao("btnovo", "INS - Novo").OnClick = [this] { btnovoClick(); };
  Botao("btapagacli", "DEL - Apagar").OnClick = [this] { btapagacliClick(); };
  Botao("btalterar", "F2 - Alterar").OnClick = [this] { btalterarClick(); };
  Botao("btfiltrar", "F10 - Filtragem").OnClick = [this] { btfiltrarClick(); };
  Botao("btdesfiltra", "F11 - Desfiltrar").OnClick = [this] { btdesfiltraClick(); };
  Botao("btcartao", "Cartão Convênio").OnClick = [this] { btcartaoClick(); };
  Botao("btexportarcsv", "Exportar CSV").OnClick = [this] { btexportarcsvClick(); };
  Botao("btmaps", "Ver no MAPS").OnClick = [this] { btmapsClick(); };

  TControle& abas = Adicionar("pgc", TTipoControle::PageControl);
  abas.Items = {"Contatos", "Endereços"};
  abas.ItemIndex = 0;
  abas.OnChange = [this] { MostrarAba(); };
  TControle& contatos = Adicionar("dbgridcontatos", TTipoControle::Grid);
  contatos.Columns = {"Nome / Descrição", "Telefone", "Email"};
  // The grid was filled from the first record on, so its row number is the distance from `First`.
  // `ContatoAlterar` and `ContatoApagar` can then work on the table's current record.
  contatos.OnChange = [this, &contatos] {
    auto& t = Componente(FDm, "tblcli1");
    if (t.Active() && contatos.Row >= 0) {
      t.First();
      t.MoveBy(contatos.Row);
    }
  };
  TControle& enderecos = Adicionar("dbgridenderecos", TTipoControle::Grid);
  enderecos.Columns = {"Endereco", "Número", "Complemento", "Bairro",
                       "CEP",      "Cidade", "Entrega R$"};
  enderecos.OnChange = [this, &enderecos] {
    auto& t = Componente(FDm, "tblcli2");
    if (t.Active() && enderecos.Row >= 0) {
      t.First();
      t.MoveBy(enderecos.Row);
    }
  };
  Botao("btnovocontato", "Novo").OnClick = [this] { ContatoNovo(); };
  Botao("btalterarcontato", "Alterar").OnClick = [this] { ContatoAlterar(); };
  Botao("btapagarcontato", "Apagar").OnClick = [this] { ContatoApagar(); };
  Botao("btnovoendereco", "Novo").OnClick = [this] { EnderecoNovo(); };
  Botao("btalterarendereco", "Alterar").OnClick = [this] { EnderecoAlterar(); };
  Botao("btapagarendereco", "Apagar").OnClick = [this] { EnderecoApagar(); };
  Botao("btselecionar", "Selecionar").OnClick = [this] { EnderecoSelecionar(); };

  // During construction this calls the version of this class even when a derived list is being
  // built. `consulta` is still false here, so `btselecionar` starts hidden until `FormActivate`
  // calls it again.
  MostrarAba();
  // The key is zeroed before its action, which marks it as consumed; a key not listed gets its
  // value back on the last line. F2 acts only while `btalterar` is visible, and in maintenance
  // mode it is hidden because ENTER does the same.
  grade.OnKeyDown = [this](int& Key, TShiftState) {
    const int k = Key;
    Key = 0;
    if (k == vk::Return) return btokClick();
    if (k == vk::Escape) return btvoltaClick();
    if (k == vk::Insert) return btnovoClick();
    if (k == vk::Delete) return btapagacliClick();
    if (k == vk::F(2) && (*this)["btalterar"].Visible) return btalterarClick();
    if (k == vk::F(6)) return MudaOrdem(3);
    if (k == vk::F(7)) return MudaOrdem(0);
    if (k == vk::F(8)) return MudaOrdem(1);
    if (k == vk::F(9)) return MudaOrdem(2);
    if (k == vk::F(10)) return btfiltrarClick();
    if (k == vk::F(11)) return btdesfiltraClick();
    if (k == vk::Back) return Apaga();
    Key = k;
  };
  grade.OnKeyPress = [this](TCaractere& Key) {
    const TCaractere k = Key;
    Key = 0;
    // Backspace, Return and Escape were already handled on key down and must not reach the search
    // text.
    if (k == U'\b' || k == U'\r' || k == 27) return;
    Digita(k);
  };
  contatos.OnKeyDown = [this](int& Key, TShiftState) {
    const int k = Key;
    Key = 0;
    if (k == vk::Return) return ContatoAlterar();
    if (k == vk::Insert) return ContatoNovo();
    if (k == vk::Delete) return ContatoApagar();
    if (k == vk::Escape) return SetFocus("dbgridforn");
    Key = k;
  };
  enderecos.OnKeyDown = [this](int& Key, TShiftState) {
    const int k = Key;
    Key = 0;
    if (k == vk::Return) return EnderecoAlterar();
    if (k == vk::Insert) return EnderecoNovo();
    if (k == vk::Delete) return EnderecoApagar();
    if (k == vk::Escape) return SetFocus("dbgridforn");
    Key = k;
  };
  SetFocus(grade);
}

void Tfrmbuscacli::MostrarAba() {
  const int aba = (*this)["pgc"].ItemIndex;
  for (const char* nome :
       {"dbgridcontatos", "btnovocontato", "btalterarcontato", "btapagarcontato"})
    (*this)[nome].Visible = aba == 0;
  for (const char* nome :
       {"dbgridenderecos", "btnovoendereco", "btalterarendereco", "btapagarendereco"})
    (*this)[nome].Visible = aba == 1;
  (*this)["btselecionar"].Visible = aba == 1 && consulta;
  Mudou();
}

std::string Tfrmbuscacli::CampoAtual(const char* Campo) const {
  if (!tabela_.Active() || tabela_.IsEmpty()) return {};
  return TextoDaColuna(tabela_, Campo);
}

std::string Tfrmbuscacli::CodigoAtual() const { return CampoAtual("codigo"); }

// Combines the opener's fixed filter, the two check boxes and the text being searched.
std::string Tfrmbuscacli::FiltroDaLista() const {
  return Montar_Filtro_Clientes(filtro, (*this)["cbcliente"].Checked, (*this)["cbfornece"].Checked,
                                FBusca);
}

void Tfrmbuscacli::ReabrirDetalhes() {
  for (const char* nome : {"tblcli1", "tblcli2"}) {
    auto& t = Componente(FDm, nome);
    t.Close();
    t.Open();
  }
}

void Tfrmbuscacli::AtualizarGrades() {
  // Each field list must follow the column order of its grid. The last flag of the address list
  // marks `taxa` as an amount.
  Preenche(tabela_, (*this)["dbgridforn"],
           {"codigo", "nome", "endereco", "numero", "complemento", "bairro", "cep", "cidade", "uf",
            "fone", "email", "cnpj", "ie", "referencia", "fantasia", "email_nfe"},
           kLinhasNaGrade);
  Preenche(Componente(FDm, "tblcli1"), (*this)["dbgridcontatos"], {"nome", "fone", "email"},
           kLinhasNaGrade);
  Preenche(Componente(FDm, "tblcli2"), (*this)["dbgridenderecos"],
           {"endereco", "numero", "complemento", "bairro", "cep", "cidade", "taxa"}, kLinhasNaGrade,
           {false, false, false, false, false, false, true});
  (*this)["edtbusca"].Text = FBusca;
  // One look at whether the filtered table has a row serves every field.
  const bool tem_linha = tabela_.Active() && !tabela_.IsEmpty();
  for (const auto& [campo, legenda] : DetalhesDaLinha())
    if (auto* c = Achar(campo))
      c->Text = tem_linha ? TextoDaColuna(tabela_, campo.c_str() + 3) : std::string();
  Mudou();
}

// Starts the screen over, so a delivery address or fee chosen earlier is forgotten. The opener
// must have set its fields by now. As a picker the list starts in name order, whatever `ordenacao`
// held.
void Tfrmbuscacli::FormActivate() {
  Venda_Endereco_entrega = 0;
  Venda_Taxa_entrega = 0;
  if (consulta) {
    ordenacao = 1;
  } else {
    (*this)["btok"].Text = "ENTER - Alterar";
    (*this)["btalterar"].Visible = false;
  }
  MostrarAba();
  tabela_.Close();
  const std::string f = FiltroDaLista();
  tabela_.SetFilterText(f);
  tabela_.SetFiltered(!f.empty());
  AbrirNaOrdem();
}

void Tfrmbuscacli::AbrirNaOrdem() {
  tabela_.SetIndexName(TemIndice(tabela_, "nome") ? "nome" : "");
  tabela_.Open();
  // A code of 0 means the opener asked for no particular customer, and the list stays on the row
  // it opened on.
  if (codigo > 0) tabela_.Locate("codigo", platform::TVariant(codigo), 0);
  const std::string atual = CodigoAtual();
  MudaOrdem(ordenacao);
  // The new order keeps the row the list stood on.
  if (!atual.empty()) tabela_.Locate("codigo", platform::TVariant(std::stoi(atual)), 0);
  ReabrirDetalhes();
  AtualizarGrades();
}

void Tfrmbuscacli::MudaOrdem(int Ordem) {
  if (Ordem < 0 || Ordem > 3) return;
  FOrdem = Ordem;
  (*this)["rgc"].ItemIndex = Ordem;
  (*this)["rgc"].Text = (*this)["rgc"].Items[static_cast<std::size_t>(Ordem)];
  // Changing the index can move the current record, so the customer's code is noted first and
  // located again afterwards. An index the table lacks is not set. The search text is dropped
  // because it was typed for the previous order.
  const std::string atual = CodigoAtual();
  const char* indice = kIndicesOrdem[Ordem];
  tabela_.SetIndexName(*indice == 0 || TemIndice(tabela_, indice) ? indice : "");
  if (!atual.empty()) tabela_.Locate("codigo", platform::TVariant(std::stoi(atual)), 0);
  FBusca.clear();
  AtualizarGrades();
}

void Tfrmbuscacli::Digita(TCaractere Tecla) {
  // Quotes and the accent characters, 0xB4 being the acute accent, are ignored in every order. The
  // code order takes digits only; the others take characters 32 to 254, added in upper case.
  if (Tecla == U'"' || Tecla == U'\'' || Tecla == U'^' || Tecla == U'~' || Tecla == 0xB4) return;
  if (FOrdem == 0) {
    if (Tecla < U'0' || Tecla > U'9') return;
  } else if (Tecla < 32 || Tecla > 254) {
    return;
  }
  DefineBusca(FBusca + TextoDoCaractere(Maiusculo(Tecla)));
}

void Tfrmbuscacli::Apaga() {
  if (FBusca.empty()) return;
  // The text is UTF-8, so one character may take several bytes. Bytes of the form 10xxxxxx are
  // stepped over back to the lead byte: "JOÃ" is 4A 4F C3 83, `fim` goes from 3 to 2, and erasing
  // from there leaves "JO".
  std::string t = FBusca;
  std::size_t fim = t.size() - 1;
  while (fim > 0 && (static_cast<unsigned char>(t[fim]) & 0xC0) == 0x80) --fim;
  t.erase(fim);
  DefineBusca(t);
}

void Tfrmbuscacli::DefineBusca(const std::string& Texto) {
  FBusca = Texto;
  AplicarBusca();
}

// With no text the normal filter applies. In code order the filter is lifted first, so a code is
// found even when the opener's filter or the check boxes would hide it. In the other orders the
// cursor jumps to the first name that starts with the text, among the rows now shown. When nothing
// is located, the text becomes part of the filter.
void Tfrmbuscacli::AplicarBusca() {
  if (FBusca.empty()) {
    ReabreComFiltroMantendoIndice(tabela_, FiltroDaLista());
  } else if (FOrdem == 0) {
    ReabreComFiltroMantendoIndice(tabela_, "");
    if (!LocalizaCodigo(tabela_, FBusca)) ReabreComFiltroMantendoIndice(tabela_, FiltroDaLista());
  } else if (!tabela_.Locate("nome", platform::TVariant(FBusca), platform::loPartialKey)) {
    ReabreComFiltroMantendoIndice(tabela_, FiltroDaLista());
  }
  ReabrirDetalhes();
  AtualizarGrades();
}

void Tfrmbuscacli::Confirmar() {
  if (Venda_Endereco_entrega > 0) {
    if (LigacoesClientes().Venda_Endereco_entrega)
      LigacoesClientes().Venda_Endereco_entrega(Venda_Endereco_entrega);
  } else {
    // Without a chosen address the fee is the customer's own `vl_frete`, and 0 when there is no
    // row or no value.
    auto* frete = tabela_.Active() && !tabela_.IsEmpty() ? tabela_.FindField("vl_frete") : nullptr;
    Venda_Taxa_entrega = frete == nullptr || frete->IsNull() ? 0 : frete->AsFloat();
  }
}

// The table is left open on the cancel filter, so the opener does not take the row last looked at
// for a choice.
void Tfrmbuscacli::Cancelar() {
  tabela_.Close();
  tabela_.SetFilterText(definicao_.filtro_cancelar);
  tabela_.SetFiltered(true);
  tabela_.Open();
}

void Tfrmbuscacli::Fechar() { LiberaMemoria(); }

void Tfrmbuscacli::btokClick() {
  if (consulta) {
    Confirmar();
    Close(mrOk);
    return;
  }
  btalterarClick();
}

void Tfrmbuscacli::btvoltaClick() {
  Cancelar();
  Close(mrCancel);
}

void Tfrmbuscacli::DepoisDoEditor() {
  const std::string atual = CodigoAtual();
  // `codigo` is lent to `FormActivate`, which locates it after reopening, so the list returns to
  // the row the editor left. The opener's own value is put back afterwards. On an empty list
  // `codigo` stays as it was.
  const int antes = codigo;
  if (!atual.empty()) codigo = std::stoi(atual);
  FormActivate();
  codigo = antes;
}

void Tfrmbuscacli::btnovoClick() {
  Editar<Tfrmcadcli>(true);
  DepoisDoEditor();
}

void Tfrmbuscacli::btalterarClick() {
  const std::string atual = CodigoAtual();
  // Customer 1 is reserved: it can be neither changed here nor deleted in `btapagacliClick`.
  if (atual.empty() || atual == "1") {
    Beep();
    Alerta("O cadastro selecionado não pode ser alterado !", 0);
    return;
  }
  Editar<Tfrmcadcli>(false);
  DepoisDoEditor();
}

bool Tfrmbuscacli::PodeExcluir() {
  if (VerificaAcesso(200)) return true;
  Beep();
  Alerta("Usuário não autorizado a executar a operação !", 0);
  return false;
}

// A deletion that throws still returns true, so the caller reopens the table and shows what is
// really there.
bool Tfrmbuscacli::ExcluirConfirmado(const char* Pergunta, const std::function<void()>& Excluir) {
  Beep();
  if (!Alerta(Pergunta, 1)) return false;
  try {
    Excluir();
  } catch (const std::exception& e) {
    Alerta(e.what(), 0);
  }
  return true;
}

void Tfrmbuscacli::btapagacliClick() {
  if (!PodeExcluir()) return;
  const std::string atual = CodigoAtual();
  if (atual.empty()) return;
  if (atual == "1") {
    Beep();
    Alerta("O cadastro selecionado não pode ser excluído !", 0);
    return;
  }
  if (!ExcluirConfirmado("O cadastro selecionado será excluído ?!", [&] {
        // Logged before the statement, while the row can still supply its name. The entry
        // therefore stays even when the deletion fails.
        Gravar_log("EXCLUSÃO DE CADASTRO DE CLIENTE - " + atual + " " + CampoAtual("nome"));
        ExecutarEmTransacao(FDm.dbdados, {"delete from cliente where codigo=:codigo",
                                          {{"codigo", std::int64_t{std::stoi(atual)}}}});
      }))
    return;
  // The same filter is applied again, so the deleted row disappears while the selection of rows
  // and their order remain.
  ReabreComFiltroMantendoIndice(tabela_, tabela_.Filter());
  ReabrirDetalhes();
  AtualizarGrades();
}

void Tfrmbuscacli::btfiltrarClick() {
  Tfrmfiltro dialogo(FDm);
  // The dialog changes the filter of `tblcli` directly, so the details and grids are refreshed
  // whichever way it was closed.
  MostrarModal(dialogo);
  ReabrirDetalhes();
  AtualizarGrades();
}

void Tfrmbuscacli::btdesfiltraClick() {
  ReabreComFiltroMantendoIndice(tabela_, "");
  ReabrirDetalhes();
  AtualizarGrades();
}

void Tfrmbuscacli::btcartaoClick() {
  tabela_.First();
  const TCartoesConvenio cartoes = CartoesConvenio(FDm);
  // `CartoesConvenio` reads the table to its end, so the cursor is brought back to the first row.
  tabela_.First();
  if (LigacoesClientes().Imprimir_Cartao_Convenio)
    LigacoesClientes().Imprimir_Cartao_Convenio(cartoes);
  AtualizarGrades();
}

void Tfrmbuscacli::btexportarcsvClick() {
  Gravar_log("EXPORTAÇÃO DO CADASTRO DE CLIENTES PARA CSV");
  TGrade grade;
  grade.dados = &tabela_;
  for (const auto& c : definicao_.colunas) grade.colunas.push_back({c.titulo, c.campo});
  try {
    ExportaGradeExcel(grade);
  } catch (const std::exception& e) {
    Alerta(e.what(), 0);
  }
  AtualizarGrades();
}

void Tfrmbuscacli::btmapsClick() {
  std::vector<std::string> partes;
  auto* foco = Focado();
  auto& enderecos = Componente(FDm, "tblcli2");
  // The address under the cursor is used only when the address grid has the focus and holds a row;
  // otherwise it is the customer's main address. Both branches pass the same seven parts in the
  // same order to `LinkMapa`.
  if (foco != nullptr && foco->Nome == "dbgridenderecos" && enderecos.Active() &&
      !enderecos.IsEmpty()) {
    for (const char* c : {"endereco", "numero", "complemento", "bairro", "cep", "cidade", "uf"})
      partes.push_back(TextoDaColuna(enderecos, c));
  } else {
    for (const char* c : {"endereco", "numero", "complemento", "bairro", "cep", "cidade", "uf"})
      partes.push_back(CampoAtual(c));
  }
  const std::string link = LinkMapa(partes);
  if (link.empty()) {
    Beep();
    Alerta("O endereço está vazio e não pode ser visualizado no MAPS !", 0);
    return;
  }
  ShellOpen().Abrir(link);
}

TCartoesConvenio CartoesConvenio(Tdm& dm) {
  TCartoesConvenio c;
  {
    TConsulta s(dm.dbdados);
    auto& q = s.Abrir({"select fantasia,razao from sistema", {}});
    if (!q.Eof()) {
      c.fantasia = q.FieldByName("fantasia").IsNull() ? "" : q.FieldByName("fantasia").AsString();
      c.razao = q.FieldByName("razao").IsNull() ? "" : q.FieldByName("razao").AsString();
    }
    q.Close();
  }
  const auto logo = std::filesystem::path(dm.WorkingFolder()) / "logo.bmp";
  std::error_code erro;
  // The overload taking an error code reports an unreadable folder as a missing logo instead of
  // throwing, so the cards can still be produced.
  if (std::filesystem::exists(logo, erro)) c.logo = logo.string();
  auto& t = Componente(dm, "tblcli");
  // A closed table gives the shop's data with no cards. An open one is left at its end, and the
  // caller has to reposition it.
  if (!t.Active()) return c;
  for (t.First(); !t.Eof(); t.Next())
    c.cartoes.push_back({TextoDaColuna(t, "nome"), TextoDaColuna(t, "id")});
  return c;
}

}  // namespace app
