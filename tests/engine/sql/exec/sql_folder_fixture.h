// A database folder with a session and its directory, and helpers that run
// statements through statement handles and read their results as text
// ("a<tab>b" per row, \N for NULL).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/storage/field_definition.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/statement/query_statement.h"
#include "tests/engine/sql/sql_session_fixture.h"

namespace rovida::testing_support {

class SqlFolderTest : public SqlSessionTest {
 protected:
  // Another session of the process on the same folder, running statements
  // of its own (a transaction it starts stays open until it ends it).
  class TOtherSession {
   public:
    TOtherSession(TDataEngine& Engine, const std::string& Folder)
        : FSession(Engine), FDirectory(FSession.OpenDataDirectory("", Folder, false, false, false)) {}
    void Run(const std::string& Sql) {
      TQueryStatement& statement = TQueryStatement::Create(FDirectory);
      statement.PrepareStatement(Sql);
      TDataCursor* ignored = nullptr;
      std::string plan;
      statement.ExecuteStatement(ignored, 0, {}, nullptr, false, plan);
      statement.Destroy();
    }

   private:
    TDataSession FSession;
    TDataDirectory& FDirectory;
  };

  // A prepared statement on the folder, freed with the session.
  TQueryStatement& Prepare(const std::string& Sql, bool Live = false) {
    TQueryStatement& statement = TQueryStatement::Create(*Directory);
    statement.SetWantLiveResult(Live);
    statement.PrepareStatement(Sql);
    return statement;
  }

  // Runs the statements; the rows of the last result, or "" when it has none.
  std::string Run(const std::string& Sql, bool Live = false) {
    TQueryStatement& statement = Prepare(Sql, Live);
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    const std::string rows = result == nullptr ? std::string() : Rows(*result);
    statement.Destroy();
    return rows;
  }

  // Runs the statements in a forked process, which commits them as another
  // process on the folder would; true when every one ran.
  bool RunInAnotherProcess(const std::vector<std::string>& Statements) {
    const pid_t child = ::fork();
    if (child == -1) return false;
    if (child == 0) {
      try {
        for (const std::string& sql : Statements) Run(sql);
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // One more execution of a prepared statement; its rows. Filtering asks
  // for a plan, which keeps a join a filter on its target.
  static std::string Execute(TQueryStatement& Statement, bool Filtering) {
    TDataCursor* result = nullptr;
    std::string plan;
    Statement.ExecuteStatement(result, 0, {}, nullptr, Filtering, plan);
    return result == nullptr ? std::string() : Rows(*result);
  }

  // The rows of a join seeking its targets, checked against those of the
  // filtering join.
  static std::string Seeking(TQueryStatement& Statement) {
    const std::string seeking = Execute(Statement, false);
    EXPECT_EQ(seeking, Execute(Statement, true));
    return seeking;
  }

  // One more execution of a prepared statement with one integer parameter;
  // its result, or nullptr when it has none.
  static TDataCursor* ExecuteWith(TQueryStatement& Statement, std::int32_t Value) {
    TFieldDefinition definition;
    definition.DataType = kDataTypeInteger;
    definition.DataSize = 4;
    std::uint8_t data[5] = {1};
    std::memcpy(data + 1, &Value, 4);
    TDataCursor* result = nullptr;
    std::string plan;
    Statement.ExecuteStatement(result, 1, {&definition}, data, false, plan);
    return result;
  }

  static std::string Cell(TDataCursor& Cursor, const TFieldDefinition& Field, std::uint8_t* Record) {
    bool blank = false;
    std::vector<std::uint8_t> value(Field.DataSize + 1u, 0);
    if (Field.DataType == kDataTypeBlob) {
      Cursor.GetField(static_cast<std::uint16_t>(Field.FieldNum), Record, nullptr, blank);
      return blank ? "\\N" : "<blob>";
    }
    Cursor.GetField(static_cast<std::uint16_t>(Field.FieldNum), Record, value.data(), blank);
    if (blank) return "\\N";
    auto as = [&](auto V) {
      std::memcpy(&V, value.data(), sizeof V);
      return V;
    };
    switch (Field.DataType) {
      case kDataTypeString: return reinterpret_cast<const char*>(value.data());
      case kDataTypeSmallInt: return std::to_string(as(std::int16_t{}));
      case kDataTypeInteger: return std::to_string(as(std::int32_t{}));
      case kDataTypeLargeInt: return std::to_string(as(std::int64_t{}));
      case kDataTypeBoolean: return as(std::uint16_t{}) != 0 ? "TRUE" : "FALSE";
      case kDataTypeFloat: {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, as(double{}));
        return std::string(buffer, end.ptr);
      }
      default: return "?";
    }
  }

  static std::string Rows(TDataCursor& Cursor) {
    std::string rows;
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    Cursor.SetToBegin();
    while (Cursor.GetNextRecord(record.data()) == 0) {
      bool first = true;
      for (std::int32_t pos = 1; pos <= Cursor.FieldCount(); ++pos) {
        const TFieldDefinition& field = *Cursor.GetFieldDefinitionByPos(pos);
        if (field.Hidden) continue;
        if (!first) rows += '\t';
        first = false;
        rows += Cell(Cursor, field, record.data());
      }
      rows += '\n';
    }
    return rows;
  }

  // The engine code of what Action raises, 0 when it raises nothing.
  template <class TAction>
  static std::uint16_t CodeOf(TAction&& Action, std::string* Message = nullptr) {
    try {
      Action();
    } catch (const EROVIDAEngineError& e) {
      if (Message != nullptr) *Message = e.what();
      return e.ErrorCode();
    }
    return 0;
  }

};

}  // namespace rovida::testing_support
