/*
 * Runs the searches opened from the product screens and hands back a plain value: a group name, a
 * printer, a product code or an ANP code. SelecionaLinha builds its list from a query, while the
 * others work on a table and read the answer from the row that is current once Executar returns.
 * An empty table or a null product or printer code therefore means that nothing was chosen. The
 * two picker classes reopen and refilter the table itself, so its filter and position are state
 * shared with the other users of that table.
 */
#include "app/products/product_pickers.h"

#include "app/core/data/data_module.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_codes.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

constexpr const char* kNaoApagados = "apagado<>true";

}  // namespace

std::string SelecionaLinha(TProdutos& produtos) {
  std::vector<std::string> linhas, itens;
  {
    TConsulta c(produtos.dm.dbdados);
    auto& q = c.Abrir(
        {"select linha,count(linha) qtde from produtos where linha<>null group by linha", {}});
    for (; !q.Eof(); q.Next()) {
      linhas.push_back(TextoCampo(q, "linha"));
      itens.push_back(TextoCampo(q, "linha"));
    }
    q.Close();
  }
  const TDialogAnswer r =
      Dialogs().Show({.Form = "Tfrmbuscalinhas", .Texts = {"Seleção de GRUPO"}, .Items = itens});
  // A confirmed answer whose index falls outside the list counts as no choice, so the caller has
  // just the empty string to test.
  if (!r.Confirmed || r.Index < 0 || r.Index >= static_cast<int>(linhas.size())) return {};
  return linhas[static_cast<std::size_t>(r.Index)];
}

std::optional<std::pair<int, std::string>> Selecionar_Impressora(TProdutos& produtos) {
  auto picker = PickerImpressoras(produtos.dm);
  picker.Executar();
  auto& t = picker.Tabela();
  std::optional<std::pair<int, std::string>> r;
  if (t.Active() && !t.IsEmpty() && !t.FieldByName("codigo").IsNull())
    r = std::pair{InteiroCampo(t, "codigo"), TextoCampo(t, "descricao")};
  // The values are already copied into r, since reopening the table without its filter can leave
  // it on another row.
  ReabreComFiltro(t, "");
  return r;
}

TPickerBuscaProdutos::TPickerBuscaProdutos(TProdutos& produtos)
    : TPickerTabela(produtos.tblprodutos(),
                    {"Tfrmbuscaprodutos",
                     "Pesquisa no cadastro de produtos",
                     {{"Qtde", "qtde", true},
                      {"Referência", "ref"},
                      {"Descrição da aplicação do produto", "descricao"},
                      {"Preço R$", "venda", true},
                      {"Fábrica/Marca", "marca"},
                      {"Cod. Barras", "barra"}},
                     "apagado<>true and codigo=-999999"},
                    kNaoApagados) {}

// Index and filter are set while the table is closed. Orders 0 and 1 use the index named after
// their column; order 2 runs with no index name.
void TPickerBuscaProdutos::Ativar() {
  static const char* const kIndices[] = {"descricao", "ref", "marca"};
  tabela_.Close();
  tabela_.SetIndexName(FOrdem == 2 ? "" : kIndices[FOrdem]);
  tabela_.SetFilterText(kNaoApagados);
  tabela_.SetFiltered(true);
  tabela_.Open();
}

void TPickerBuscaProdutos::MudaOrdem(int ordem) {
  FOrdem = std::clamp(ordem, 0, 2);
  Ativar();
}

// A partial match in the column of the current order just moves the cursor. When there is none,
// the table is refiltered by words of the description, whatever the order is.
void TPickerBuscaProdutos::DefineBusca(const std::string& texto) {
  FBusca = texto;
  if (texto.empty()) {
    Refiltra(kNaoApagados);
    return;
  }
  static const char* const kColunas[] = {"descricao", "ref", "marca"};
  // Within the rows the previous text left.
  if (tabela_.Locate(kColunas[FOrdem], platform::TVariant(texto), platform::loPartialKey)) return;
  Refiltra(std::string("apagado<>True and ") + CondicaoTextSearch(texto, "descricao"));
}

TPickerANP::TPickerANP(TProdutos& produtos)
    : TPickerTabela(produtos.tabela("tblanp"),
                    {"Tfrmbuscaanp",
                     "Tabela ANP",
                     {{"Código", "codigo"}, {"Descrição", "descricao"}},
                     // The filter's "*" is a wildcard: a code no row holds.
                     "codigo='X'"}) {}

// Drops the starting filter that matches no row, so the whole table is listed.
void TPickerANP::Ativar() {
  tabela_.Close();
  tabela_.SetFilterText("");
  tabela_.SetFiltered(false);
  tabela_.Open();
  tabela_.First();
}

void TPickerANP::DefineBusca(const std::string& texto) {
  FBusca = texto;
  if (texto.empty()) return Refiltra("");
  if (tabela_.Locate("descricao", platform::TVariant(texto), platform::loPartialKey)) return;
  // The code is searched as well, so a typed ANP code also finds its row.
  Refiltra(CondicaoTextSearch(texto, "descricao") + " or " + CondicaoTextSearch(texto, "codigo"));
}

// The filter stays as the picker left it, unlike in BuscarANP, so the chosen product remains
// current in tblprodutos.
std::optional<int> BuscarProduto(TProdutos& produtos) {
  TPickerBuscaProdutos picker(produtos);
  picker.Executar();
  auto& t = produtos.tblprodutos();
  std::optional<int> codigo;
  if (t.Active() && !t.IsEmpty() && !t.FieldByName("codigo").IsNull())
    codigo = InteiroCampo(t, "codigo");
  return codigo;
}

std::string BuscarANP(TProdutos& produtos) {
  TPickerANP picker(produtos);
  picker.Executar();
  auto& t = produtos.tabela("tblanp");
  std::string codigo;
  if (t.Active() && !t.IsEmpty()) codigo = TextoCampo(t, "codigo");
  ReabreComFiltro(t, "");
  return codigo;
}

}  // namespace app
