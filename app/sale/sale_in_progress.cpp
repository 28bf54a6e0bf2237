/*
 * Holds the state behind the sale, built on first use and reused afterwards. Settings are read
 * into it on the first demand and kept until a reload clears the mark, the cached rates and the
 * prepared statements. The tables on screen are refreshed by closing and reopening them.
 */
#include "app/sale/sale_in_progress.h"

#include <stdexcept>

#include "app/core/data/data_module.h"
#include "app/core/startup/main_form.h"
#include "app/sale/sale_state.h"

namespace app {

namespace {

// Reopens a table the screen shows, back on the row it stood on.
void Reabrir(rovida::TROVIDATable* Tabela, const char* Chave) {
  if (Tabela == nullptr || !Tabela->Active()) return;
  platform::TVariant atual;
  // An empty table is at both ends at once and has no key to remember.
  if (!Tabela->Eof() || !Tabela->Bof()) {
    auto* campo = Tabela->FindField(Chave);
    if (campo != nullptr && !campo->IsNull()) atual = platform::TVariant(campo->AsInteger());
  }
  Tabela->Close();
  Tabela->Open();
  if (!atual.IsClear()) Tabela->Locate(Chave, atual, 0);
}

}  // namespace

TVendaEmAndamento::TVendaEmAndamento(TPrincipal& Principal) : Principal(Principal) {}

// Defined here because the header only declares `TEstado`, and `unique_ptr` needs the full type to
// delete it.
TVendaEmAndamento::~TVendaEmAndamento() = default;

Tdm& TVendaEmAndamento::Dados() { return Principal.Dados(); }

TVendaEmAndamento::TEstado& TVendaEmAndamento::Estado() {
  // The data module exists only once the program's modules are made.
  if (!FEstado) {
    if (!Principal.TemDados())
      throw std::logic_error("the sale in progress runs only once the data module exists");
    FEstado = std::make_unique<TEstado>(Dados());
  }
  return *FEstado;
}

const TConfigVenda& TVendaEmAndamento::Config() {
  auto& estado = Estado();
  if (!estado.config_lida) {
    estado.config = LerConfigVenda(Dados());
    estado.config_lida = true;
  }
  return estado.config;
}

void TVendaEmAndamento::Recarregar_Configuracoes() {
  auto& estado = Estado();
  estado.config_lida = false;
  estado.aliquotas.clear();
  estado.local.Liberar();
  estado.banco.Liberar();
}

int TVendaEmAndamento::Proximo_Item() {
  TLeitura l(Estado().local, {"select max(item_na_venda) n from vendanfce", {}});
  // Gaps are not refilled: items 1, 2 and 4 give 5.
  return Inteiro(l.q, "n") + 1;
}

void TVendaEmAndamento::Reabrir_Itens() {
  Reabrir(Dados().Table("tblvenda"), "item_na_venda");
  Reabrir(Dados().Table("tblvenda2"), "item");
}

}  // namespace app
