/*
 * Shows the classified rows of the local table movabc in a grid and exports them. The constructor
 * builds the controls and ties their events to the methods; FormActivate then makes the first
 * reading. Each reading goes through Listar, which turns the current options into a parameterised
 * select and refills the grid and the row colours together. The table of columns drives both the
 * grid and the export, so the two keep the same titles and order.
 */
#include "app/stock/abc_viewer.h"

#include <algorithm>
#include <cstdio>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/files/grid_export.h"
#include "app/core/forms/keys.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_context.h"
#include "app/products/product_keys.h"
#include "app/stock/stock_items.h"
#include "engine/client/components/rovida_query.h"

namespace app {

namespace {

// An empty campo marks a column with no source: the grid shows it blank and the export leaves it
// out.
struct TColunaABC {
  const char* titulo;
  const char* campo;
};

// The position here is the position in the grid. A field named here must exist in movabc, since
// Listar looks it up by name in every row.
constexpr TColunaABC kColunas[] = {
    {"Código", "codigo"},
    {"Referência", "ref"},
    {"Cd.Barras", "barra"},
    {"Descrição", "descricao"},
    {"UN", "un"},
    {"Marca / Fábrica", "fabrica"},
    {"Grupo", ""},
    {"Descrição Grupo / Linha", "grupo_descricao"},
    {"Cd.Similar", ""},
    {"Custo R$", "custo"},
    {"Margem %", "margem"},
    {"Preço R$", "venda"},
    {"Qtd. Vendida", "vendas_qtde"},
    {"Vl. Vendas", "vendas_valor"},
    {"Custo da Venda", "vendas_custo"},
    {"Lucro da Venda", "vendas_lucro"},
    {"Venda acumulada R$", "vendas_total_geral"},
    {"Venda %", "vendas_percentual_individual"},
    {"Curva", "curva"},
};

// The filters never hold a quote: they are dropped as the operator types,
// and here for texts set otherwise.
std::string SemAspas(std::string Texto) {
  // Filtro writes these texts between single quotes, where a quote inside the value would end the
  // literal early.
  std::erase_if(Texto, [](char c) { return c == '\'' || c == '"'; });
  return Aparar(Texto);
}

}  // namespace

std::string CorDaCurva(const std::string& Curva) {
  if (Curva == "A") return "green";
  if (Curva == "B") return "blue";
  if (Curva == "C") return "maroon";
  return {};
}

// The four controls are references, so they have to be added in the initialiser list; the others
// are added in the body and reached by name.
Tfrmabc::Tfrmabc(Tdm& Dados)
    : TFormulario("Tfrmabc", "Curva ABC do estoque"),
      dbgridabc(Adicionar("dbgridabc", TTipoControle::Grid)),
      edtclasse(Adicionar("edtclasse", TTipoControle::Edit)),
      edtlinha(Adicionar("edtlinha", TTipoControle::Edit)),
      rgcurva(Adicionar("rgcurva", TTipoControle::RadioGroup)),
      FDados(Dados) {
  Adicionar("lbtitulo", TTipoControle::Label).Text = "Curva ABC do estoque";
  Adicionar("lbfiltro", TTipoControle::Label).Text = "F10 - Opções de Filtragem";
  for (const auto& c : kColunas) dbgridabc.Columns.push_back(c.titulo);
  edtclasse.Hint = "Marca / Fábrica";
  edtclasse.OnKeyPress = [](TCaractere& Key) {
    // A key set to 0 is discarded. Enter and Escape are dropped along with the quotes, so they
    // never become text in the field.
    if (Key == U'\r' || Key == 27 || Key == U'"' || Key == U'\'') Key = 0;
  };
  TeclasDoCampo(edtclasse, TTeclasCampo::Texto);
  edtlinha.Hint = "Linha / Grupo";
  // Not typed into: btbuscagrupoClick fills it from the line picker.
  edtlinha.Enabled = false;
  Adicionar("btbuscagrupo", TTipoControle::Button).Text = "...";
  (*this)["btbuscagrupo"].OnClick = [this] { btbuscagrupoClick(); };
  rgcurva.Hint = "Classificação dos ítens";
  rgcurva.Items = {"A - Ítens A", "B - Ítens B", "C - Ítens C", "T - Tudo"};
  // Index 3 is T, everything: Filtro and Listar add a class condition only for 0 to 2.
  rgcurva.ItemIndex = 3;
  rgcurva.OnClick = [this] { btaplicarClick(); };
  Adicionar("btaplicar", TTipoControle::Button).Text = "&Aplicar";
  (*this)["btaplicar"].OnClick = [this] { btaplicarClick(); };
  Adicionar("btcsv", TTipoControle::Button).Text = "F6 - Salvar CSV ( EXCEL )";
  (*this)["btcsv"].OnClick = [this] { btcsvClick(); };
  Adicionar("btvoltar", TTipoControle::Button).Text = "ESC - Voltar";
  (*this)["btvoltar"].OnClick = [this] { Close(mrCancel); };
  // Each key handled is set to 0 so that it is not processed further; other keys pass unchanged.
  dbgridabc.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Escape) {
      Key = 0;
      Close(mrCancel);
    } else if (Key == vk::F(6)) {
      Key = 0;
      btcsvClick();
    } else if (Key == vk::F(10)) {
      Key = 0;
      SetFocus(edtclasse);
    }
  };
  // The disabled edtlinha is left out of the navigation order.
  FNavegacao =
      std::make_unique<TNavegacao>(*this, std::vector<std::string>{"edtclasse", "rgcurva"});
  FNavegacao->Ligar([this] { SetFocus(dbgridabc); });
}

Tfrmabc::~Tfrmabc() = default;

void Tfrmabc::FormActivate() {
  // Only the class goes back to T on activation. Brand and line keep their texts and still narrow
  // the list.
  rgcurva.ItemIndex = 3;
  Listar();
  SetFocus(dbgridabc);
}

// Builds the condition as text, with the class last: brand XY and class A give fabrica like 'XY%'
// and curva='A'. Listar does not use this but builds its own conditions, so a change to the
// filters has to be made in both.
std::string Tfrmabc::Filtro() const {
  static const char* const kCurvas[] = {"curva='A'", "curva='B'", "curva='C'"};
  const std::string curva =
      rgcurva.ItemIndex >= 0 && rgcurva.ItemIndex < 3 ? kCurvas[rgcurva.ItemIndex] : "";
  const std::string marca = SemAspas(edtclasse.Text);
  const std::string linha = SemAspas(edtlinha.Text);
  std::string condicao;
  if (!marca.empty()) {
    condicao = "fabrica like '" + marca + "%'";
    if (!linha.empty()) condicao += " and grupo_descricao like '" + linha + "%'";
  } else if (!linha.empty()) {
    condicao = "grupo_descricao like '" + linha + "%'";
  }
  if (!condicao.empty() && !curva.empty()) return condicao + " and " + curva;
  return condicao.empty() ? curva : condicao;
}

void Tfrmabc::Listar() {
  // The rows are read with the filter's values as parameters.
  std::string sql = "select * from movabc where 1=1";
  // The where 1=1 above lets each condition begin with and, whichever of them are present. Each
  // one adds its parameter in the same step, so text and values stay matched.
  TParametrosSQL v;
  static const char* const kLetras[] = {"A", "B", "C"};
  if (rgcurva.ItemIndex >= 0 && rgcurva.ItemIndex < 3) {
    sql += " and curva=:curva";
    v.push_back({"curva", std::string(kLetras[rgcurva.ItemIndex])});
  }
  if (const std::string marca = SemAspas(edtclasse.Text); !marca.empty()) {
    sql += " and fabrica like :marca";
    // The percent sign goes into the value, not the SQL, which makes the comparison a prefix
    // match: XY finds every brand that starts with XY.
    v.push_back({"marca", marca + "%"});
  }
  if (const std::string linha = SemAspas(edtlinha.Text); !linha.empty()) {
    sql += " and grupo_descricao like :linha";
    v.push_back({"linha", linha + "%"});
  }
  // The running share gives the order the classes were given in.
  sql += " order by vendas_percentual_acumulado";
  TConsulta c(FDados.dblocal);
  auto& q = c.Abrir({sql, v});
  dbgridabc.Rows.clear();
  // FCores runs parallel to the grid rows, colour i for row i, so both are cleared here and filled
  // once per record below.
  FCores.clear();
  for (; !q.Eof(); q.Next()) {
    std::vector<std::string> linha;
    for (const auto& col : kColunas) {
      // The blank cell keeps the later cells under their own titles.
      if (*col.campo == '\0') {
        linha.emplace_back();
        continue;
      }
      auto& f = q.FieldByName(col.campo);
      if (f.IsNull())
        linha.emplace_back();
      else if (f.DataType() == platform::TFieldType::ftFloat)
        linha.push_back(Dinheiro(f.AsFloat()));
      else
        linha.push_back(f.AsString());
    }
    FCores.push_back(CorDaCurva(TextoCampo(q, "curva")));
    dbgridabc.Rows.push_back(std::move(linha));
  }
  q.Close();
  // The first row is selected, or -1 when nothing matched.
  dbgridabc.Row = dbgridabc.Rows.empty() ? -1 : 0;
  Mudou();
}

void Tfrmabc::btaplicarClick() {
  Listar();
  SetFocus(dbgridabc);
}

void Tfrmabc::btbuscagrupoClick() {
  const std::string linha = SelecionaLinha();
  // An empty answer from the picker keeps the line already chosen. The list is not read again
  // here; btaplicarClick does that.
  if (!linha.empty()) edtlinha.Text = TextoDoCampo(linha, 40);
}

// Exports the whole of movabc in the grid's order, whatever class, brand or line is selected on
// the form.
void Tfrmabc::btcsvClick() {
  std::string sql = "select * from movabc order by vendas_percentual_acumulado";
  TConsulta c(FDados.dblocal);
  auto& q = c.Abrir({sql, {}});
  // The grid description only points to the query, so the query must stay open until the export
  // returns.
  TGrade grade{.dados = &q, .colunas = {}};
  for (const auto& col : kColunas)
    if (*col.campo != '\0') grade.colunas.push_back({col.titulo, col.campo});
  ExportaGradeExcel(grade);
  q.Close();
}

}  // namespace app
