#include "tools/rovida/remote_keys.h"

#include <cstring>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/cursor/data_cursor.h"
#include "engine/wire/parameter_block.h"
#include "tools/rovida/local_twin.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

namespace {

// A name as a quoted identifier; a name that cannot be quoted is refused
// rather than sent.
std::string Identifier(const std::string& Name) {
  if (Name.find('"') != std::string::npos) throw std::invalid_argument("the name '" + Name + "' cannot be used here");
  return "\"" + Name + "\"";
}

// The parameters of the statement, laid out as a local statement takes
// them: slots one after the other, a BLOB slot holding the length and the
// address of its bytes.
class TKeyParameters {
 public:
  void Add(const rovida::TFieldDefinition& Field, const std::vector<std::uint8_t>& Record,
           const rovida::TRemoteCursor::TBlobValues& Blobs) {
    rovida::TFieldDefinition slot = Field;
    slot.Offset = static_cast<std::uint16_t>(FValues.size());
    const bool blob = Field.DataType == rovida::kDataTypeBlob;
    if (blob) slot.DataSize = rovida::wire::kLocalBlobValueSize;
    FValues.resize(FValues.size() + slot.DataSize + 1u, 0);
    std::uint8_t* at = FValues.data() + slot.Offset;
    if (!blob) {
      std::memcpy(at, Record.data() + Field.Offset, Field.DataSize + 1u);
    } else if (const auto found = Blobs.find(static_cast<std::uint16_t>(Field.FieldNum)); found != Blobs.end()) {
      const std::string& bytes = FBlobs.emplace_back(found->second);
      const auto length = static_cast<std::int32_t>(bytes.size());
      const char* data = bytes.data();
      at[0] = 1;
      std::memcpy(at + 1, &length, sizeof length);
      std::memcpy(at + 1 + sizeof length, &data, sizeof data);
    }
    FDefinitions.push_back(slot);
  }

  std::vector<const rovida::TFieldDefinition*> Definitions() const {
    std::vector<const rovida::TFieldDefinition*> pointers;
    for (const rovida::TFieldDefinition& definition : FDefinitions) pointers.push_back(&definition);
    return pointers;
  }
  const std::uint8_t* Values() const noexcept { return FValues.data(); }

 private:
  std::vector<rovida::TFieldDefinition> FDefinitions;
  std::vector<std::uint8_t> FValues;
  std::list<std::string> FBlobs;  // stable addresses for the BLOB slots
};

const rovida::TFieldDefinition& FieldOf(const rovida::TRemoteTableInfo& Info, std::int32_t Number) {
  for (const rovida::TFieldDefinition& field : Info.Fields)
    if (field.FieldNum == Number) return field;
  throw std::invalid_argument("the table has no field " + std::to_string(Number));
}

// Runs the statement that starts with Text, on the table, with the values
// the twin's record holds for the fields to set and then for the key
// fields; answers the count of records it changed.
std::int32_t RunKeyed(const TRemoteOptions& Remote, const TKeyArgs& Args, const std::string& Text) {
  TRemoteTarget target(Remote);
  rovida::TRemoteCursor cursor(target.Database());
  cursor.Open(Args.Table);
  const rovida::TRemoteTableInfo& info = cursor.Info();
  const rovida::TIndexDefinition* primary = info.Indexes.empty() ? nullptr : &info.Indexes[0];
  if (primary == nullptr || primary->KeyFieldCount == 0 || primary->KeyFields[0] == rovida::kKeyFieldRecordID)
    throw std::invalid_argument("the table '" + cursor.TableName() + "' has no primary key");
  if (Args.Key.size() != primary->KeyFieldCount)
    throw std::invalid_argument("the primary key has " + std::to_string(primary->KeyFieldCount) + " fields, " +
                                std::to_string(Args.Key.size()) + " given");

  // The key and the new values are composed in records of their own: a
  // key field may be one of the fields to set.
  TLocalTwin twin(info, cursor.TableName());
  rovida::TDataCursor& local = twin.Cursor();
  std::vector<std::uint8_t> record(local.RecordSize(), 0);
  std::vector<const rovida::TFieldDefinition*> changed, keys;
  std::vector<std::uint8_t> key_image, set_image;
  rovida::TRemoteCursor::TBlobValues blobs;
  {
    local.InitRecord(record.data());
    TOpenBlobs open(local, record.data());
    for (std::size_t i = 0; i < Args.Key.size(); ++i) {
      const rovida::TFieldDefinition& field = FieldOf(info, primary->KeyFields[i]);
      PutFieldText(local, *local.GetFieldDefinition(static_cast<std::uint16_t>(field.FieldNum)), record.data(),
                   EscapeField(Args.Key[i]), open);
      keys.push_back(&field);
    }
    twin.RemoteRecord(info, record.data(), key_image, blobs);
  }
  {
    local.InitRecord(record.data());
    TOpenBlobs open(local, record.data());
    for (const auto& [name, value] : Args.Sets) {
      const rovida::TFieldDefinition& field = *local.GetFieldDefinitionByName(name);
      PutFieldText(local, field, record.data(), value, open);
      changed.push_back(&FieldOf(info, field.FieldNum));
    }
    twin.RemoteRecord(info, record.data(), set_image, blobs);
  }

  std::string sql = Text + Identifier(cursor.TableName());
  TKeyParameters parameters;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    sql += (i == 0 ? " SET " : ", ") + Identifier(changed[i]->FieldName) + " = ?";
    parameters.Add(*changed[i], set_image, blobs);
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    sql += (i == 0 ? " WHERE " : " AND ") + Identifier(keys[i]->FieldName) + " = ?";
    parameters.Add(*keys[i], key_image, blobs);
  }
  cursor.Close();
  rovida::TRemoteStatement statement(target.Database());
  statement.Prepare(sql);
  std::string plan;
  statement.Execute(false, plan, parameters.Definitions(), parameters.Values());
  return statement.RowsAffected();
}

void CheckFound(std::int32_t Changed, const TKeyArgs& Args) {
  if (Changed == 0) RaiseNoRecord(Args);
}

}  // namespace

void DeleteRemoteByKey(const TRemoteOptions& Remote, const TKeyArgs& Args) {
  CheckFound(RunKeyed(Remote, Args, "DELETE FROM "), Args);
}

void UpdateRemoteByKey(const TRemoteOptions& Remote, const TKeyArgs& Args) {
  CheckFound(RunKeyed(Remote, Args, "UPDATE "), Args);
}

}  // namespace rovida_tool
