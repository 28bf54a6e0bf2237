/*
 * Runs the database queries behind the inventory rollback, for one product or grouped for the
 * whole shop. The kind number ties everything together: it picks the query, the result slot and,
 * in a parallel run, the worker session. The worker class opens its four sessions once in its
 * constructor and reuses them for later calls. Both calculating methods start one task per kind,
 * pump window messages until the tasks end and then gather the slots into one result. If the
 * sessions cannot be opened, the same queries run in turn on the shop's own database.
 */
#include "app/stock/inventory_aggregates.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/startup/shop_query.h"
#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"

namespace app {

namespace {

// Adds the rows up here instead of in SQL, so null quantities are skipped and an empty result
// gives 0, not null.
double Soma(TConsulta& c, const TComandoSQL& Comando) {
  auto& q = c.Abrir(Comando);
  double soma = 0;
  for (; !q.Eof(); q.Next())
    if (!q.FieldByName("qtde").IsNull()) soma += q.FieldByName("qtde").AsFloat();
  q.Close();
  return soma;
}

// Numbers the worker sessions so that no two in this process share a name: the first four are
// blocoh_1 to blocoh_4, and a later set carries on from there.
std::atomic<int> gSessoes{0};

}  // namespace

// The dates bound the movements on both sides and exclude both ends: with dtf 31/12 and dti 05/01,
// movements dated 01/01 to 04/01 count. Kind 0 ignores dti.
double AgregadoBlocoH(const rovida::TROVIDADatabase& Banco, int Tipo, int Codigo,
                      platform::TDateTime dtf, platform::TDateTime dti) {
  TConsulta c(Banco);
  const TValorSQL codigo = std::int64_t{Codigo};
  const TValorSQL inicio = TDataSQL{dtf};
  const TValorSQL fim = TDataSQL{dti};
  // A reversed sale put its items back in stock: it neither sold nor priced.
  switch (Tipo) {
    // Works in two steps: find the latest day with a valid sale before dtf, then average the
    // prices of that day alone.
    case 0: {
      auto& d = c.Abrir(
          {"select max(cupom.data) dia from cupom inner join cupom1 on cupom.numero=cupom1.numero "
           "where cupom.data<:dtf and cupom1.codigo=:codigo and (cupom.venda_estornada is null or "
           "cupom.venda_estornada=false)",
           {{"dtf", inicio}, {"codigo", codigo}}});
      // max() over no rows still returns one row holding null, so the null test is the one that
      // finds a product never sold.
      const bool sem = d.Eof() || d.FieldByName("dia").IsNull();
      const platform::TDateTime dia = sem ? 0 : d.FieldByName("dia").AsDateTime();
      // The day is copied out before the query closes, since the next query needs it as a
      // parameter.
      d.Close();
      if (sem) return -1;
      auto& q =
          c.Abrir({"select cupom1.valor_bruto_unitario valor from cupom1 inner join cupom on "
                   "cupom.numero=cupom1.numero "
                   "where cupom1.codigo=:codigo and cupom.data=:dia and (cupom.venda_estornada is "
                   "null or cupom.venda_estornada=false)",
                   {{"codigo", codigo}, {"dia", TDataSQL{dia}}}});
      // A row with a null price adds 0 but still counts as a row: prices 10 and 12 give 11, while
      // 10 and null give 5. The grouped version divides by count(*) and so agrees.
      double soma = 0;
      int linhas = 0;
      for (; !q.Eof(); q.Next(), ++linhas)
        if (!q.FieldByName("valor").IsNull()) soma += q.FieldByName("valor").AsFloat();
      q.Close();
      // The row test also keeps the division away from zero.
      return linhas == 0 ? -1 : soma / linhas;
    }
    case 1:
      return Soma(c, {"select qtde from compra1 where codigo=:codigo and compra_baixada=true and "
                      "data_compra>:dtf and data_compra<:dti",
                      {{"codigo", codigo}, {"dtf", inicio}, {"dti", fim}}});
    case 2:
      return Soma(
          c, {"select cupom1.qtde qtde from cupom1 inner join cupom on cupom.numero=cupom1.numero "
              "where cupom1.codigo=:codigo and cupom.data>:dtf and cupom.data<:dti and "
              "(cupom.venda_estornada is null or cupom.venda_estornada=false)",
              {{"codigo", codigo}, {"dtf", inicio}, {"dti", fim}}});
    // Kind 3, and any number other than 0 to 2, reads the write-offs.
    default:
      return Soma(c, {"select qtde from perdas where codigo=:codigo and data>:dtf and data<:dti",
                      {{"codigo", codigo}, {"dtf", inicio}, {"dti", fim}}});
  }
}

// Fills only the map that belongs to Tipo and leaves the other three empty, which lets
// CalcularTodos join four results without clashes.
TAgregadosGeraisBlocoH AgregadosGeraisBlocoH(const rovida::TROVIDADatabase& Banco, int Tipo,
                                             platform::TDateTime dtf, platform::TDateTime dti) {
  TAgregadosGeraisBlocoH r;
  TConsulta c(Banco);
  const TValorSQL inicio = TDataSQL{dtf};
  const TValorSQL fim = TDataSQL{dti};
  // Adds each row to its product's entry. A product whose sum is null gets no entry at all, so the
  // reader must supply its own default.
  const auto somar = [&](std::map<int, double>& Destino, const TComandoSQL& Comando) {
    auto& q = c.Abrir(Comando);
    for (; !q.Eof(); q.Next())
      if (!q.FieldByName("codigo").IsNull() && !q.FieldByName("qtde").IsNull())
        Destino[q.FieldByName("codigo").AsInteger()] += q.FieldByName("qtde").AsFloat();
    q.Close();
  };
  switch (Tipo) {
    case 0: {
      // Each product's latest sale day before the date and its prices.
      auto& q = c.Abrir(
          {"select cupom1.codigo codigo,cupom.data dia,sum(cupom1.valor_bruto_unitario) "
           "soma,count(*) linhas "
           "from cupom1 inner join cupom on cupom.numero=cupom1.numero where cupom.data<:dtf and "
           "(cupom.venda_estornada is null or cupom.venda_estornada=false) group by "
           "cupom1.codigo,cupom.data",
           {{"dtf", inicio}}});
      // The query returns one row per product and sale day; this map reduces them to the latest
      // day of each product, in whatever order the rows arrive.
      std::map<int, std::pair<platform::TDateTime, double>> ultimo;
      for (; !q.Eof(); q.Next()) {
        if (q.FieldByName("codigo").IsNull() || q.FieldByName("dia").IsNull()) continue;
        const int codigo = q.FieldByName("codigo").AsInteger();
        const platform::TDateTime dia = q.FieldByName("dia").AsDateTime();
        // count(*) includes rows with a null price, which the sum leaves out, just as in the
        // single-product average.
        const double linhas = q.FieldByName("linhas").AsFloat();
        const double soma = q.FieldByName("soma").IsNull() ? 0 : q.FieldByName("soma").AsFloat();
        auto it = ultimo.find(codigo);
        // Example: a product with 30 over 3 rows on day 3 and 24 over 2 rows on day 9 ends with 24
        // / 2 = 12, because day 9 replaces day 3.
        if (it == ultimo.end() || dia > it->second.first)
          ultimo[codigo] = {dia, linhas > 0 ? soma / linhas : -1};
      }
      q.Close();
      // Only the average is passed on; the day was needed just to choose it.
      for (const auto& [codigo, v] : ultimo) r.valor_produto[codigo] = v.second;
      break;
    }
    case 1:
      somar(r.qtde_compra,
            {"select codigo,sum(qtde) qtde from compra1 where compra_baixada=true and "
             "data_compra>:dtf and data_compra<:dti group by codigo",
             {{"dtf", inicio}, {"dti", fim}}});
      break;
    case 2:
      somar(
          r.qtde_venda,
          {"select cupom1.codigo codigo,sum(cupom1.qtde) qtde from cupom1 inner join cupom on "
           "cupom.numero=cupom1.numero where cupom.data>:dtf and cupom.data<:dti and "
           "(cupom.venda_estornada is null or cupom.venda_estornada=false) group by cupom1.codigo",
           {{"dtf", inicio}, {"dti", fim}}});
      break;
    default:
      somar(
          r.qtde_perda,
          {"select codigo,sum(qtde) qtde from perdas where data>:dtf and data<:dti group by codigo",
           {{"dtf", inicio}, {"dti", fim}}});
  }
  return r;
}

// A session and a database of its own for one worker, on the shop's folder.
struct TTrabalhadoresBlocoH::TSessaoTrabalho {
  // The database finds its session through the shared session name, so the session is named and
  // opened, and given both passwords, before the database opens.
  TSessaoTrabalho(Tdm& Dados, const TTablePasswords& Senhas) {
    const std::string nome = "blocoh_" + std::to_string(++gSessoes);
    sessao.SetSessionName(nome);
    sessao.SetSessionType(rovida::TSessionType::stLocal);
    sessao.SetPrivateDir(Dados.sessao.PrivateDir());
    sessao.Open();
    sessao.AddPassword(Senhas.First);
    sessao.AddPassword(Senhas.Second);
    banco.SetSessionName(nome);
    banco.SetDatabaseName(nome + "_banco");
    banco.SetDirectory(Dados.dbdados.Directory());
    banco.Open();
  }
  // Closes the database before the session it runs on. Exceptions stop here because one leaving a
  // destructor would end the program.
  ~TSessaoTrabalho() {
    try {
      banco.Close();
      sessao.Close();
    } catch (...) {
    }
  }
  // The session is declared first, so it is destroyed last and outlives the database that uses it.
  rovida::TROVIDASession sessao;
  rovida::TROVIDADatabase banco;
};

TTrabalhadoresBlocoH::TTrabalhadoresBlocoH(Tdm& Dados, const TTablePasswords& Senhas, bool Paralelo)
    : FDados(Dados), FParalelo(Paralelo) {
  // A remote shop's connection cannot be repeated here: one after another.
  if (Dados.sessao.SessionType() != rovida::TSessionType::stLocal ||
      Dados.dbdados.Directory().empty())
    FParalelo = false;
  if (!FParalelo) return;
  try {
    for (auto& s : FSessoes) s = std::make_unique<TSessaoTrabalho>(Dados, Senhas);
  } catch (const std::exception&) {
    // It is all four sessions or none: kinds index FSessoes directly, so a partly filled array
    // would lead to a null pointer. After a failure the object still works, one kind after
    // another.
    for (auto& s : FSessoes) s.reset();
    FParalelo = false;
  }
}

// Defined here because the header only declares TSessaoTrabalho, and unique_ptr needs the complete
// type to delete it.
TTrabalhadoresBlocoH::~TTrabalhadoresBlocoH() = default;

// Each task writes only the slot of its own kind, so the array needs no lock; it is read after all
// four futures are ready.
TAgregadosBlocoH TTrabalhadoresBlocoH::Calcular(int Codigo, platform::TDateTime dtf,
                                                platform::TDateTime dti) {
  std::array<double, 4> r{0, 0, 0, 0};
  // A kind that fails adds nothing (price 0 becomes the sale price).
  const auto um = [&](const rovida::TROVIDADatabase& banco, int tipo) {
    // Failures must be handled inside the task: the futures are only waited on, never asked for
    // their result, so an exception stored in one would go unnoticed.
    try {
      r[static_cast<std::size_t>(tipo)] = AgregadoBlocoH(banco, tipo, Codigo, dtf, dti);
    } catch (const std::exception&) {
      r[static_cast<std::size_t>(tipo)] = 0;
    }
  };
  if (FParalelo) {
    // A future from std::async waits for its task when destroyed. As the futures are declared
    // after the data the tasks refer to, that data outlives the threads even if message processing
    // throws.
    std::array<std::future<void>, 4> trabalhos;
    // The kind is captured by value because the loop variable changes while the tasks are
    // starting.
    for (int tipo = 0; tipo < 4; ++tipo)
      trabalhos[static_cast<std::size_t>(tipo)] = std::async(std::launch::async, [&, tipo] {
        um(FSessoes[static_cast<std::size_t>(tipo)]->banco, tipo);
      });
    // Each is waited for in turn, the window kept alive meanwhile; every
    // worker reports its end, failed or not.
    for (auto& t : trabalhos)
      while (t.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        Dialogs().ProcessMessages();
  } else {
    for (int tipo = 0; tipo < 4; ++tipo) um(FDados.dbdados, tipo);
  }
  return {r[0], r[1], r[2], r[3]};
}

// Works like Calcular, but each slot holds a whole result with only one map filled.
TAgregadosGeraisBlocoH TTrabalhadoresBlocoH::CalcularTodos(platform::TDateTime dtf,
                                                           platform::TDateTime dti) {
  std::array<TAgregadosGeraisBlocoH, 4> r;
  const auto um = [&](const rovida::TROVIDADatabase& banco, int tipo) {
    // A kind that fails adds nothing.
    try {
      r[static_cast<std::size_t>(tipo)] = AgregadosGeraisBlocoH(banco, tipo, dtf, dti);
    } catch (const std::exception&) {
      r[static_cast<std::size_t>(tipo)] = {};
    }
  };
  if (FParalelo) {
    std::array<std::future<void>, 4> trabalhos;
    for (int tipo = 0; tipo < 4; ++tipo)
      trabalhos[static_cast<std::size_t>(tipo)] = std::async(std::launch::async, [&, tipo] {
        um(FSessoes[static_cast<std::size_t>(tipo)]->banco, tipo);
      });
    for (auto& t : trabalhos)
      while (t.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        Dialogs().ProcessMessages();
  } else {
    for (int tipo = 0; tipo < 4; ++tipo) um(FDados.dbdados, tipo);
  }
  // Each kind contributes the one map it filled, so the maps are moved across without merging
  // keys.
  TAgregadosGeraisBlocoH todos;
  todos.valor_produto = std::move(r[0].valor_produto);
  todos.qtde_compra = std::move(r[1].qtde_compra);
  todos.qtde_venda = std::move(r[2].qtde_venda);
  todos.qtde_perda = std::move(r[3].qtde_perda);
  return todos;
}

}  // namespace app
