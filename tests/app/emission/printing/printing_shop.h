// One new shop for the printing tests: its data module and automation
// module started (so they are the program's `dm` and `dmbalc`), the
// scripted dialogs and a devices folder as the spool sink. Each test sets
// the workstation's printer settings it needs and starts with no jobs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/shop_query.h"
#include "platform/spool/folder_spool.h"
#include "tests/support/file_bytes.h"
#include "tests/support/shop/shop_modules_test.h"

namespace app::testing_support {

// The receipt-printer columns of `path`.
struct TEstacaoImpressora {
  // An empty optional is stored as null, which lets a test show what a missing setting does. A
  // test names only the fields it changes; the others are written with these defaults.
  std::optional<std::string> porta = "Caixa 1";  // nfce_porta_40
  std::optional<std::string> modelo = "4";       // NFCE_modelo_impressora_ESC_POS (Epson)
  std::optional<int> colunas = 48;               // Nao_Fiscal_Qtde_Colunas
  std::optional<int> avanco = 3;                 // NFCE_avanco_impressora_ESC_POS
  std::optional<int> pagina = 2;                 // IMPRESSORA_Nao_Fiscal_codigo (850)
  std::optional<int> custom{};                   // nfce_impressora_padrao
  bool economico = false;                        // Nao_Fiscal_Modo_economico
};

// A row of `iescpos`; none leaves the column null.
struct TSetCustom {
  // The marks are plain strings, so one that is not given is bound as empty text; only the width
  // and the feed below can be bound as null.
  std::string inicializar{}, gaveta{}, guilhotina{}, barras{};
  std::string ativa_negrito{}, desativa_negrito{}, ativa_comprimido{}, desativa_comprimido{};
  std::string ativa_expandido{}, desativa_expandido{};
  std::optional<int> largura = 48, avanco = 5;
};

// Data, Automacao, Root and Shop do not belong to the test object, so what one test writes is
// still there for the next. SetUp therefore puts back each setting and table that these helpers
// change.
class PrintingShopTest : public ShopModulesTest {
 protected:
  void SetUp() override {
    // The code under test reaches the modules through the globals dm and dmbalc. If they pointed
    // elsewhere, the helpers would write settings to one database while the code read another.
    ASSERT_EQ(dm, Data.get());
    ASSERT_EQ(dmbalc, Automacao.get());
    // Members are built before SetUp runs, so Pasta already exists when its folder is deleted, and
    // the sink cannot count on finding the folder when the first job arrives.
    std::filesystem::remove_all(Devices());
    DefinirNomeDoComputador("CAIXA01");
    // Writes the default to every printer column, which undoes whatever the previous test set.
    Estacao({});
    Local({"delete from iescpos", {}});
    Shared({"delete from sistema", {}});
  }
  // The computer name is kept outside the fixture and would otherwise carry over to later tests.
  void TearDown() override { DefinirNomeDoComputador(""); }

  // The workstation's tables (path, iescpos) are in dblocal and the company table (sistema) is in
  // dbdados, so the choice between Local and Shared depends on the table.
  static void Local(const TComandoSQL& comando) { TConsulta(Data->dblocal).Executar(comando); }
  static void Shared(const TComandoSQL& comando) { TConsulta(Data->dbdados).Executar(comando); }

  // The null carries the integer type, so the parameter has a type even when it has no value.
  static TValorSQL Inteiro(std::optional<int> v) {
    if (!v) return TNuloSQL{platform::TFieldType::ftInteger};
    return static_cast<std::int64_t>(*v);
  }
  static TValorSQL Texto(std::optional<std::string> v) {
    if (!v) return TNuloSQL{};
    return *v;
  }

  static void Estacao(const TEstacaoImpressora& e) {
    // There is no where clause, so every row of path changes. An update adds nothing either, so
    // the row must already exist.
    Local(
        {"update path set nfce_porta_40 = :porta, NFCE_modelo_impressora_ESC_POS = :modelo, "
         "Nao_Fiscal_Qtde_Colunas = :colunas, NFCE_avanco_impressora_ESC_POS = :avanco, "
         "IMPRESSORA_Nao_Fiscal_codigo = :pagina, nfce_impressora_padrao = :custom, "
         "Nao_Fiscal_Modo_economico = :economico",
         {{"porta", Texto(e.porta)},
          {"modelo", Texto(e.modelo)},
          {"colunas", Inteiro(e.colunas)},
          {"avanco", Inteiro(e.avanco)},
          {"pagina", Inteiro(e.pagina)},
          {"custom", Inteiro(e.custom)},
          {"economico", e.economico}}});
  }

  // Adds the set and returns its code.
  static int NovoSetCustom(const TSetCustom& s) {
    Local(
        {"insert into iescpos (descricao, inicializar, gaveta, guilhotina, barras, ativa_negrito, "
         "desativa_negrito, ativa_comprimido, desativa_comprimido, ativa_expandido, "
         "desativa_expandido, "
         "largura, avanco) values ('Teste', :inicializar, :gaveta, :guilhotina, :barras, "
         ":ativa_negrito, "
         ":desativa_negrito, :ativa_comprimido, :desativa_comprimido, :ativa_expandido, "
         ":desativa_expandido, :largura, :avanco)",
         {{"inicializar", s.inicializar},
          {"gaveta", s.gaveta},
          {"guilhotina", s.guilhotina},
          {"barras", s.barras},
          {"ativa_negrito", s.ativa_negrito},
          {"desativa_negrito", s.desativa_negrito},
          {"ativa_comprimido", s.ativa_comprimido},
          {"desativa_comprimido", s.desativa_comprimido},
          {"ativa_expandido", s.ativa_expandido},
          {"desativa_expandido", s.desativa_expandido},
          {"largura", Inteiro(s.largura)},
          {"avanco", Inteiro(s.avanco)}}});
    // The insert does not report the new code, so the highest one is taken. This holds as long as
    // codes rise and nothing else adds a set in between.
    return std::stoi(TConsulta(Data->dblocal).Texto({"select max(codigo) from iescpos", {}}));
  }

  struct TEmpresaTeste {
    std::string fantasia = "Padaria Sol", razao = "Padaria Sol Ltda", endereco = "Rua A",
                nro = "10", bairro = "Centro", cidade = "Recife", uf = "PE",
                cnpj = "12.345.678/0001-90", ie = "123", telefone = "3333-4444", email = "sol@x.br";
  };
  // Adds a company and does not replace one. SetUp empties the table, so a single call in a test
  // leaves exactly one.
  static void Empresa(const TEmpresaTeste& e) {
    Shared(
        {"insert into sistema (fantasia, razao, endereco, nro, bairro, cidade, uf, cnpj, ie, "
         "telefone, "
         "email) values (:fantasia, :razao, :endereco, :nro, :bairro, :cidade, :uf, :cnpj, :ie, "
         ":telefone, :email)",
         {{"fantasia", e.fantasia},
          {"razao", e.razao},
          {"endereco", e.endereco},
          {"nro", e.nro},
          {"bairro", e.bairro},
          {"cidade", e.cidade},
          {"uf", e.uf},
          {"cnpj", e.cnpj},
          {"ie", e.ie},
          {"telefone", e.telefone},
          {"email", e.email}}});
  }

  // Static because it also gives Pasta its path while the fixture is still being constructed.
  static std::filesystem::path Devices() { return Root->Path() / "devices"; }

  // The names of the job files, in order.
  static std::vector<std::string> Jobs() {
    std::vector<std::string> nomes;
    // With an error code, a folder that does not exist gives an empty list instead of an
    // exception, which is how a test sees that no job was sent.
    std::error_code erro;
    for (const auto& e : std::filesystem::directory_iterator(Devices(), erro))
      nomes.push_back(e.path().filename().string());
    // Directory order is unspecified. The names begin with a three-digit sequence number, so
    // sorting puts them in the order they were sent.
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }
  static std::string JobBytes(const std::string& nome) {
    return test_support::ReadFileText(Devices() / nome);
  }
  static std::string Cupom() {
    return test_support::ReadFileText(std::filesystem::path(Shop->WorkingFolder) / "cupom.txt");
  }

  // Each scope is declared after the object it registers. Destruction runs in reverse, so the
  // registration ends before the dialogs or the sink go away; swapping the lines would leave a
  // dangling reference.
  TScriptedDialogs Dialogos;
  TDialogServiceScope EscopoDialogos{Dialogos};
  platform::TSpoolPasta Pasta{Devices().string()};
  platform::TSpoolSinkScope EscopoSpool{Pasta};
};

}  // namespace app::testing_support
