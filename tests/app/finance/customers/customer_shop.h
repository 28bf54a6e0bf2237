// A shop made from nothing in a temporary folder, started as the program
// starts it, with the scripted dialogs and screens that close as a test
// says: each modal screen shown runs the test's step for its class (or
// closes at once). Each test file of this folder includes it.
#pragma once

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
#include "app/core/forms/screens.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/startup/shop_query.h"
#include "app/finance/customers/customer_links.h"
#include "platform/fixed_clock.h"
#include "platform/shell_open.h"
#include "tests/support/shop/field_text.h"
#include "tests/support/shop/shop_workstation.h"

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

class TLojaClientes : public test_support::ShopWorkstation {
 public:
  TLojaClientes() : telas_scope(telas), ligacoes(TLigacoesClientes{}) {
    platform::FixarRelogio(platform::EncodeDateTime(2026, 3, 10, 10, 0, 0, 0));
    platform::FixarNomeComputador("CAIXA01");
    Start();
    inicio = dialogs.Shown().size();
  }
  ~TLojaClientes() {
    principal.reset();
    platform::FixarRelogio(std::nullopt);
    platform::FixarNomeComputador(std::nullopt);
  }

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
        linha += test_support::FieldText(q.Fields(i));
      }
    q.Close();
    return linha;
  }
  void Cliente(int Codigo, const std::string& Nome, const std::string& Extra = {},
               const std::string& Valores = {}) {
    Banco("insert into cliente(codigo,nome" + Extra + ") values(" + std::to_string(Codigo) + ",'" +
          Nome + "'" + Valores + ")");
  }
  std::vector<std::string> Alertas() const { return AlertTexts(inicio); }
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
  TTelasTeste telas;
  TServicoTelasScope telas_scope;
  TLigacoesClientesScope ligacoes;
};

}  // namespace
}  // namespace app
