// "Cartões de Pré-Venda": the reusable cards a pre-sale is recorded on.
#include <algorithm>
#include "app/core/base/number_formats.h"

#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

// The tab holds a grid and buttons but no field tied to a setting; its buttons act on the table
// cartao_prevenda directly.
TAbaCartoesPreVenda::TAbaCartoesPreVenda(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Cartões de Pré-Venda", "pgctabelas") {
  TCampoConfig grade{.Controle = "DBGrid2", .Rotulo = "", .Tipo = TTipoControle::Grid};
  Campos = {
      grade,
      Botao("btnadicionar", "INS - Novo"),
      Botao("btnadddez", "Add 10"),
      Botao("btndeletar", "DEL - Apagar"),
      Botao("btnexcluirtodas", "Apagar todas"),
      Botao("btnmudarstatus", "F5 - Mudar Status"),
      Botao("btnmudarstatusdetodos", "F6 - Mudar p/ falso todos Status de impressão"),
      Botao("btnimprimir", "CTRL+ P - Imprimir"),
      Botao("btnimprimirtodos", "Imprimir Todas"),
  };
  for (auto& c : Campos) c.Familia = TFamilia::Nenhuma;
}

// Prefix 571 and the number padded to nine digits make the twelve digits the EAN-13 check digit is
// computed from. Card 42 gives 571000000042, the weighted sum is 37, the digit 3, and the code
// 5710000000423. The number must fit nine digits to keep this length.
std::string TAbaCartoesPreVenda::CodigoDeBarras(std::int64_t Numero) {
  const std::string codigo = "571" + ZerosEsquerda(Numero, 9);
  return codigo + DigitoEAN13(codigo);
}

void TAbaCartoesPreVenda::Ligar() {
  C("DBGrid2").Columns = {"Número", "Código de Barras", "Existe Impresso"};
  C("DBGrid2").OnKeyDown = [this](int& Key, TShiftState) {
    if (Key != vk::Escape) return;
    // Clearing the key marks it as handled before the screen closes.
    Key = 0;
    Tela.Close(mrCancel);
  };
  const std::pair<const char*, void (TAbaCartoesPreVenda::*)()> botoes[] = {
      {"btnadicionar", &TAbaCartoesPreVenda::btnadicionarClick},
      {"btnadddez", &TAbaCartoesPreVenda::btnadddezClick},
      {"btndeletar", &TAbaCartoesPreVenda::btndeletarClick},
      {"btnexcluirtodas", &TAbaCartoesPreVenda::btnexcluirtodasClick},
      {"btnmudarstatus", &TAbaCartoesPreVenda::btnmudarstatusClick},
      {"btnmudarstatusdetodos", &TAbaCartoesPreVenda::btnmudarstatusdetodosClick},
      {"btnimprimir", &TAbaCartoesPreVenda::btnimprimirClick},
      {"btnimprimirtodos", &TAbaCartoesPreVenda::btnimprimirtodosClick},
  };
  // The buttons share one wrapper: run the action, report an exception, then list again. Listing
  // comes after failures too, so the grid shows what the table really holds, for instance the
  // cards btnadddez made before it stopped.
  for (const auto& [nome, metodo] : botoes) {
    auto acao = metodo;
    C(nome).OnClick = [this, acao] {
      try {
        (this->*acao)();
      } catch (const std::exception& e) {
        Tela.ErroDeGravacao(e);
      }
      Listar();
    };
  }
}

void TAbaCartoesPreVenda::Carregar() {
  Listar();
  Foco("DBGrid2");
}

// Rebuilds the grid together with FNumeros, FBarras and FImpressos. The four share one index, the
// grid row, and the other methods depend on it, so they must be cleared and filled together.
void TAbaCartoesPreVenda::Listar() {
  TControle& grade = C("DBGrid2");
  const int linha = grade.Row;
  grade.Rows.clear();
  FNumeros.clear();
  FImpressos.clear();
  FBarras.clear();
  TConsulta c(Tela.Dados().dbdados);
  auto& q =
      c.Abrir({"select numero,codbarra,status_impresso from cartao_prevenda order by numero", {}});
  for (; !q.Eof(); q.Next()) {
    FNumeros.push_back(q.Fields(0).AsLargeInt());
    FBarras.push_back(q.Fields(1).AsString());
    // A null flag counts as not printed.
    FImpressos.push_back(!q.Fields(2).IsNull() && q.Fields(2).AsBoolean());
    grade.Rows.push_back(
        {q.Fields(0).AsString(), FBarras.back(), FImpressos.back() ? "True" : "False"});
  }
  q.Close();
  // Keeps the cursor near where it was: deleting the last of five cards at row 4 leaves row 3
  // selected. An empty list gives -1, which CartaoAtual turns into no card.
  grade.Row = FNumeros.empty() ? -1 : std::clamp(linha, 0, static_cast<int>(FNumeros.size()) - 1);
  Tela.Mudou();
}

// Translates the grid row into a card number. Rows outside the list give nullopt, so callers test
// the result before using it.
std::optional<std::int64_t> TAbaCartoesPreVenda::CartaoAtual() const {
  const int linha = Tela["DBGrid2"].Row;
  if (linha < 0 || linha >= static_cast<int>(FNumeros.size())) return std::nullopt;
  return FNumeros[static_cast<std::size_t>(linha)];
}

void TAbaCartoesPreVenda::Executa(const TComandoSQL& Comando) {
  ExecutarEmTransacao(Tela.Dados().dbdados, Comando);
}

void TAbaCartoesPreVenda::btnadicionarClick() {
  // The barcode comes from the number the row received, in the same
  // transaction, so another workstation's card cannot take it.
  EmTransacao(Tela.Dados().dbdados, [&] {
    TConsulta c(Tela.Dados().dbdados);
    c.Executar({"insert into cartao_prevenda(status_impresso) values(false)", {}});
    const std::int64_t numero =
        TAbaCadastro::UltimaChave(Tela.Dados().dbdados, "cartao_prevenda", "numero");
    c.Executar({"update cartao_prevenda set codbarra=:codbarra where numero=:numero",
                {{"codbarra", CodigoDeBarras(numero)}, {"numero", numero}}});
  });
}

void TAbaCartoesPreVenda::btnadddezClick() {
  // One transaction each: a failure keeps the cards made before it.
  for (int i = 0; i < 10; ++i) btnadicionarClick();
}

void TAbaCartoesPreVenda::btndeletarClick() {
  const auto numero = CartaoAtual();
  if (!numero) {
    Bipe();
    Alerta("Não existe ítem para excluir !!", 0);
    return;
  }
  Executa({"delete from cartao_prevenda where numero=:numero", {{"numero", *numero}}});
}

void TAbaCartoesPreVenda::btnexcluirtodasClick() { Executa({"delete from cartao_prevenda", {}}); }

void TAbaCartoesPreVenda::btnmudarstatusClick() {
  const auto numero = CartaoAtual();
  if (!numero) {
    Bipe();
    Alerta("Não tem ítem selecionado para alterar !", 0);
    return;
  }
  // The index is valid because CartaoAtual has just checked the same row. The new value is the
  // opposite of the flag as last listed, not of a fresh read.
  const bool impresso = FImpressos[static_cast<std::size_t>(C("DBGrid2").Row)];
  Executa({"update cartao_prevenda set status_impresso=:impresso where numero=:numero",
           {{"impresso", !impresso}, {"numero", *numero}}});
}

void TAbaCartoesPreVenda::btnmudarstatusdetodosClick() {
  Executa({"update cartao_prevenda set status_impresso=false", {}});
}

void TAbaCartoesPreVenda::btnimprimirClick() { Imprimir(false); }
void TAbaCartoesPreVenda::btnimprimirtodosClick() { Imprimir(true); }

// Refills the table tblcartaoprevenda from the listed cards and then calls the preview hook if one
// is set. It prints from the lists in memory, so it shows the cards as Listar last read them.
void TAbaCartoesPreVenda::Imprimir(bool Todos) {
  if (Tela.Automacao() == nullptr) return;
  rovida::TROVIDATable* cartoes = Tela.Automacao()->Tabela("tblcartaoprevenda");
  if (cartoes == nullptr) return;
  const auto atual = CartaoAtual();
  // Tested before the table is emptied, so a print with no card selected leaves the former
  // contents alone.
  if (!Todos && !atual) return;
  if (!cartoes->Active()) cartoes->Open();
  // The loop below has no Next: it relies on Delete leaving the cursor on the following record
  // until the end is reached.
  cartoes->First();
  while (!cartoes->Eof()) cartoes->Delete();
  for (std::size_t i = 0; i < FNumeros.size(); ++i) {
    // atual is read only when a single card is wanted, and the return above guarantees that it
    // then has a value.
    if (!Todos && FNumeros[i] != *atual) continue;
    cartoes->Append();
    cartoes->FieldByName("numero").SetAsString(std::to_string(FNumeros[i]));
    cartoes->FieldByName("codigo_barras").SetAsString(FBarras[i]);
    cartoes->Post();
  }
  // Printing leaves the printed flags as they are.
  if (Tela.Ligacoes().VisualizarCartoes) Tela.Ligacoes().VisualizarCartoes();
}

}  // namespace app
