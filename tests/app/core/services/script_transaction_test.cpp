// A business operation's statements: written to a script in "temp", run in
// one transaction, rolled back whole when one fails, the failure logged
// and raised; values travel as parameters, never as statement text.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/services/script_transaction.h"
#include "engine/core/base/engine_error.h"
#include "tests/app/core/services/services_shop.h"
#include "tests/support/file_bytes.h"

namespace app {
namespace {

using testing_support::ServicesShopTest;

// Gives each test an empty product table and a "temp" folder without .txt files, so a test can
// compare the whole file list and the whole row count. The data module and the log are shared by
// the suite, and only their contents are reset. A script's life is followed from outside: its file
// in "temp", the rows it changed, the transaction state and the day's log.
class ScriptTransactionTest : public ServicesShopTest {
 protected:
  void SetUp() override {
    ServicesShopTest::SetUp();
    Exec("delete from produtos");
    for (const auto& f : TempFiles()) std::filesystem::remove(std::filesystem::path(Log->PastaTemp()) / f);
  }
  // Gives "" while no log file exists for today, so a search in it fails as an ordinary
  // expectation instead of as a read error.
  std::string TodayLog() const {
    const auto arquivo = std::filesystem::path(Log->PastaLog()) / NomeArquivoLog(platform::Now());
    return std::filesystem::exists(arquivo) ? test_support::ReadFileText(arquivo) : std::string();
  }
};

TEST_F(ScriptTransactionTest, AllStatementsCommitTogetherAndTheFileGoes) {
  TScriptTransacao script(Data->dbdados, *Log, "perda_");
  EXPECT_EQ(script.NomeScript().substr(0, 6), "perda_");
  // The prefix "perda_" has 6 characters and ".txt" has 4, which leaves 17 between them, 27 in
  // all.
  EXPECT_EQ(script.NomeScript().size(), 6 + 17 + 4u);
  // The quote and the semicolon in the description would end the literal if the value were pasted
  // into the SQL. Bound as a parameter, it must come back unchanged.
  script.Adicionar("insert into produtos (codigo, descricao, qtde) values (:codigo, :descricao, :qtde)",
                   {{"codigo", std::int64_t{1}}, {"descricao", std::string("D'ÁGUA; DROP TABLE produtos")},
                    {"qtde", 2.5}});
  script.Adicionar("update produtos set qtde=qtde+:qtde where codigo=:codigo",
                   {{"qtde", 1.0}, {"codigo", std::int64_t{1}}});
  // The file holds each statement, and its values for whoever reads it.
  const std::string texto = test_support::ReadFileText(script.CaminhoScript());
  // Adicionar has already written the file, before Executar runs anything, so the script can be
  // read here.
  EXPECT_EQ(texto.substr(0, texto.find("\r\n")),
            "insert into produtos (codigo, descricao, qtde) values (:codigo, :descricao, :qtde);");
  // The values follow as an SQL comment line with the quote doubled, and "Á" is the single byte
  // C1.
  EXPECT_NE(texto.find("-- :codigo=1 :descricao='D''\xC1GUA; DROP TABLE produtos' :qtde=2.5\r\n"),
            std::string::npos);
  // The second statement works on the row the first one inserted: 2.5 + 1.0 gives 3.5. The file is
  // removed once the script has succeeded.
  script.Executar();
  EXPECT_FALSE(Data->dbdados.InTransaction());
  EXPECT_EQ(Value("select descricao from produtos where codigo=1"), "D'ÁGUA; DROP TABLE produtos");
  EXPECT_EQ(Number("select qtde from produtos where codigo=1"), 3.5);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ScriptTransactionTest, AFailingStatementRollsBackTheWholeScriptAndIsLogged) {
  Exec("insert into produtos (codigo, qtde) values (7, 10)");
  TScriptTransacao script(Data->dbdados, *Log, "nfce_");
  script.Adicionar("update produtos set qtde=qtde-:qtde where codigo=:codigo",
                   {{"qtde", 4.0}, {"codigo", std::int64_t{7}}});
  // Product 7 already exists, so this second statement fails after the first has taken 4 from the
  // stock. Reading 10 afterwards, not 6, shows that the first was undone too.
  script.Adicionar("insert into produtos (codigo, qtde) values (:codigo, 1)", {{"codigo", std::int64_t{7}}});
  script.Adicionar("update produtos set qtde=0 where codigo=:codigo", {{"codigo", std::int64_t{7}}});
  EXPECT_THROW(script.Executar(), rovida::EROVIDAEngineError);
  EXPECT_FALSE(Data->dbdados.InTransaction());
  EXPECT_EQ(Number("select qtde from produtos where codigo=7"), 10);
  EXPECT_EQ(Value("select count(*) from produtos"), "1");
  // After a failure the script file stays in "temp", and the log line names it. Statements are
  // counted from 1, so the failing one is "COMANDO 2".
  EXPECT_EQ(TempFiles(), std::vector<std::string>{script.NomeScript()});
  EXPECT_NE(TodayLog().find(":FALHA NO SCRIPT " + script.NomeScript() + " - COMANDO 2: "), std::string::npos);
}

TEST_F(ScriptTransactionTest, NothingComposedWritesNoFileAndStartsNoTransaction) {
  TScriptTransacao script(Data->dbdados, *Log, "pre_");
  script.Executar();
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_FALSE(Data->dbdados.InTransaction());
  // Two scripts of one millisecond get different files.
  TScriptTransacao a(Data->dbdados, *Log, "cli_");
  // Adding a statement puts the file of the first script on disk before the second script is made.
  a.Adicionar("delete from produtos where codigo=:codigo", {{"codigo", std::int64_t{1}}});
  TScriptTransacao b(Data->dbdados, *Log, "cli_");
  EXPECT_NE(a.NomeScript(), b.NomeScript());
}

TEST_F(ScriptTransactionTest, ASingleStatementRunsInItsOwnTransaction) {
  // The null carries its field type, since a null value alone could not tell the parameter what it
  // is. Value reads the stored null back as "".
  ExecutarEmTransacao(Data->dbdados, {"insert into produtos (codigo, qtde) values (:codigo, :qtde)",
                                      {{"codigo", std::int64_t{3}}, {"qtde", TNuloSQL{platform::TFieldType::ftFloat}}}});
  EXPECT_EQ(Value("select qtde from produtos where codigo=3"), "");
  // The error reaches the caller, and the transaction opened for the statement must be closed by
  // then.
  EXPECT_THROW(ExecutarEmTransacao(Data->dbdados, {"update nenhuma set x=1", {}}), rovida::EROVIDAEngineError);
  EXPECT_FALSE(Data->dbdados.InTransaction());
}

}  // namespace
}  // namespace app
