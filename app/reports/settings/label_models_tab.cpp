// "Etiquetas": the label printer's models and their items.
#include "app/core/base/display_row.h"
#include "app/core/base/display_rules.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// The item editor of a label model, opened by its form name: the model's
// code and, to alter, the item's row.
constexpr const char* kFormItemEtiqueta = "Tfrmedtitemetq";

// Number fields: control, caption, column, a new model's value.
struct TNumeroEtiqueta {
  const char* controle;
  const char* rotulo;
  const char* coluna;
  const char* novo;
};

constexpr TNumeroEtiqueta kNumeros[] = {
    {"edtetq_temperatura", "Temperatura (10 a 16)", "ETQ_Temperatura", "14"},
    {"edtetq_avanco", "Avanço", "ETQ_Avanco", ""},
    {"edtetq_margem", "Margem esquerda", "ETQ_MargemEsquerda", "0"},
    {"edtetq_px", "Posição X", "ETQ_PX", "0"},
    {"edtetq_py", "Posição Y", "ETQ_PY", "0"},
    {"edtetq_largura", "Largura", "ETQ_Largura", "50"},
    {"edtetq_altura", "Altura", "ETQ_Altura", "50"},
};

// Lists: control, caption, column, items, a new model's position.
struct TListaEtiqueta {
  const char* controle;
  const char* rotulo;
  const char* coluna;
  std::vector<std::string> itens;
  int novo;
};

const std::vector<TListaEtiqueta>& Listas() {
  static const std::vector<TListaEtiqueta> listas = {
      {"cbetq_modelo", "Modelo", "ETQ_Modelo", {"EPL II", "PPLA", "PPLB", "ZPL II"}, 1},
      {"cbetq_dpi", "Resolução", "ETQ_DPI", {"203 DPI", "300 DPI", "600 DPI"}, 0},
      {"cbetq_unidade",
       "Unidade",
       "ETQ_Unidade",
       {"Milimetros", "Polegadas", "Dots", "Décimo de milimetro"},
       0},
      {"cbetq_origem", "Orígem", "ETQ_Origem", {"Nenhum", "Topo", "Fim"}, 0},
      {"cbetq_paginacodigo",
       "Página de código",
       "ETQ_PaginaDeCodigo",
       {"Nenhum", "437", "850", "852", "860", "1250", "1252"},
       0},
  };
  return listas;
}

}  // namespace

TAbaEtiquetas::TAbaEtiquetas(Tfrmconfigdados& Tela)
    : TAbaCadastro(Tela, "Etiquetas",
                   {.Paginas = "pgcetiqueta",
                    .Lista = "Lista de modelos",
                    .Edicao = "Edição do modelo",
                    .Grade = "DBGridetiquetas",
                    .Colunas = {"Código", "Descrição"},
                    .Novo = "btnovaetiqueta",
                    .Altera = "btalteraetiqueta",
                    .Apaga = "btapagaetiqueta",
                    .Sair = "btsaietiqueta",
                    .Salva = "btsalva_etiqueta",
                    .Cancela = "btvolta_etiqueta"}) {
  TCampoConfig paginas{.Controle = "pgcetiqueta", .Rotulo = "", .Tipo = TTipoControle::PageControl};
  TCampoConfig grade{.Controle = "DBGridetiquetas", .Rotulo = "", .Tipo = TTipoControle::Grid};
  TCampoConfig itens{.Controle = "dbgridetqitens", .Rotulo = "", .Tipo = TTipoControle::Grid};
  Campos = {
      paginas,
      grade,
      Botao("btnovaetiqueta", "INS - Novo"),
      Botao("btalteraetiqueta", "ENTER - Alterar"),
      Botao("btapagaetiqueta", "DEL - Apagar"),
      Botao("btsaietiqueta", "ESC - Cancelar"),
      Texto("edtcodigoetiqueta", "Código", cfgS, "", 0),
      Texto("edtdescricaoetiqueta", "Descrição", cfgS, "", 30, TFiltro::TextoSQL, true),
  };
  for (const auto& l : Listas()) Campos.push_back(Lista(l.controle, l.rotulo, cfgS, "", l.itens));
  for (const auto& n : kNumeros)
    Campos.push_back(Texto(n.controle, n.rotulo, cfgS, "", 0, TFiltro::Inteiro));
  Campos.push_back(Marca("cbetq_backfeed", "Ativar avanço", cfgS, ""));
  Campos.push_back(Marca("cbetq_script", "Impressão por SCRIPT", cfgS, ""));
  Campos.push_back(Botao("btsalva_etiqueta", "&Salvar"));
  Campos.push_back(Botao("btvolta_etiqueta", "ESC - Cancelar"));
  Campos.push_back(itens);
  Campos.push_back(Botao("btetq_novoitem", "INS - Novo"));
  Campos.push_back(Botao("btetq_alteraitem", "ENTER - Alterar"));
  Campos.push_back(Botao("btetq_apagaitem", "DEL - Apagar"));
  for (auto& c : Campos) c.Familia = TFamilia::Nenhuma;
}

void TAbaEtiquetas::Ligar() {
  TAbaCadastro::Ligar();
  C("edtcodigoetiqueta").Enabled = false;
  std::vector<std::string> ordem = {"edtdescricaoetiqueta"};
  for (const auto& l : Listas()) ordem.push_back(l.controle);
  for (const auto& n : kNumeros) ordem.push_back(n.controle);
  ordem.push_back("cbetq_backfeed");
  ordem.push_back("cbetq_script");
  TeclasDoEditor(ordem);
  TControle& itens = C("dbgridetqitens");
  itens.Columns = {"Tipo de dado",   "Fonte de dados", "Nome do Campo",
                   "Pos.Horizontal", "Pos.Vertical",   "Campo"};
  itens.OnClick = [this] { AlterarItem(); };
  itens.OnKeyDown = [this](int& Key, TShiftState) {
    const int tecla = Key;
    if (tecla == vk::Return || tecla == vk::Escape || tecla == vk::Insert || tecla == vk::Delete)
      Key = 0;
    if (tecla == vk::Return) AlterarItem();
    if (tecla == vk::Escape) VoltarLista();
    if (tecla == vk::Insert) NovoItem();
    if (tecla == vk::Delete) ApagarItem();
  };
  C("btetq_novoitem").OnClick = [this] { NovoItem(); };
  C("btetq_alteraitem").OnClick = [this] { AlterarItem(); };
  C("btetq_apagaitem").OnClick = [this] {
    try {
      ApagarItem();
    } catch (const std::exception& e) {
      Tela.ErroDeGravacao(e);
    }
  };
}

TComandoSQL TAbaEtiquetas::ConsultaLista() const {
  return {"select codigo,codigo,descricao from etiquetas order by codigo", {}};
}

rovida::TROVIDATable* TAbaEtiquetas::ItensDoModelo() {
  // The item table follows the model table's current row.
  rovida::TROVIDATable* modelos = Tela.Dados().Table("tbletiquetas");
  rovida::TROVIDATable* itens = Tela.Dados().Table("tbletiq1");
  if (modelos == nullptr || itens == nullptr || !FEditada) return nullptr;
  if (!modelos->Active()) modelos->Open();
  modelos->Refresh();
  if (!modelos->Locate("codigo", platform::TVariant(static_cast<std::int32_t>(*FEditada)), {}))
    return nullptr;
  itens->Close();
  itens->Open();
  return itens;
}

void TAbaEtiquetas::ListarItens() {
  TControle& grade = C("dbgridetqitens");
  grade.Rows.clear();
  FItens = 0;
  if (rovida::TROVIDATable* itens = ItensDoModelo()) {
    for (itens->First(); !itens->Eof(); itens->Next()) {
      TLinhaValores valores;
      for (const char* campo : {"operacao", "dado_fonte"})
        if (!itens->FieldByName(campo).IsNull())
          valores.Definir(campo, static_cast<double>(itens->FieldByName(campo).AsInteger()));
      std::vector<std::string> linha;
      for (const char* derivado : {"desc_operacao", "desc_fonte"})
        linha.push_back(TextoExibido("tbletiq1", derivado, valores).value_or(""));
      for (const char* campo : {"dado_nome_campo", "Horizontal", "Vertical", "dado_campo"})
        linha.push_back(itens->FieldByName(campo).AsString());
      grade.Rows.push_back(std::move(linha));
      ++FItens;
    }
  }
  grade.Row = grade.Rows.empty() ? -1 : 0;
}

void TAbaEtiquetas::Editar(std::optional<std::int64_t> Chave) {
  for (const char* item :
       {"dbgridetqitens", "btetq_novoitem", "btetq_alteraitem", "btetq_apagaitem"})
    C(item).Visible = Chave.has_value();
  C("edtcodigoetiqueta").Text.clear();
  C("edtdescricaoetiqueta").Text.clear();
  for (const auto& n : kNumeros) C(n.controle).Text = n.novo;
  for (const auto& l : Listas()) Seleciona(l.controle, l.novo);
  C("cbetq_backfeed").Checked = true;
  C("cbetq_script").Checked = false;
  if (Chave) {
    TConsulta c(Tela.Dados().dbdados);
    auto& q = c.Abrir({"select * from etiquetas where codigo=:codigo", {{"codigo", *Chave}}});
    if (!q.Eof()) {
      C("edtcodigoetiqueta").Text = q.FieldByName("codigo").AsString();
      C("edtdescricaoetiqueta").Text = q.FieldByName("descricao").AsString();
      for (const auto& n : kNumeros) C(n.controle).Text = q.FieldByName(n.coluna).AsString();
      for (const auto& l : Listas()) {
        const auto& campo = q.FieldByName(l.coluna);
        Seleciona(l.controle, campo.IsNull() ? (l.novo == 1 ? 1 : 0) : campo.AsInteger());
      }
      C("cbetq_backfeed").Checked = q.FieldByName("ETQ_BackFeed").AsBoolean();
      C("cbetq_script").Checked = q.FieldByName("ETQ_Impressao_por_Script").AsBoolean();
    }
    q.Close();
  }
  ListarItens();
  Foco(PrimeiroCampo());
}

std::optional<std::int64_t> TAbaEtiquetas::Gravar(std::optional<std::int64_t> Chave) {
  if (T("edtdescricaoetiqueta").empty()) return Recusa("Falta dados para salvar a etiqueta !!");
  // Every number converts before anything is written.
  TParametrosSQL valores = {{"descricao", T("edtdescricaoetiqueta")}};
  for (const auto& n : kNumeros)
    valores.push_back({n.coluna, std::int64_t{Inteiro(n.controle, n.rotulo)}});
  valores.push_back({"ETQ_BackFeed", Marcado("cbetq_backfeed")});
  valores.push_back({"ETQ_Impressao_por_Script", Marcado("cbetq_script")});
  for (const auto& l : Listas())
    valores.push_back({l.coluna, std::int64_t{std::max(0, Posicao(l.controle))}});
  std::int64_t chave = Chave.value_or(0);
  EmTransacao(Tela.Dados().dbdados, [&] {
    TConsulta c(Tela.Dados().dbdados);
    if (Chave) {
      std::string sql = "update etiquetas set ";
      for (std::size_t i = 0; i < valores.size(); ++i)
        sql += (i ? "," : "") + valores[i].nome + "=:" + valores[i].nome;
      valores.push_back({"codigo", *Chave});
      c.Executar({sql + " where codigo=:codigo", valores});
    } else {
      std::string colunas, marcas;
      for (std::size_t i = 0; i < valores.size(); ++i) {
        colunas += (i ? "," : "") + valores[i].nome;
        marcas += (i ? ",:" : ":") + valores[i].nome;
      }
      c.Executar({"insert into etiquetas(" + colunas + ") values(" + marcas + ")", valores});
      chave = UltimaChave(Tela.Dados().dbdados, "etiquetas", "codigo");
    }
  });
  return chave;
}

void TAbaEtiquetas::DepoisDeGravar(std::int64_t Chave) {
  // The editor stays on the stored model, now the list's current row.
  Listar(Chave);
  Inclusao = false;
  FEditada = Chave;
  C("edtcodigoetiqueta").Text = std::to_string(Chave);
  for (const char* item :
       {"dbgridetqitens", "btetq_novoitem", "btetq_alteraitem", "btetq_apagaitem"})
    C(item).Visible = true;
  ListarItens();
  Foco("dbgridetqitens");
  Tela.Mudou();
}

void TAbaEtiquetas::ApagarLinha(std::int64_t Chave) {
  // Its items stay in etiq1, as the label printing finds nothing without
  // the model.
  ExecutarEmTransacao(Tela.Dados().dbdados,
                      {"delete from etiquetas where codigo=:codigo", {{"codigo", Chave}}});
}

void TAbaEtiquetas::NovoItem() {
  if (!FEditada) return;
  TDialogRequest pedido{.Form = kFormItemEtiqueta};
  pedido.Values["numero"] = std::to_string(*FEditada);
  Dialogs().Show(pedido);
  ListarItens();
  Tela.Mudou();
}

bool TAbaEtiquetas::PosicionaItem() {
  const int linha = C("dbgridetqitens").Row;
  rovida::TROVIDATable* itens = linha >= 0 && linha < FItens ? ItensDoModelo() : nullptr;
  if (itens == nullptr) {
    Recusa("Não existe nenhum item para alterar !");
    return false;
  }
  itens->First();
  itens->MoveBy(linha);
  return true;
}

void TAbaEtiquetas::AlterarItem() {
  if (!PosicionaItem()) return;
  // The item editor works on the item table's current row.
  TDialogRequest pedido{.Form = kFormItemEtiqueta};
  pedido.Values["numero"] = std::to_string(*FEditada);
  pedido.Values["item"] = std::to_string(C("dbgridetqitens").Row);
  Dialogs().Show(pedido);
  ListarItens();
  Tela.Mudou();
}

void TAbaEtiquetas::ApagarItem() {
  const int linha = C("dbgridetqitens").Row;
  if (!FEditada || linha < 0 || linha >= FItens) {
    Recusa("Não existe nenhum item para alterar !");
    return;
  }
  Bipe();
  if (!Alerta("Deseja apagar o item selecionado ?!", 1)) return;
  if (!PosicionaItem()) return;
  EmTransacao(Tela.Dados().dbdados, [&] { Tela.Dados().Table("tbletiq1")->Delete(); });
  ListarItens();
  Tela.Mudou();
}

}  // namespace app
