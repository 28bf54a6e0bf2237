// A shop made from nothing in a temporary folder, started as the program
// starts it, with its settings screen open and activated; the dialogs are
// the scripted stand-in. Each test file of this folder includes it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/default_data.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"
#include "tests/support/shop/field_text.h"
#include "tests/support/shop/shop_workstation.h"

namespace app {
namespace {

class TLojaConfig : public test_support::ShopWorkstation {
 public:
  explicit TLojaConfig(TLigacoesConfig Ligacoes = {}) : pasta(Folder()) {
    Start();
    tela = std::make_unique<Tfrmconfigdados>(Dados(), dmbalc, pasta, std::move(Ligacoes));
    tela->FormActivate();
    alertas_inicio = dialogs.Shown(kFormAlerta).size();
  }

  // The message dialogs since the screen opened.
  std::vector<TDialogRequest> Alertas() const {
    auto todos = dialogs.Shown(kFormAlerta);
    return {todos.begin() + static_cast<long>(alertas_inicio), todos.end()};
  }
  std::size_t alertas_inicio = 0;

  void Banco(const std::string& Sql, TParametrosSQL Parametros = {}) {
    TConsulta(Dados().dbdados).Executar({Sql, std::move(Parametros)});
  }
  void Local(const std::string& Sql, TParametrosSQL Parametros = {}) {
    TConsulta(Dados().dblocal).Executar({Sql, std::move(Parametros)});
  }
  std::string Sistema(const std::string& Coluna) {
    return Linha("sistema", Coluna, Dados().dbdados);
  }
  std::string Confignf(const std::string& Coluna) {
    return Linha("confignf", Coluna, Dados().dbdados);
  }
  std::string Path(const std::string& Coluna) { return Linha("path", Coluna, Dados().dblocal); }
  std::string TextoBanco(const std::string& Sql) {
    return TConsulta(Dados().dbdados).Texto({Sql, {}});
  }

  // The whole row of a one-row table, "column=value" joined by "|", so a
  // test sees every column a save changed.
  std::map<std::string, std::string> Row(const std::string& Tabela) {
    rovida::TROVIDADatabase& banco = Tabela == "path" ? Dados().dblocal : Dados().dbdados;
    TConsulta c(banco);
    auto& q = c.Abrir({"select * from " + Tabela, {}});
    std::map<std::string, std::string> linha;
    for (int i = 0; i < q.FieldCount(); ++i)
      linha[q.Fields(i).FieldName()] = q.Eof() ? "null" : test_support::FieldText(q.Fields(i));
    q.Close();
    return linha;
  }
  // The columns of the table whose value differs between two rows.
  static std::set<std::string> Changed(const std::map<std::string, std::string>& Antes,
                                       const std::map<std::string, std::string>& Depois) {
    std::set<std::string> mudou;
    for (const auto& [coluna, valor] : Depois)
      if (Antes.at(coluna) != valor) mudou.insert(coluna);
    return mudou;
  }

  void Set(const std::string& Controle, const std::string& Valor) {
    const std::string motivo = tela->DefinirValor((*tela)[Controle], Valor);
    if (!motivo.empty()) throw std::logic_error(Controle + ": " + motivo);
  }
  void Click(const std::string& Controle) { tela->Click((*tela)[Controle]); }
  std::string Text(const std::string& Controle) { return (*tela)[Controle].Text; }
  void Show(TControle& Pagina, const std::string& Caption) { tela->MostrarAba(Pagina, Caption); }
  void ShowGeneral(const std::string& Caption) {
    tela->MostrarAba(tela->pgc, "Configurações gerais");
    tela->MostrarAba(tela->pgcconfiggeral, Caption);
  }

  std::string pasta;
  std::unique_ptr<Tfrmconfigdados> tela;

 private:
  static std::string Linha(const std::string& Tabela, const std::string& Coluna,
                           rovida::TROVIDADatabase& Banco) {
    TConsulta c(Banco);
    auto& q = c.Abrir({"select " + Coluna + " from " + Tabela, {}});
    std::string v = q.Eof() ? "null" : test_support::FieldText(q.Fields(0));
    q.Close();
    return v;
  }
};

// One save of a tab: the values set, the columns it must store (the
// value "*" for any) and the tab shown after it; no other column may change.
struct TCasoAba {
  const char* nome;
  std::vector<std::pair<std::string, std::string>> valores;    // control, value set
  std::map<std::string, std::string> sistema, confignf, path;  // column, stored value
  const char* aba_depois;                                      // caption the page control shows
};

[[maybe_unused]] void ConfereAba(TLojaConfig& loja, const TCasoAba& caso, const std::string& botao,
                                 TControle& pagina) {
  const auto sistema = loja.Row("sistema"), confignf = loja.Row("confignf"),
             path = loja.Row("path");
  for (const auto& [controle, valor] : caso.valores) loja.Set(controle, valor);
  loja.Click(botao);
  for (const auto& a : loja.Alertas()) ADD_FAILURE() << caso.nome << ": " << a.Text(0);
  const auto sistema2 = loja.Row("sistema"), confignf2 = loja.Row("confignf"),
             path2 = loja.Row("path");
  for (const auto& [tabela, antes, depois, esperado] :
       {std::tuple{"sistema", &sistema, &sistema2, &caso.sistema},
        std::tuple{"confignf", &confignf, &confignf2, &caso.confignf},
        std::tuple{"path", &path, &path2, &caso.path}}) {
    for (const auto& coluna : TLojaConfig::Changed(*antes, *depois))
      EXPECT_TRUE(esperado->count(coluna))
          << caso.nome << ": " << tabela << "." << coluna << " changed";
    for (const auto& [coluna, valor] : *esperado)
      if (valor != "*") {
        EXPECT_EQ(depois->at(coluna), valor) << caso.nome << ": " << tabela << "." << coluna;
      }
  }
  EXPECT_EQ(Tfrmconfigdados::AbaAtual(pagina), caso.aba_depois) << caso.nome;
}

}  // namespace
}  // namespace app
