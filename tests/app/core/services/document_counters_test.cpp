// Document counters: the first number, the edge values of a column, the
// internal barcode, and two processes drawing from one counter at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "app/core/data/data_module.h"
#include "app/core/data/shop_setup.h"
#include "app/core/services/document_counters.h"
#include "tests/app/core/services/services_shop.h"

namespace app {
namespace {

// No data module stays open in the test program: the counting processes
// are forked from it.
class DocumentCountersTest : public testing_support::NewShopTest {
 protected:
  static std::unique_ptr<Tdm> Start() {
    auto data = std::make_unique<Tdm>(TDataModuleOptions{.WorkingFolder = Shop->WorkingFolder, .Passwords = {}});
    data->DataModuleCreate();
    return data;
  }
  static void Exec(Tdm& data, const std::string& sql) {
    data.qru.Close();
    data.qru.SetSQLText(sql);
    data.qru.ExecSQL();
  }
  static std::string Column(Tdm& data, const std::string& coluna) {
    data.qru.Close();
    data.qru.SetSQLText("select " + coluna + " from sistema");
    data.qru.Open();
    const std::string texto = data.qru.Eof() || data.qru.Fields(0).IsNull() ? "" : data.qru.Fields(0).AsString();
    data.qru.Close();
    return texto;
  }
};

TEST_F(DocumentCountersTest, FirstNumbersAndEdgeValues) {
  auto data = Start();
  Exec(*data, "delete from sistema");
  TContadores contadores(data->dbdados);
  // No row yet: the row is made with 1.
  EXPECT_EQ(contadores.ProximoNumeroCupom(), 1);
  EXPECT_EQ(Column(*data, "CUPOM_Seq_Numero"), "1");
  EXPECT_EQ(contadores.ProximoNumeroCupom(), 2);
  // A null column gives 1 and keeps 1; 41 gives 42; -1 gives 0, which is 1.
  EXPECT_EQ(contadores.ProximoMovimento(), 1);
  EXPECT_EQ(Column(*data, "movimento"), "1");
  Exec(*data, "update sistema set TURNO_Seq_Numero=41");
  EXPECT_EQ(contadores.ProximoNumeroTurno(), 42);
  EXPECT_EQ(Column(*data, "TURNO_Seq_Numero"), "42");
  Exec(*data, "update sistema set PRE_Seq_Numero=-1");
  EXPECT_EQ(contadores.ProximoNumeroPre(), 1);
  EXPECT_EQ(Column(*data, "PRE_Seq_Numero"), "1");
  EXPECT_FALSE(data->dbdados.InTransaction());
  EXPECT_EQ(Column(*data, "count(*)"), "1");
}

TEST_F(DocumentCountersTest, InternalBarcode) {
  // 2026, day 14, 42 ms: "261442" keeps "61442"; sequence 7 is "00007".
  const auto agora = platform::EncodeDateTime(2026, 12, 14, 5, 7, 9, 42);
  const std::string codigo = CodigoBarrasInterno(7, agora);
  EXPECT_EQ(codigo.substr(0, 12), "506144200007");
  EXPECT_EQ(codigo.size(), 13u);
  // 5+0+6+1+4+4+2+0+0+0+0+7 weighted 1,3,...: 5+0+6+3+4+12+2+0+0+0+0+21 = 53.
  EXPECT_EQ(codigo.back(), '7');
}

// Two processes draw 400 numbers each from the same counter at the same
// time: 800 different numbers, with no gap.
TEST_F(DocumentCountersTest, TwoProcessesDrawDifferentNumbersWithNoGap) {
  {
    auto data = Start();
    Exec(*data, "update sistema set CAIXA_Seq_Numero=100");
    if (Column(*data, "count(*)") == "0") Exec(*data, "insert into sistema (CAIXA_Seq_Numero) values (100)");
  }
  constexpr int kPorProcesso = 400;
  // Both start drawing only when both have opened the shop.
  int pronto[2], vai[2];
  ASSERT_EQ(::pipe(pronto), 0);
  ASSERT_EQ(::pipe(vai), 0);
  std::vector<pid_t> filhos;
  for (int p = 0; p < 2; ++p) {
    const std::string saida = (Root->Path() / ("numeros_" + std::to_string(p) + ".txt")).string();
    const pid_t filho = ::fork();
    ASSERT_NE(filho, -1);
    if (filho == 0) {
      int codigo = 0;
      try {
        auto data = Start();
        TContadores contadores(data->dbdados);
        char c = 1;
        if (::write(pronto[1], &c, 1) != 1 || ::read(vai[0], &c, 1) != 1) ::_exit(4);
        std::ofstream arquivo(saida);
        for (int i = 0; i < kPorProcesso; ++i) arquivo << contadores.ProximoNumeroCaixa() << '\n';
        if (!arquivo) codigo = 2;
      } catch (const std::exception& e) {
        std::ofstream(saida + ".erro") << e.what();
        codigo = 3;
      }
      ::_exit(codigo);
    }
    filhos.push_back(filho);
    // They share one working folder, where one program starts at a time:
    // the next is forked once this one has opened the shop.
    char c = 0;
    pollfd espera{pronto[0], POLLIN, 0};
    if (::poll(&espera, 1, 60000) != 1 || ::read(pronto[0], &c, 1) != 1) break;
  }
  // Bounded: the children are killed when they take too long.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  const char go[2] = {1, 1};
  EXPECT_EQ(::write(vai[1], go, 2), 2);
  for (int fd : {pronto[0], pronto[1], vai[0], vai[1]}) ::close(fd);
  for (const pid_t filho : filhos) {
    int status = 0;
    pid_t r = 0;
    while ((r = ::waitpid(filho, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (r == 0) {
      for (const pid_t f : filhos) ::kill(f, SIGKILL);
      for (const pid_t f : filhos) ::waitpid(f, nullptr, 0);
      FAIL() << "the counting processes did not end in time";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }
  std::multiset<int> numeros;
  for (int p = 0; p < 2; ++p) {
    std::ifstream arquivo(Root->Path() / ("numeros_" + std::to_string(p) + ".txt"));
    std::vector<int> deste;
    for (int n = 0; arquivo >> n;) deste.push_back(n);
    EXPECT_EQ(deste.size(), static_cast<std::size_t>(kPorProcesso));
    EXPECT_TRUE(std::is_sorted(deste.begin(), deste.end()));
    numeros.insert(deste.begin(), deste.end());
  }
  ASSERT_EQ(numeros.size(), 2u * kPorProcesso);
  EXPECT_EQ(std::set<int>(numeros.begin(), numeros.end()).size(), numeros.size());
  EXPECT_EQ(*numeros.begin(), 101);
  EXPECT_EQ(*numeros.rbegin(), 100 + 2 * kPorProcesso);
  auto data = Start();
  EXPECT_EQ(Column(*data, "CAIXA_Seq_Numero"), std::to_string(100 + 2 * kPorProcesso));
}

}  // namespace
}  // namespace app
