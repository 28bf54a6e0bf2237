/*
 * Copies the caller's descriptions into an in-memory table and lets the general table picker work
 * on it. The base class that owns the table is built first, so the picker base can take a
 * reference to it, and it is destroyed last.
 */
#include "app/core/pickers/descriptions_picker.h"

#include "app/core/services/memory_datasets.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

constexpr const char* kTabela = "tbldescricoes";

TDefinicaoPicker DefinicaoDescricoes(int tipo) {
  TDefinicaoPicker definicao{kFormDescricoes, "Descrições adicionais do produto", {{"Descrição", "descricao"}}, ""};
  if (tipo == 1) definicao.colunas.emplace_back("Cód.Barras", "barra");
  return definicao;
}

}  // namespace

namespace detail {

TTabelaDescricoes::TTabelaDescricoes() : tabela(CriarTabelaMemoria(kTabela, CamposDeTexto("descricao:S250,barra:S30"))) {}

TTabelaDescricoes::~TTabelaDescricoes() {
  // The table object is released before its in-memory data is deleted by name, so nothing still
  // holds the table at that point.
  tabela.reset();
  ApagarTabelaMemoria(kTabela);
}

}  // namespace detail

TDescricoes::TDescricoes(const std::vector<std::string>& lista, const std::vector<std::string>& barras, int tipo)
    : TPickerTabela(*tabela, DefinicaoDescricoes(tipo)), tipo_(tipo) {
  for (std::size_t i = 0; i < lista.size(); ++i) {
    tabela->Append();
    tabela->FieldByName("descricao").SetAsString(lista[i]);
    // Barcodes pair with descriptions by position. With three descriptions and two barcodes, the
    // third row gets no barcode.
    if (tipo == 1 && i < barras.size()) tabela->FieldByName("barra").SetAsString(barras[i]);
    tabela->Post();
  }
  tabela->First();
}

void TDescricoes::Ativar() {
  if (!tabela_.Active()) tabela_.Open();
  tabela_.First();
}

void TDescricoes::Confirmar() {
  // Clearing first means that an empty or closed table leaves no answer from an earlier choice.
  linha.clear();
  barra.clear();
  if (!tabela_.Active() || tabela_.IsEmpty()) return;
  linha = tabela_.FieldByName("descricao").AsString();
  if (tipo_ == 1) barra = tabela_.FieldByName("barra").AsString();
}

void TDescricoes::Cancelar() {
  linha.clear();
  barra.clear();
}

}  // namespace app
