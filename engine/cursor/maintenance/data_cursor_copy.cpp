// TDataCursor: copying the records a cursor shows into a new table of any
// folder. The copy is built under a temporary name in the target folder
// and replaces a table of the same name only when it is complete.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/text/path_names.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/storage/table_file_swap.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/maintenance/work_cursor.h"

namespace rovida {

namespace {

constexpr std::int32_t kPercentDone = 100;
constexpr const char* kMemoryDatabaseName = "Memory";

std::string TrimBlanks(const std::string& Text) {
  const std::size_t first = Text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = Text.find_last_not_of(' ');
  return Text.substr(first, last - first + 1);
}

// Two names of one folder on disk ("a/b", "a\b\", "a/./b").
bool SameFolder(const std::string& A, const std::string& B) {
  auto canonical = [](std::string Name) {
    std::replace(Name.begin(), Name.end(), '\\', '/');
    std::error_code ignored;
    std::filesystem::path path = std::filesystem::weakly_canonical(Name, ignored);
    std::string text = path.generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  return canonical(A) == canonical(B);
}

// Table names compare without regard to letter case.
bool SameTableName(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) ==
                  std::tolower(static_cast<unsigned char>(Y));
         });
}

// Key field numbers of the source turned into the copy's field numbers;
// false when a key field is not among the copied fields.
bool MapKeyFields(TIndexDefinition& Definition, const std::vector<std::uint16_t>& SourceNumbers) {
  for (std::uint16_t& number : Definition.KeyFields) {
    if (number == 0 || number == kKeyFieldRecordID || number == kKeyFieldRecordHash) continue;
    const auto found = std::find(SourceNumbers.begin(), SourceNumbers.end(), number);
    if (found == SourceNumbers.end()) return false;
    number = static_cast<std::uint16_t>(found - SourceNumbers.begin() + 1);
  }
  return true;
}

// Keeps the cursor's open state and position across the copy.
class TCopyState {
 public:
  explicit TCopyState(TDataCursor& Cursor) : FCursor(Cursor), FWasOpen(Cursor.IsOpen()) {
    if (!FWasOpen) {
      FCursor.OpenCursor();
      return;
    }
    FWasBOF = FCursor.IsBOF();
    FWasEOF = FCursor.IsEOF();
    if (!FWasBOF && !FWasEOF) {
      FBookmark.assign(std::max<std::size_t>(FCursor.BookmarkSize(), 4), 0);
      FCursor.GetBookmark(FBookmark.data());
    }
  }
  ~TCopyState() {
    try {
      if (!FWasOpen) {
        FCursor.CloseCursor();
      } else if (FWasEOF) {
        FCursor.SetToEnd();
      } else if (FWasBOF || !FCursor.SetToBookmark(FBookmark.data(), true)) {
        FCursor.SetToBegin();
      }
    } catch (...) {
      // The copy's own outcome is what the caller hears of.
    }
  }
  TCopyState(const TCopyState&) = delete;
  TCopyState& operator=(const TCopyState&) = delete;

 private:
  TDataCursor& FCursor;
  bool FWasOpen;
  bool FWasBOF = false;
  bool FWasEOF = false;
  std::vector<std::uint8_t> FBookmark;
};

struct TReadUnlock {
  TDataCursor& Cursor;
  ~TReadUnlock() {
    try {
      Cursor.ReadUnlockTable();
    } catch (...) {
    }
  }
};

}  // namespace

void TDataCursor::CopyTable(const std::string& NewDataDirectoryName,
                            const std::string& NewTableName, bool CopyIndexes,
                            bool SendProgress) {
  // SendProgress only asks a server to relay its callbacks.
  CheckTransaction();
  if (IsRemote()) {
    RemoteCursor().CopyTable(FRemoteID, NewDataDirectoryName, NewTableName, CopyIndexes,
                             RemoteEvents(SendProgress, false, false, false));
    TakeRemoteState();
    return;
  }

  // The target folder: this directory, the in-memory database or a path.
  std::unique_ptr<TDataDirectory> opened;
  TDataDirectory* target_directory = &FDataDirectory;
  const std::string folder = StripTrailingPathDelimiters(TrimBlanks(NewDataDirectoryName));
  if (IsInMemoryDirectory(folder)) {
    // The in-memory database's folder is the session's to name (none in a
    // program, the client session's own on a server), as when it opens.
    if (!FDataDirectory.InMemory()) {
      std::string path;
      DataSession().DoGetPath(kMemoryDatabaseName, path);
      opened = std::make_unique<TDataDirectory>(DataSession(), kMemoryDatabaseName, path);
    }
  } else if (!folder.empty() &&
             (FDataDirectory.InMemory() || !SameFolder(folder, FDataDirectory.Directory()))) {
    opened = std::make_unique<TDataDirectory>(DataSession(), folder, folder);
  }
  if (opened) target_directory = opened.get();
  TDataDirectory& target_folder = *target_directory;
  target_folder.CheckNotReadOnly(NewTableName);
  const std::string target_key = target_folder.TableKey(NewTableName, false);
  // A table in use cannot be replaced, nor can this cursor's own table
  // (open or not) be copied onto itself.
  const bool itself = &target_folder == &FDataDirectory && SameTableName(target_key, FTableName);
  if (itself || target_folder.DataTableExists(target_key, true, false)) {
    ErrorContext context;
    context.database = target_folder.ProperDataDirectoryName();
    context.table = target_key;
    RaiseError(ROVIDA_OSEACCES, context);
  }

  std::int32_t last_percent = 0;
  std::string work_base;
  try {
    TCopyState state(*this);
    ReadLockTable();
    TReadUnlock unlock{*this};

    // Visible fields in order; calculated ones become stored ones.
    std::vector<TFieldDefinition> fields;
    std::vector<std::uint16_t> source_fields;   // logical positions
    std::vector<std::uint16_t> source_numbers;  // their field numbers
    for (std::uint16_t pos = 1; pos <= FFieldCount; ++pos) {
      TFieldDefinition definition = *GetFieldDefinitionByPos(pos);
      if (definition.Hidden) continue;
      source_numbers.push_back(static_cast<std::uint16_t>(definition.FieldNum));
      definition.ExpressionField = false;
      definition.ExpressionTokens = 0;
      // The copy's header wants each field numbered by its position.
      definition.FieldNum = static_cast<std::int16_t>(fields.size() + 1);
      fields.push_back(std::move(definition));
      source_fields.push_back(pos);
    }

    TDataTable& table = OpenTable();
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    std::uint8_t index_count = 0;
    if (CopyIndexes) {
      for (std::int32_t pos = 0; pos <= table.IndexCount(); ++pos) {
        TIndexDefinition definition = *table.GetIndexDefinition(pos);
        if (!MapKeyFields(definition, source_numbers)) continue;
        if (pos == 0)
          indexes[0] = definition;
        else
          indexes[++index_count] = definition;
      }
      TIndexDefinition text = *table.GetIndexDefinition(kTextIndexPos);
      if (MapKeyFields(text, source_numbers)) indexes[kTextIndexPos] = text;
    }

    work_base = target_folder.TableKey(target_folder.GetTempDataTableName(), false);
    TWorkCursor target(&CreateCopyCursor(target_folder, work_base,
                                         static_cast<std::uint16_t>(fields.size()), fields,
                                         index_count, indexes));
    std::vector<std::uint8_t> source(FRecordSize);
    std::vector<std::uint8_t> record(target->RecordSize());
    const std::int32_t total = RecordCount();
    std::int32_t visited = 0;
    SetToBegin();
    while (GetNextRecord(source.data()) == 0) {
      ++visited;
      if (GetRecordStatus(source.data()) != kRecordFree) {
        CalculateExpressionFields(source.data());
        // Stored calculated values and left-out fields change the bytes
        // the hash covers: the copy's hash is its own.
        AppendRecordCopy(*target, source.data(), record.data(), source_fields, true);
      }
      ReportCopyProgress(visited, total, last_percent);
    }
    if (last_percent != kPercentDone) DoProgress(kPercentDone);
    target->SetLastAutoIncID(table.GetLastAutoIncID());
    target->SetLastRecordID(table.GetLastRecordID());
    target->CloseCursor();
    target.reset();
    ReplaceTableFiles(target_folder.InMemory(),
                      TTableFileNames::Table(target_folder.Path() + target_key),
                      TTableFileNames::Table(target_folder.Path() + work_base), nullptr);
  } catch (...) {
    if (!work_base.empty())
      DeleteTableFiles(target_folder.InMemory(),
                       TTableFileNames::Table(target_folder.Path() + work_base));
    throw;
  }
}

}  // namespace rovida
