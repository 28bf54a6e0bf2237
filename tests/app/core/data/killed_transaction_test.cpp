// A transaction a killed program left open: the next start-up finds the
// shop as it was before the transaction, whether the program died before
// its commit or half-way through writing it, and never commits any of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/core/data/data_module.h"
#include "app/core/data/shop_setup.h"
#include "engine/core/storage/table_write_hook.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

int gWritesLeft = 0;
void KillAtTheChosenWrite() {
  if (--gWritesLeft == 0) ::raise(SIGKILL);
}

std::int32_t SaleCount(Tdm& Data) {
  Data.qru.SetSQLText("SELECT COUNT(*) AS n FROM cupom1");
  Data.qru.Open();
  const std::int32_t count = Data.qru.FieldByName("n").AsInteger();
  Data.qru.Close();
  return count;
}

TEST(KilledTransactionTest, StartUpRollsBackWhatAKilledProgramLeftOpen) {
  test_support::TempFolder root;
  const TShopSetup shop = CreateShop(root.Text(), {});
  {
    Tdm data({.WorkingFolder = shop.WorkingFolder, .Passwords = {}, .Dialogs = nullptr});
    data.DataModuleCreate();
    data.qru.SetSQLText("INSERT INTO cupom1 (numero, codigo, qtde) VALUES (1, 10, 2)");
    data.qru.ExecSQL();
  }
  // 0: killed before the commit; otherwise killed at that write of the
  // commit (the journal's one, then the tables'; the commit takes five).
  for (const int kill_at : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(kill_at);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      try {
        Tdm data({.WorkingFolder = shop.WorkingFolder, .Passwords = {}, .Dialogs = nullptr});
        data.DataModuleCreate();
        data.dbdados.StartTransaction();
        data.qru.SetSQLText("INSERT INTO cupom1 (numero, codigo, qtde) VALUES (:n, 20, 1)");
        for (int i = 0; i < 300; ++i) {
          data.qru.ParamByName("n").SetAsInteger(100 + i);
          data.qru.ExecSQL();
        }
        if (kill_at == 0) ::raise(SIGKILL);
        gWritesLeft = kill_at;
        rovida::SetTableWriteHook(&KillAtTheChosenWrite);
        data.dbdados.Commit();
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(4);  // the commit ended before the chosen write
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child exited with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    bool journal_left = false;
    for (const auto& entry : std::filesystem::directory_iterator(shop.DataFolder))
      journal_left = journal_left || entry.path().extension() == ".jnl";
    EXPECT_EQ(journal_left, kill_at > 0);
    Tdm data({.WorkingFolder = shop.WorkingFolder, .Passwords = {}, .Dialogs = nullptr});
    data.DataModuleCreate();
    ASSERT_TRUE(data.Report().SharedDatabaseOpen) << data.Report().SharedDatabaseError;
    EXPECT_FALSE(data.dbdados.InTransaction());
    EXPECT_EQ(SaleCount(data), 1);
    EXPECT_TRUE(data.Verificar_Reparar_Tabela(shop.DataFolder + "/cupom1.dat"));
    for (const auto& entry : std::filesystem::directory_iterator(shop.DataFolder))
      EXPECT_NE(entry.path().extension(), ".jnl") << entry.path();
  }
}

}  // namespace
}  // namespace app
