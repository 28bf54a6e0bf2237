// Two processes on one table: each sees the rows the other posted after a
// refresh, and a record one of them holds locked cannot be edited by the
// other.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using testing_support::ClientTest;
using testing_support::MessageOf;

// One byte each way between two processes.
class TPipe {
 public:
  TPipe() {
    if (::pipe(FEnds) != 0) FEnds[0] = FEnds[1] = -1;
  }
  ~TPipe() {
    ::close(FEnds[0]);
    ::close(FEnds[1]);
  }
  void Send(char c = 1) const { (void)!::write(FEnds[1], &c, 1); }
  char Wait() const {
    char c = 0;
    (void)!::read(FEnds[0], &c, 1);
    return c;
  }

 private:
  int FEnds[2] = {-1, -1};
};

TEST_F(ClientTest, TwoProcessesSeeEachOthersRowsAndLocks) {
  Exec("CREATE TABLE shared_sale (id INTEGER, total INTEGER, PRIMARY KEY (id))");
  Exec("INSERT INTO shared_sale VALUES (1, 100)");
  Database.reset();
  TPipe to_child, to_parent;
  const pid_t child = ::fork();
  if (child == 0) {
    int code = 0;
    try {
      TROVIDADatabase database;
      database.SetDatabaseName("Child");
      database.SetDirectory(Folder.Text());
      TROVIDATable table;
      table.SetDatabaseName("Child");
      table.SetTableName("shared_sale");
      table.Open();
      to_child.Wait();  // the parent posted row 2
      table.Refresh();
      if (table.RecordCount() != 2) code = 2;
      table.Append();
      table.FieldByName("id").SetAsInteger(3);
      table.FieldByName("total").SetAsInteger(300);
      table.Post();
      table.First();
      table.Edit();  // row 1 stays locked until the parent has tried
      to_parent.Send();
      to_child.Wait();
      table.Cancel();
      to_parent.Send();
    } catch (...) {
      code = 3;
    }
    ::_exit(code);
  }
  GetDefaultSession().SetLockRetryCount(2);
  GetDefaultSession().SetLockWaitTime(10);
  Database = std::make_unique<TROVIDADatabase>();
  Database->SetDatabaseName("Test");
  Database->SetDirectory(Folder.Text());
  auto table = Table("shared_sale");
  table->Open();
  table->Append();
  table->FieldByName("id").SetAsInteger(2);
  table->FieldByName("total").SetAsInteger(200);
  table->Post();
  to_child.Send();
  to_parent.Wait();
  table->Refresh();
  EXPECT_EQ(Column(*table, "id"), (std::vector<std::string>{"1", "2", "3"}));
  table->First();
  std::uint16_t code = 0;
  EXPECT_EQ(MessageOf([&] { table->Edit(); }, &code),
            "ROVIDA Engine Error # 10258 Cannot lock record in the table 'shared_sale'");
  EXPECT_EQ(code, 10258);
  to_child.Send();
  to_parent.Wait();
  table->Edit();
  table->FieldByName("total").SetAsInteger(150);
  table->Post();
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace rovida
