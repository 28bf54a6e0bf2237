// A shop made from nothing in a temporary folder, started as the program
// starts it, with the scripted dialogs and screens that close as a test
// says: each modal screen shown runs the test's step for its class (or
// closes at once). Each test file of this folder includes it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/forms/screens.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/finance/customers/customer_links.h"
#include "platform/fixed_clock.h"
#include "platform/shell_open.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

// Screens shown modally run the step the test gave for their class.
class TTelasTeste : public TServicoTelas {
 public:
  void MostrarModal(TFormulario& Tela) override {
    mostradas.push_back(Tela.Classe);
    const auto passo = passos.find(Tela.Classe);
    if (passo != passos.end() && !passo->second.empty()) {
      auto acao = passo->second.front();
      passo->second.erase(passo->second.begin());
      acao(Tela);
    }
    if (!Tela.Fechado()) Tela.Close(mrCancel);
  }
  void Quando(const std::string& Classe, std::function<void(TFormulario&)> Acao) {
    passos[Classe].push_back(std::move(Acao));
  }
  std::map<std::string, std::vector<std::function<void(TFormulario&)>>> passos;
  std::vector<std::string> mostradas;
};

// A column as the expected rows write it: numbers plain with a point.
std::string Valor(const platform::TField& Campo) {
  if (Campo.IsNull()) return "null";
  if (Campo.DataType() == platform::TFieldType::ftFloat) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.10g", Campo.AsFloat());
    return texto;
  }
  return Campo.AsString();
}

class TLojaClientes {
 public:
  TLojaClientes() : scope(dialogs), telas_scope(telas), ligacoes(TLigacoesClientes{}) {
    platform::FixarRelogio(platform::EncodeDateTime(2026, 3, 10, 10, 0, 0, 0));
    platform::FixarNomeComputador("CAIXA01");
    dialogs.Answer(
        kFormSenhaInicial,
        {.Confirmed = true, .Values = {{"senha", "pr1me1ra"}, {"confirmacao", "pr1me1ra"}}});
    principal = std::make_unique<TPrincipal>(
        TOpcoesPrograma{.PastaTrabalho = (root / "loja").string(),
                        .NovaLoja = true,
                        .Senhas = {},
                        .HostArquivos = "arquivos.example",
                        .Baixar = [](const std::string&, const std::string&) { return false; }});
    principal->FormCreate();
    if (!principal->CriarModulos()) throw std::runtime_error("the shop did not start");
    principal->FormActivate();
    inicio = dialogs.Shown().size();
  }
  ~TLojaClientes() {
    principal.reset();
    platform::FixarRelogio(std::nullopt);
    platform::FixarNomeComputador(std::nullopt);
  }

  Tdm& Dados() { return principal->Dados(); }
  void Banco(const std::string& Sql, TParametrosSQL Parametros = {}) {
    TConsulta(Dados().dbdados).Executar({Sql, std::move(Parametros)});
  }
  std::string Texto(const std::string& Sql) { return TConsulta(Dados().dbdados).Texto({Sql, {}}); }
  int Conta(const std::string& Sql) { return std::stoi(Texto(Sql)); }
  // The columns of the row, "|" between them, null as "null".
  std::string Linha(const std::string& Sql) {
    TConsulta c(Dados().dbdados);
    auto& q = c.Abrir({Sql, {}});
    std::string linha;
    if (!q.Eof())
      for (int i = 0; i < q.FieldCount(); ++i) {
        if (i > 0) linha += "|";
        linha += Valor(q.Fields(i));
      }
    q.Close();
    return linha;
  }
  void Cliente(int Codigo, const std::string& Nome, const std::string& Extra = {},
               const std::string& Valores = {}) {
    Banco("insert into cliente(codigo,nome" + Extra + ") values(" + std::to_string(Codigo) + ",'" +
          Nome + "'" + Valores + ")");
  }
  std::vector<std::string> Alertas() const {
    std::vector<std::string> textos;
    const auto& todos = dialogs.Shown();
    for (std::size_t i = inicio; i < todos.size(); ++i)
      if (todos[i].Form == kFormAlerta) textos.push_back(todos[i].Text(0));
    return textos;
  }
  std::string UltimoAlerta() const {
    const auto a = Alertas();
    return a.empty() ? std::string() : a.back();
  }
  std::string Log() const {
    std::ifstream f(root / "loja" / "tovra_log" / "log_20260310.txt", std::ios::binary);
    std::ostringstream t;
    t << f.rdbuf();
    // The log is single-byte text (Windows-1252): shown as UTF-8.
    std::string utf8;
    for (const unsigned char c : t.str()) {
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return utf8;
  }
  std::string CodigoAtual() {
    auto& t = Componente(Dados(), "tblcli");
    if (!t.Active() || t.IsEmpty()) return {};
    auto* f = t.FindField("codigo");
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
  }

  std::size_t inicio = 0;
  test_support::TempFolder root;
  TScriptedDialogs dialogs;
  TDialogServiceScope scope;
  TTelasTeste telas;
  TServicoTelasScope telas_scope;
  TLigacoesClientesScope ligacoes;
  std::unique_ptr<TPrincipal> principal;
};

}  // namespace
}  // namespace app
