// rovida sql DIR FILE|- [--plan] [--locale CODE] [--live]
// rovida sql --remote HOST:PORT --database NAME --user U --password P FILE|- [--plan] [--live]:
// runs a UTF-8
// script of statements on the database folder DIR. A statement that
// returns rows prints a header line of column names and one line per row
// (cells separated by tabs) and then a blank line; other statements print
// nothing. --plan prints each statement's plan between "-- plan" and
// "-- end plan". The first failing statement's message goes to standard
// error and the exit code is 1; the statements before it keep their effect.
// --locale sets the locale of tables created without one; --live asks for
// live results where the engine can give them. With --remote the script
// runs on a database server, statement by statement, and prints the same.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/cursor/data_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/sql/statement/query_statement.h"
#include "tools/rovida/code_page.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/local_twin.h"
#include "tools/rovida/remote_target.h"
#include "tools/rovida/sql_result_text.h"
#include "tools/rovida/sql_script.h"

namespace rovida_tool {

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rovida sql DIR FILE|- [--plan] [--locale CODE] [--live]\n"
               "       rovida sql --remote HOST:PORT --database NAME --user U --password P FILE|- [--plan] [--live]\n");
  return 2;
}

bool ReadScript(const std::string& Source, std::string& Script) {
  if (Source == "-") {
    Script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(Source, std::ios::binary);
  if (!in) return false;
  Script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// A locale by its number or by its name; -1 when the engine has no such.
std::int32_t LocaleOf(const std::string& Code) {
  const rovida::TDataEngine& engine = rovida::GetDataEngine();
  std::int32_t id = -1;
  const auto [end, error] = std::from_chars(Code.data(), Code.data() + Code.size(), id);
  if (error == std::errc() && end == Code.data() + Code.size()) return engine.IsValidLocale(id) ? id : -1;
  const std::string name = Utf8ToCodePage(Code);
  return engine.IsValidLocaleConstant(name) ? engine.ConvertLocaleConstantToID(name) : -1;
}

// Whether a statement only reads and changes rows (and transactions): the
// others are given the folder's tables closed.
bool KeepsTablesOpen(const std::string& Sql) {
  std::size_t at = 0;
  while (at < Sql.size() &&
         (std::isspace(static_cast<unsigned char>(Sql[at])) != 0 || Sql[at] == '('))
    ++at;
  std::string word;
  while (at < Sql.size() && std::isalpha(static_cast<unsigned char>(Sql[at])) != 0)
    word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(Sql[at++]))));
  for (const char* kind : {"SELECT", "INSERT", "UPDATE", "DELETE", "START", "COMMIT", "ROLLBACK"})
    if (word == kind) return true;
  return false;
}

void Write(const std::string& Text) { std::fwrite(Text.data(), 1, Text.size(), stdout); }

void PrintResult(rovida::TDataCursor& Cursor) {
  std::string out = ResultHeaderText(Cursor);
  out.push_back('\n');
  std::vector<std::uint8_t> record(Cursor.RecordSize());
  Cursor.SetToBegin();
  while (Cursor.GetNextRecord(record.data()) == 0) {
    out += ResultRowText(Cursor, record.data());
    out.push_back('\n');
    if (out.size() >= (1u << 16)) {
      Write(out);
      out.clear();
    }
  }
  out.push_back('\n');
  Write(out);
}

void PrintPlan(const std::string& Plan) {
  std::string out = "-- plan\n";
  for (std::size_t i = 0; i < Plan.size(); ++i) {
    if (Plan[i] == '\r') continue;
    out.push_back(Plan[i]);
  }
  if (!Plan.empty()) out.push_back('\n');
  out += "-- end plan\n";
  Write(CodePageToUtf8(out));
}

// A result of the server, printed from a local copy of its rows.
void PrintRemoteResult(rovida::TRemoteCursor& Result) {
  TLocalTwin copy(Result);
  PrintResult(copy.Cursor());
}

// Runs the statements; the first failing one's message goes to standard
// error and the exit code is 1.
template <class TRun>
int RunReportingFailure(TRun&& Run) {
  try {
    Run();
  } catch (const rovida::EROVIDAEngineError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", CodePageToUtf8(e.what()).c_str());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}

int RunRemoteSql(const TRemoteOptions& Remote, const std::string& Script, bool Plan, bool Live) {
  InitializeLocalEngine();
  return RunReportingFailure([&] {
    TRemoteTarget target(Remote);
    for (const TScriptStatement& piece : SplitScript(Utf8ToCodePage(Script))) {
      rovida::TRemoteStatement statement(target.Database());
      statement.SetWantLiveResult(Live);
      statement.Prepare(piece.Text, piece.Line, piece.Column);
      std::string plan_text;
      statement.Execute(Plan, plan_text);
      if (statement.Result() != nullptr) PrintRemoteResult(*statement.Result());
      if (Plan) PrintPlan(plan_text);
    }
  });
}

}  // namespace

int RunSql(TCommandArgs all_args) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> rest;
  if (!TakeRemoteOptions(all_args, remote, rest)) return Usage();
  const TCommandArgs args(rest.data(), rest.size());
  std::vector<std::string> positional;
  bool plan = false;
  bool live = false;
  const char* locale = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--plan") {
      plan = true;
    } else if (arg == "--live") {
      live = true;
    } else if (arg == "--locale" && i + 1 < args.size() && locale == nullptr) {
      locale = args[++i];
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      positional.emplace_back(arg);
    }
  }
  if (positional.size() != 2 || (remote && locale != nullptr)) return Usage();
  std::string script;
  if (!ReadScript(positional[1], script)) {
    std::fprintf(stderr, "rovida: cannot read the script '%s'\n", positional[1].c_str());
    return 1;
  }
  if (remote) return RunRemoteSql(*remote, script, plan, live);

  rovida::TDataEngine& engine = rovida::GetDataEngine();
  if (!engine.Initialized()) {
    if (engine.LocaleList().empty()) engine.PopulateLocales();
    engine.Initialize("rovida.lck");
  }
  std::int32_t locale_id = 0;
  if (locale != nullptr && (locale_id = LocaleOf(locale)) < 0) {
    std::fprintf(stderr, "rovida: unknown locale '%s'\n", locale);
    return 2;
  }
  auto session = std::make_unique<rovida::TDataSession>(engine);
  session->SetDefaultLocaleID(locale_id);
  return RunReportingFailure([&] {
    // The script's tables stay open from one statement to the next, their
    // caches warm, as a workstation keeps them; a statement that may need a
    // table of its own (definitions, maintenance) finds them closed.
    rovida::TDataDirectory& directory =
        session->OpenDataDirectory("", positional[0], true, false, false);
    for (const TScriptStatement& piece : SplitScript(Utf8ToCodePage(script))) {
      const bool keep = KeepsTablesOpen(piece.Text);
      if (!keep) directory.CloseIdleTables();
      directory.SetKeepTablesOpen(keep);
      rovida::TQueryStatement& statement = rovida::TQueryStatement::Create(directory);
      statement.SetWantLiveResult(live);
      statement.PrepareStatement(piece.Text, piece.Line, piece.Column);
      rovida::TDataCursor* result = nullptr;
      std::string plan_text;
      statement.ExecuteStatement(result, 0, {}, nullptr, plan, plan_text);
      if (result != nullptr) PrintResult(*result);
      if (plan) PrintPlan(plan_text);
      statement.Destroy();
    }
  });
}

}  // namespace rovida_tool
