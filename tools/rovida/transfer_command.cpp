// rovida export DIR TABLE FILE [options], rovida import DIR TABLE FILE
// [options]: a table written to or appended from a delimited text file.
// Options: --delimiter C (or "tab"), --headers (write or read a first line
// of field names), --fields A,B,... (the columns, in order; import skips a
// name the table lacks), --date-format F, --time-format F, --decimal C.
// Defaults are those of the SQL statements: ',', "yyyy-mm-dd",
// "hh:mm:ss.zzz ampm" and '.'. Prints the number of records written or
// appended; an engine error is printed with its line and column when it
// has them, and gives exit code 1. With --remote HOST:PORT --database NAME
// --user U --password P instead of DIR the table is on a database server
// and FILE stays on this computer: export writes the server's rows,
// import sends the rows it read in one transaction.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/core/base/engine_error.h"
#include "engine/cursor/data_cursor.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/local_twin.h"
#include "tools/rovida/open_table.h"
#include "tools/rovida/remote_target.h"

namespace rovida_tool {

namespace {

struct TTransferArgs {
  std::string Folder;
  std::string Table;
  std::string File;
  char Delimiter = ',';
  bool Headers = false;
  bool FieldsGiven = false;
  std::vector<std::string> Fields;
  std::string DateFormat = "yyyy-mm-dd";
  std::string TimeFormat = "hh:mm:ss.zzz ampm";
  char DecSeparator = '.';
  std::optional<TRemoteOptions> Remote;
};

bool OneCharacter(std::string_view Text, char& Out) {
  if (Text == "tab") {
    Out = '\t';
    return true;
  }
  if (Text.size() != 1) return false;
  Out = Text[0];
  return true;
}

std::vector<std::string> SplitNames(std::string_view Text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = Text.find(',', start);
    names.emplace_back(Text.substr(start, comma - start));
    if (comma == std::string_view::npos) return names;
    start = comma + 1;
  }
}

bool ParseArgs(TCommandArgs all_args, TTransferArgs& Out) {
  std::vector<char*> rest;
  if (!TakeRemoteOptions(all_args, Out.Remote, rest)) return false;
  const TCommandArgs args(rest.data(), rest.size());
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--headers") {
      Out.Headers = true;
    } else if (arg == "--delimiter" && has_value) {
      if (!OneCharacter(args[++i], Out.Delimiter)) return false;
    } else if (arg == "--decimal" && has_value) {
      if (!OneCharacter(args[++i], Out.DecSeparator)) return false;
    } else if (arg == "--date-format" && has_value) {
      Out.DateFormat = args[++i];
    } else if (arg == "--time-format" && has_value) {
      Out.TimeFormat = args[++i];
    } else if (arg == "--fields" && has_value) {
      Out.FieldsGiven = true;
      Out.Fields = SplitNames(args[++i]);
    } else if (arg.starts_with("--")) {
      return false;
    } else {
      positional.emplace_back(arg);
    }
  }
  if (positional.size() != 3) return false;
  Out.Folder = positional[0];
  Out.Table = positional[1];
  Out.File = positional[2];
  return true;
}

int Usage(const char* Command) {
  std::fprintf(stderr,
               "usage: rovida %s DIR TABLE FILE [--delimiter C] [--headers] [--fields A,B,...]\n"
               "       [--date-format F] [--time-format F] [--decimal C]\n"
               "       DIR may be --remote HOST:PORT --database NAME --user U --password P\n",
               Command);
  return 2;
}

// The engine's message, and where in the text it arose.
int Failed(const rovida::EROVIDAEngineError& E) {
  if (E.ErrorLine() > 0)
    std::fprintf(stderr, "%s (line %d, column %d)\n", E.what(), E.ErrorLine(), E.ErrorColumn());
  else
    std::fprintf(stderr, "%s\n", E.what());
  return 1;
}

// The columns: the listed fields (for import a name the table lacks
// leaves its column empty), or every field in order.
std::vector<const rovida::TFieldDefinition*> Columns(rovida::TDataCursor& Cursor,
                                                     const TTransferArgs& Args, bool Import) {
  std::vector<const rovida::TFieldDefinition*> columns;
  if (!Args.FieldsGiven) {
    for (std::int32_t pos = 1; pos <= Cursor.FieldCount(); ++pos)
      columns.push_back(Cursor.GetFieldDefinitionByPos(pos));
    return columns;
  }
  for (const std::string& name : Args.Fields) {
    if (Import && !Cursor.FieldExists(name))
      columns.push_back(nullptr);
    else
      columns.push_back(Cursor.GetFieldDefinitionByName(name));
  }
  return columns;
}

std::int32_t Export(rovida::TDataCursor& Cursor, const TTransferArgs& Args) {
  const auto columns = Columns(Cursor, Args, false);
  return Cursor.ExportTable(Args.File, Args.Delimiter, static_cast<std::uint16_t>(columns.size()), columns,
                            Args.DateFormat, Args.TimeFormat, Args.DecSeparator, Args.Headers, false);
}

std::int32_t Import(rovida::TDataCursor& Cursor, const TTransferArgs& Args) {
  // With a header line the file names its own columns.
  std::vector<const rovida::TFieldDefinition*> columns;
  if (!Args.Headers) columns = Columns(Cursor, Args, true);
  return Cursor.ImportTable(Args.File, Args.Delimiter, static_cast<std::uint16_t>(columns.size()), columns,
                            Args.DateFormat, Args.TimeFormat, Args.DecSeparator, Args.Headers, false);
}

// The server's rows are copied into a local twin of the table, which
// writes the file as a local table would.
std::int32_t ExportRemote(const TTransferArgs& Args) {
  TRemoteTarget target(*Args.Remote);
  rovida::TRemoteCursor cursor(target.Database());
  cursor.Open(Args.Table);
  TLocalTwin rows(cursor, cursor.TableName());
  return Export(rows.Cursor(), Args);
}

// The file is read into an empty twin of the table (all of it or, on an
// error, nothing), then its rows go to the server in one transaction.
std::int32_t ImportRemote(const TTransferArgs& Args) {
  TRemoteTarget target(*Args.Remote);
  rovida::TRemoteCursor cursor(target.Database());
  cursor.Open(Args.Table);
  TLocalTwin twin(cursor.Info(), cursor.TableName());
  rovida::TDataCursor& local = twin.Cursor();
  const std::int32_t read = Import(local, Args);
  std::vector<std::uint8_t> record(local.RecordSize(), 0);
  InRemoteTransaction(target.Database(), {cursor.TableName()}, [&] {
    local.SetToBegin();
    while (local.GetNextRecord(record.data()) == 0) twin.AddToRemote(cursor, record.data());
  });
  return read;
}

}  // namespace

int RunExport(TCommandArgs args) {
  TTransferArgs a;
  if (!ParseArgs(args, a)) return Usage("export");
  try {
    std::int32_t written = 0;
    if (a.Remote) {
      written = ExportRemote(a);
    } else {
      TOpenTable table(a.Folder, a.Table, false);
      written = Export(table.Cursor(), a);
    }
    std::printf("%d\n", written);
    return 0;
  } catch (const rovida::EROVIDAEngineError& e) {
    return Failed(e);
  }
}

int RunImport(TCommandArgs args) {
  TTransferArgs a;
  if (!ParseArgs(args, a)) return Usage("import");
  try {
    std::int32_t appended = 0;
    if (a.Remote) {
      appended = ImportRemote(a);
    } else {
      TOpenTable table(a.Folder, a.Table, false);
      appended = Import(table.Cursor(), a);
    }
    std::printf("%d\n", appended);
    return 0;
  } catch (const rovida::EROVIDAEngineError& e) {
    return Failed(e);
  }
}

}  // namespace rovida_tool
