// TROVIDATable: the dataset over one stored table: the active index chosen
// by name or by field names, key search (FindKey, FindNearest, GotoKey,
// GotoNearest with the set-key state), ranges over the active index, a
// master-detail link through a data source, record and table locks and
// semaphores; and the table's maintenance: create, alter, indexes, delete,
// empty, rename, copy, optimise, verify, repair, upgrade, import, export,
// streams and the header's properties.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/components/rovida_dataset.h"
#include "engine/client/components/rovida_field_defs.h"
#include "platform/dataset/data_link.h"
#include "platform/dataset/params.h"

namespace rovida {

class TROVIDATable : public TROVIDADBDataSet {
 public:
  explicit TROVIDATable(platform::TComponent* AOwner = nullptr);
  ~TROVIDATable() override;

  std::string EngineVersion() const;

  // --- table and mode ----------------------------------------------------------------------------

  const std::string& TableName() const noexcept { return FTableName; }
  // A name holding a folder sets DatabaseName to the folder.
  void SetTableName(const std::string& Value);
  bool Exclusive() const noexcept { return FExclusive; }
  void SetExclusive(bool Value);
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool StoreDefs() const noexcept { return FStoreDefs; }
  void SetStoreDefs(bool Value) noexcept { FStoreDefs = Value; }
  // The table's own definitions (the framework's stay reachable through
  // the dataset base).
  TROVIDAFieldDefs& FieldDefs() noexcept { return FFieldDefs; }
  TROVIDAIndexDefs& IndexDefs() noexcept { return FIndexDefs; }
  void SetFieldDefs(const TROVIDAFieldDefs& Value) { FFieldDefs.Assign(Value); }
  void SetIndexDefs(const TROVIDAIndexDefs& Value) { FIndexDefs.Assign(Value); }
  bool Exists();
  std::string FullTableName();
  std::int64_t TableSize();

  // --- indexes ------------------------------------------------------------------------------------------

  std::string IndexName() const { return FFieldsIndex ? std::string() : FIndexName; }
  void SetIndexName(const std::string& Value) { SetIndex(Value, false); }
  std::string IndexFieldNames() const { return FFieldsIndex ? FIndexName : std::string(); }
  void SetIndexFieldNames(const std::string& Value) { SetIndex(Value, !Value.empty()); }
  void GetIndexNames(std::vector<std::string>& List);
  int IndexFieldCount() const noexcept { return FIndexFieldCount; }
  platform::TField& IndexFields(int Index) { return GetKeyField(Index); }

  // --- keys and ranges ------------------------------------------------------------------------------------

  void SetKey();
  void EditKey();
  bool GotoKey();
  void GotoNearest();
  bool FindKey(const std::vector<platform::TVariant>& KeyValues);
  void FindNearest(const std::vector<platform::TVariant>& KeyValues);
  int KeyFieldCount();
  void SetKeyFieldCount(int Value);
  void SetRangeStart();
  void SetRangeEnd();
  void EditRangeStart();
  void EditRangeEnd();
  void ApplyRange();
  void CancelRange();
  void SetRange(const std::vector<platform::TVariant>& StartValues, const std::vector<platform::TVariant>& EndValues);
  bool Ranged() const;

  // --- master and detail -----------------------------------------------------------------------------------

  platform::TDataSource* MasterSource() const noexcept { return FMasterLink.DataSource(); }
  // "Circular data links are not allowed" for a source that follows this table.
  void SetMasterSource(platform::TDataSource* Value);
  const std::string& MasterFields() const noexcept { return FMasterLink.FieldNames(); }
  void SetMasterFields(const std::string& Value) { FMasterLink.SetFieldNames(Value); }
  platform::TDataSource* GetDataSource() const override { return FMasterLink.DataSource(); }
  void GetDetailLinkFields(std::vector<platform::TField*>& MasterFields, std::vector<platform::TField*>& DetailFields);
  // Puts this table on the record current in another component of the
  // same table.
  void GotoCurrent(TROVIDATable& Table);

  // --- locks -----------------------------------------------------------------------------------------------------

  void LockTable();
  void UnlockTable();
  bool RecordIsLocked();
  bool TableIsLocked();
  bool LockSemaphore(std::int32_t Semaphore);
  bool UnlockSemaphore(std::int32_t Semaphore);

  // --- maintenance ------------------------------------------------------------------------------------------------

  void CreateTable(std::int32_t NewLocaleID = 0, std::uint16_t NewUserMajorVersion = 1,
                   std::uint16_t NewUserMinorVersion = 0, bool NewEncrypted = false,
                   const std::string& NewPassword = {}, const std::string& NewDescription = {},
                   std::int32_t NewIndexPageSize = 4096, std::int32_t NewBlobBlockSize = 512,
                   std::int32_t NewLastAutoIncValue = -1, const std::string& NewTextIndexFields = {},
                   const std::vector<std::string>* NewTextIndexStopWords = nullptr,
                   const std::string& NewTextIndexSpaceChars = {}, const std::string& NewTextIndexIncludeChars = {});
  void AlterTable(std::int32_t NewLocaleID = 0, std::uint16_t NewUserMajorVersion = 1,
                  std::uint16_t NewUserMinorVersion = 0, bool NewEncrypted = false,
                  const std::string& NewPassword = {}, const std::string& NewDescription = {},
                  std::int32_t NewIndexPageSize = 4096, std::int32_t NewBlobBlockSize = 512,
                  std::int32_t NewLastAutoIncValue = -1, const std::string& NewTextIndexFields = {},
                  const std::vector<std::string>* NewTextIndexStopWords = nullptr,
                  const std::string& NewTextIndexSpaceChars = {}, const std::string& NewTextIndexIncludeChars = {},
                  bool SuppressBackups = false);
  void AddIndex(const std::string& Name, const std::string& Fields, platform::TIndexOptions Options,
                const std::string& DescFields = {}, TIndexCompression Compression = TIndexCompression::icNone,
                bool NoKeyStatistics = false);
  void DeleteIndex(const std::string& Name);
  void DeleteAllIndexes();
  void DeleteTable();
  void EmptyTable();
  void RenameTable(const std::string& NewTableName);
  void CopyTable(const std::string& NewDatabaseName, const std::string& NewTableName);
  void OptimizeTable(const std::string& OptimizeIndexName = {}, bool SuppressBackups = false);
  bool VerifyTable();
  bool RepairTable(bool ForceIndexRebuild = false);
  void UpgradeTable();
  void ImportTable(const std::string& FileToImport, char Delimiter, bool ReadHeaders = true,
                   const std::vector<std::string>& FieldsToImport = {}, const std::string& DateFormat = "yyyy-mm-dd",
                   const std::string& TimeFormat = "hh:nn:ss", char DecSeparator = '.') override;
  void ExportTable(const std::string& ExportToFile, char Delimiter, bool WriteHeaders = true,
                   const std::vector<std::string>& FieldsToExport = {}, const std::string& DateFormat = "yyyy-mm-dd",
                   const std::string& TimeFormat = "hh:nn:ss", char DecSeparator = '.') override;
  void LoadFromStream(platform::TStream& SourceStream) override;
  void SaveToStream(platform::TStream& DestStream) override;

  // --- the header's properties -----------------------------------------------------------------------------------

  std::int32_t IndexPageSize();
  std::int32_t BlobBlockSize();
  std::int32_t LastAutoIncValue();
  std::string VersionNum();
  std::uint16_t UserMajorVersion();
  std::uint16_t UserMinorVersion();
  std::int32_t LocaleID();
  bool Encrypted();
  std::string Password();
  std::string Description();
  double LastUpdated();
  std::string TextIndexFields();
  const std::vector<std::string>& TextIndexStopWords();
  std::string TextIndexSpaceChars();
  std::string TextIndexIncludeChars();
  std::int32_t PhysicalRecordCount();

  // Reads the structure into both kinds of field definitions (through a
  // temporary cursor while the table is closed).
  void InitFieldDefs() override;
  void UpdateIndexDefs();
  void DataEvent(platform::TDataEvent Event, std::intptr_t Info) override;
  // --- provider support --------------------------------------------------------------------------------------------

  std::string PSGetTableName() const { return FTableName; }
  void PSSetCommandText(const std::string& CommandText);
  // The table's indexes of the kinds asked for (all for none).
  void PSGetIndexDefs(platform::TIndexDefs& IndexDefs, platform::TIndexOptions IndexTypes);
  // The order the table shows its records in, as an index definition the
  // caller owns; none when no index serves.
  std::unique_ptr<platform::TIndexDef> PSGetDefaultOrder();
  std::string PSGetKeyFields();
  // Parameters limit the table to a range of the active index (named ones
  // set the field of their name, unnamed ones the key field at their
  // position); none cancels the range.
  void PSSetParams(const platform::TParams& Params);

 protected:
  TDataCursor* OpenEngineCursor() override;
  void CloseEngineCursor() override;
  void SetUpNewCursor() override;
  void DoOnNewRecord() override;
  bool GetCanModify() override;
  void SuspendFilters() override;
  void RestoreFilters() override;
  void AddEngineFieldDef(const TDecodedField& Field) override;
  void ResetRange() override;

 private:
  friend class TROVIDAFieldDefs;
  friend class TROVIDAIndexDefs;
  friend class TTableCursorHold;

  void SetIndex(const std::string& Value, bool FieldsIndex);
  std::string EngineIndexName(const std::string& Value, bool FieldsIndex);
  void SetKeyBuffer(int Index, bool Clear);
  void SetKeyFields(int Index, const std::vector<platform::TVariant>& Values);
  bool ApplyMasterRange();
  void MasterChanged();
  void MasterDisabled();
  // A new cursor on the table (not opened).
  TDataCursor& NewCursor(bool ExclusiveUse, bool ReadOnlyUse);
  void CheckMaintenanceInactive();
  void FillFieldDefsFromDataSet();
  void PrimaryIndexFirst();
  void BuildEngineDefinitions(std::vector<TFieldDefinition>& Fields,
                              std::array<TIndexDefinition, kIndexDefinitionSlots>& Indexes, std::uint8_t& IndexCount,
                              const std::string& TextIndexFields);
  TIndexDefinition IndexDefToEngine(const TROVIDAIndexDef& Def);
  std::string IndexFieldsFromEngine(const TIndexDefinition& Definition, bool Descending);
  void IndexDefFromEngine(const TIndexDefinition& Definition, std::uint8_t Position);

  bool FStoreDefs = false;
  bool FAddingTableDef = false;
  bool FClearingTableDef = false;
  TROVIDAFieldDefs FFieldDefs;
  TROVIDAIndexDefs FIndexDefs;
  platform::TMasterDataLink FMasterLink;
  bool FExclusive = false;
  bool FReadOnly = false;
  bool FFieldsIndex = false;
  std::string FTableName;
  std::string FIndexName;
  std::vector<std::string> FTempStopWords;
  bool FSuspendingLink = false;
  platform::TDataSource* FSaveMasterSource = nullptr;
  std::string FSaveMasterFields;
};

}  // namespace rovida
