#include "tools/rovida/open_table.h"

#include <stdexcept>

#include "engine/core/runtime/data_engine.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

TOpenTable::TOpenTable(const std::string& Folder, const std::string& Table, bool Exclusive,
                       bool Open) {
  rovida::TDataEngine& engine = rovida::GetDataEngine();
  if (!engine.Initialized()) engine.Initialize("rovida.lck");
  FSession = std::make_unique<rovida::TDataSession>(engine);
  // The harness reports the end of a long operation only.
  FSession->SetProgress(0);
  FDirectory = std::make_unique<rovida::TDataDirectory>(*FSession, "rovida", Folder);
  FCursor = &rovida::TDataCursor::Create(*FDirectory);
  FCursor->SetTableName(Table);
  FCursor->SetExclusive(Exclusive);
  if (Open) FCursor->OpenCursor();
}

TOpenTable::~TOpenTable() {
  try {
    FCursor->Destroy();
  } catch (...) {
    // The directory frees a cursor it still holds.
  }
  FDirectory.reset();
  FSession.reset();
}

std::vector<std::uint8_t> TOpenTable::NewRecord() const {
  return std::vector<std::uint8_t>(FCursor->RecordSize(), 0);
}

bool TOpenTable::FindPrimaryKey(const std::vector<std::string>& Values) {
  FCursor->SetIndexPos(0);
  const rovida::pIndexDefinition primary = FCursor->GetIndexDefinition(0);
  if (primary == nullptr || primary->KeyFieldCount == 0 ||
      primary->KeyFields[0] == rovida::kKeyFieldRecordID)
    throw std::invalid_argument("the table '" + FCursor->TableName() + "' has no primary key");
  if (Values.size() != primary->KeyFieldCount)
    throw std::invalid_argument("the primary key has " + std::to_string(primary->KeyFieldCount) +
                                " fields, " + std::to_string(Values.size()) + " given");
  std::vector<std::uint8_t> record = NewRecord();
  FCursor->ClearRecord(record.data());
  {
    TOpenBlobs none(*FCursor, record.data());
    for (std::size_t i = 0; i < Values.size(); ++i)
      PutFieldText(*FCursor, *FCursor->GetFieldDefinition(primary->KeyFields[i]), record.data(),
                   EscapeField(Values[i]), none);
  }
  rovida::TKeyBuffer key{};
  FCursor->GetKeyValues(record.data(), key.data());
  // On the primary index the bookmark is the key itself; setting it also
  // reads the record found.
  return FCursor->SetToBookmark(key.data(), false);
}

}  // namespace rovida_tool
