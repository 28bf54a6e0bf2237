// TROVIDADataSet: import, export and streams through a cursor, shared by
// the table (its own or a temporary cursor) and the query (its result).
#include "engine/client/components/rovida_dataset.h"
#include "engine/client/params/client_text.h"

namespace rovida {

namespace {

std::vector<const TFieldDefinition*> TransferFields(TDataCursor& Cursor, const std::vector<std::string>& Names) {
  std::vector<const TFieldDefinition*> definitions;
  if (Names.empty()) {
    for (int pos = 1; pos <= Cursor.FieldCount(); ++pos) {
      const TFieldDefinition* definition = Cursor.GetFieldDefinitionByPos(pos);
      if (definition != nullptr && !definition->Hidden) definitions.push_back(definition);
    }
    return definitions;
  }
  for (const std::string& name : Names) {
    const std::string engine_name = ToEngineText(name);
    definitions.push_back(Cursor.FieldExists(engine_name) ? Cursor.GetFieldDefinitionByName(engine_name) : nullptr);
  }
  return definitions;
}

}  // namespace

void TROVIDADataSet::DoImport(TDataCursor& Cursor, const std::string& FileToImport, char Delimiter, bool ReadHeaders,
                              const std::vector<std::string>& FieldsToImport, const std::string& DateFormat,
                              const std::string& TimeFormat, char DecSeparator) {
  std::vector<const TFieldDefinition*> definitions;
  if (!ReadHeaders) definitions = TransferFields(Cursor, FieldsToImport);
  TRelayScope relay(*this, Cursor, &OnImportProgress);
  Cursor.ImportTable(ToEngineLongText(FileToImport), Delimiter, static_cast<std::uint16_t>(definitions.size()),
                     definitions, ToEngineText(DateFormat), ToEngineText(TimeFormat), DecSeparator, ReadHeaders,
                     relay.SendProgress());
}

void TROVIDADataSet::DoExport(TDataCursor& Cursor, const std::string& ExportToFile, char Delimiter, bool WriteHeaders,
                              const std::vector<std::string>& FieldsToExport, const std::string& DateFormat,
                              const std::string& TimeFormat, char DecSeparator) {
  std::vector<const TFieldDefinition*> definitions = TransferFields(Cursor, FieldsToExport);
  std::erase(definitions, nullptr);
  TRelayScope relay(*this, Cursor, &OnExportProgress);
  Cursor.ExportTable(ToEngineLongText(ExportToFile), Delimiter, static_cast<std::uint16_t>(definitions.size()),
                     definitions, ToEngineText(DateFormat), ToEngineText(TimeFormat), DecSeparator, WriteHeaders,
                     relay.SendProgress());
}

void TROVIDADataSet::DoLoadFromStream(TDataCursor& Cursor, platform::TStream& SourceStream) {
  const std::vector<std::uint8_t> bytes = SourceStream.ReadAll();
  TRelayScope relay(*this, Cursor, &OnLoadFromStreamProgress);
  Cursor.LoadFromStream(bytes, TDataCursor::kStreamModeCopy, relay.SendProgress(), false);
}

void TROVIDADataSet::DoSaveToStream(TDataCursor& Cursor, platform::TStream& DestStream) {
  std::vector<std::uint8_t> bytes;
  {
    TRelayScope relay(*this, Cursor, &OnSaveToStreamProgress);
    Cursor.SaveToStream(bytes, TDataCursor::kStreamModeCopy, relay.SendProgress());
  }
  DestStream.SetSize(0);
  DestStream.SetPosition(0);
  DestStream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// The dataset's own operations work on its open cursor (the query's result).

void TROVIDADataSet::ImportTable(const std::string& FileToImport, char Delimiter, bool ReadHeaders,
                                 const std::vector<std::string>& FieldsToImport, const std::string& DateFormat,
                                 const std::string& TimeFormat, char DecSeparator) {
  CheckActive();
  CheckBrowseMode();
  DoImport(*FHandle, FileToImport, Delimiter, ReadHeaders, FieldsToImport, DateFormat, TimeFormat, DecSeparator);
  RereadPosition();
  Resync(false, false);
}

void TROVIDADataSet::ExportTable(const std::string& ExportToFile, char Delimiter, bool WriteHeaders,
                                 const std::vector<std::string>& FieldsToExport, const std::string& DateFormat,
                                 const std::string& TimeFormat, char DecSeparator) {
  CheckActive();
  CheckBrowseMode();
  DoExport(*FHandle, ExportToFile, Delimiter, WriteHeaders, FieldsToExport, DateFormat, TimeFormat, DecSeparator);
  RereadPosition();
}

void TROVIDADataSet::LoadFromStream(platform::TStream& SourceStream) {
  CheckActive();
  CheckBrowseMode();
  DoLoadFromStream(*FHandle, SourceStream);
  RereadPosition();
  Resync(false, false);
}

void TROVIDADataSet::SaveToStream(platform::TStream& DestStream) {
  CheckActive();
  CheckBrowseMode();
  DoSaveToStream(*FHandle, DestStream);
  RereadPosition();
}

}  // namespace rovida
