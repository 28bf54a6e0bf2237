// The dataset core over one engine cursor (TDataCursor):
//   TROVIDABaseDataSet  the cursor handle, shared with the single-record
//                       dataset of the engine's callbacks;
//   TROVIDADataSet      the framework's record-buffer protocol over the
//                       cursor (records, navigation, editing, bookmarks,
//                       fields, BLOBs), filters, searching, cached
//                       updates and the key buffers the table uses;
//   TROVIDADBDataSet    binding to a database and session by name.
// A record buffer is the cursor's record image, the calculated-field area,
// 8 bytes of record information (record number, bookmark flag) and the
// bookmark.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/params/field_type_map.h"
#include "engine/client/params/rovida_params.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "platform/dataset/data_set.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/params.h"

namespace rovida {

class TROVIDADatabase;
class TROVIDADataSetUpdateObject;
class TROVIDAQuery;
class TROVIDARecord;
class TROVIDASession;

enum class TFilterOptimizeLevel : std::uint8_t { foNone, foPartial, foFull };
enum class TUpdateType : std::uint8_t { utInsert, utUpdate, utDelete };
enum class TDataLossCause : std::uint8_t { dlUnknown, dlKeyViolation, dlValidityCheckFail, dlFieldDeletion, dlFieldConversion };

class TROVIDABaseDataSet : public platform::TDataSet {
 public:
  using platform::TDataSet::TDataSet;
  TDataCursor* Handle() const noexcept { return FHandle; }
  bool ActiveRecordBuffer(platform::TRecordBuffer& Buffer) { return GetActiveRecordBuffer(Buffer); }
  // The cursor's BLOB and field operations take physical field numbers.
  virtual bool UsesPhysicalFields() const { return false; }
  // The dataset's handler of exceptions that must not leave an operation.
  void HandleException() { InternalHandleException(); }

 protected:
  // The buffer field values are read from and written to in the present
  // state; False when there is none.
  virtual bool GetActiveRecordBuffer(platform::TRecordBuffer& Buffer) = 0;
  // Adds a framework field definition for an engine field (none for a
  // type the framework does not know).
  virtual void AddEngineFieldDef(const TDecodedField& Field);
  // The field numbers of the cursor's fields as definitions.
  void AddEngineFieldDefs(bool PhysicalFields);

  TDataCursor* FHandle = nullptr;
};

// One of the table's key buffers: a header and a record image.
struct TDataSetKeyBuffer {
  bool Modified = false;
  bool Exclusive = false;
  std::int32_t FieldCount = 0;
  std::vector<std::uint8_t> Record;
  friend bool operator==(const TDataSetKeyBuffer&, const TDataSetKeyBuffer&) = default;
};

inline constexpr int kKeyBufferCount = 6;
enum TKeyIndex : int { kiLookup = 0, kiRangeStart, kiRangeEnd, kiCurRangeStart, kiCurRangeEnd, kiSave };

class TROVIDADataSet : public TROVIDABaseDataSet, public TStreamableDataSet {
 public:
  using TProgressEvent = std::function<void(platform::TDataSet& Sender, std::uint16_t PercentDone)>;
  using TSteppedProgressEvent =
      std::function<void(platform::TDataSet& Sender, const std::string& Step, std::uint16_t PercentDone)>;
  using TLogEvent = std::function<void(platform::TDataSet& Sender, const std::string& LogMessage)>;
  using TDataLostEvent = std::function<void(platform::TDataSet& Sender, TDataLossCause Cause,
                                            const std::string& ContextInfo, bool& Continue, bool& StopAsking)>;
  using TCachedUpdateErrorEvent =
      std::function<void(platform::TDataSet& Sender, TROVIDARecord& CurrentRecord, const std::exception& E,
                         TUpdateType UpdateType, platform::TUpdateAction& Action)>;

  explicit TROVIDADataSet(platform::TComponent* AOwner = nullptr);
  ~TROVIDADataSet() override;

  // --- counting and positions ------------------------------------------------------------------

  int RecordCount() override;
  // The records the cursor's range and filters let through.
  int FilterRecordCount();
  int RecNo() override;
  void SetRecNo(int Value) override;
  bool IsSequenced() override;
  std::int32_t RecordID();
  std::string RecordHash();
  // Copies the current record into Buffer (RecordSize bytes).
  bool GetCurrentRecord(std::uint8_t* Buffer);
  void FlushBuffers();
  std::int32_t RemoteReadSize() const noexcept { return FRemoteReadSize; }
  void SetRemoteReadSize(std::int32_t Value);
  void SetBlockReadSize(int Value) override;
  bool AutoDisplayLabels() const noexcept { return FAutoDisplayLabels; }
  void SetAutoDisplayLabels(bool Value) noexcept { FAutoDisplayLabels = Value; }
  bool CopyOnAppend() const noexcept { return FCopyOnAppend; }
  void SetCopyOnAppend(bool Value) noexcept { FCopyOnAppend = Value; }
  int KeySize() const noexcept { return FKeySize; }

  // --- bookmarks and BLOBs --------------------------------------------------------------------------

  int CompareBookmarks(const platform::TBookmark& Bookmark1, const platform::TBookmark& Bookmark2) override;
  bool BookmarkValid(const platform::TBookmark& Bookmark) override;
  std::unique_ptr<platform::TStream> CreateBlobStream(platform::TField& Field, platform::TBlobStreamMode Mode) override;
  std::int32_t GetBlobFieldData(int FieldNo, std::vector<std::uint8_t>& Buffer) override;
  void CloseBlob(platform::TField& Field);

  // --- filters and searching -------------------------------------------------------------------------

  void SetFilterText(const std::string& Value) override;
  void SetFiltered(bool Value) override;
  void SetFilterOptions(platform::TFilterOptions Value) override;
  void SetOnFilterRecord(TFilterRecordEvent Value) override;
  TFilterOptimizeLevel FilterOptimizeLevel();
  double FilterExecutionTime() const noexcept { return FFilterExecutionTime; }
  bool Locate(const std::string& KeyFields, const platform::TVariant& KeyValues,
              platform::TLocateOptions Options) override;
  platform::TVariant Lookup(const std::string& KeyFields, const platform::TVariant& KeyValues,
                            const std::string& ResultFields) override;

  // --- cached updates -----------------------------------------------------------------------------------

  bool CachingUpdates() const noexcept { return FCachingUpdates; }
  void BeginCachedUpdates();
  void ApplyCachedUpdates();
  void CancelCachedUpdates();
  TCachedUpdateErrorEvent OnCachedUpdateError;

  // --- provider support ----------------------------------------------------------------------------------

  using TUpdateRecordEvent = std::function<void(platform::TDataSet& DataSet, platform::TUpdateKind UpdateKind,
                                                platform::TUpdateAction& UpdateAction)>;
  // Applies a provider's change itself; the change counts as applied when
  // the handler answers uaApplied.
  TUpdateRecordEvent OnUpdateRecord;
  TROVIDADataSetUpdateObject* UpdateObject() const noexcept { return FUpdateObject; }
  // The object serves this dataset only: one that served another is taken
  // from it, and the one replaced lets go of this dataset.
  void SetUpdateObject(TROVIDADataSetUpdateObject* Value);
  // The update error a provider reports for an error raised while applying
  // a change (an engine error keeps its code).
  platform::EUpdateError PSGetUpdateException(const std::exception& E, const platform::EUpdateError* Prev) const;
  bool PSIsSQLSupported() const noexcept { return true; }
  // Back to the start with what the table now holds.
  void PSReset();
  // Whether the change of Delta's current record was applied here.
  virtual bool PSUpdateRecord(platform::TUpdateKind UpdateKind, platform::TDataSet& Delta);

  // --- maintenance shared with the table and the query -------------------------------------------------

  virtual void ImportTable(const std::string& FileToImport, char Delimiter, bool ReadHeaders = true,
                           const std::vector<std::string>& FieldsToImport = {},
                           const std::string& DateFormat = "yyyy-mm-dd", const std::string& TimeFormat = "hh:nn:ss",
                           char DecSeparator = '.');
  virtual void ExportTable(const std::string& ExportToFile, char Delimiter, bool WriteHeaders = true,
                           const std::vector<std::string>& FieldsToExport = {},
                           const std::string& DateFormat = "yyyy-mm-dd", const std::string& TimeFormat = "hh:nn:ss",
                           char DecSeparator = '.');
  void LoadFromStream(platform::TStream& SourceStream) override;
  void SaveToStream(platform::TStream& DestStream) override;

  TProgressEvent OnIndexProgress, OnCopyProgress, OnOptimizeProgress, OnAlterProgress, OnImportProgress,
      OnExportProgress, OnLoadFromStreamProgress, OnSaveToStreamProgress;
  TSteppedProgressEvent OnVerifyProgress, OnRepairProgress, OnUpgradeProgress;
  TLogEvent OnVerifyLog, OnRepairLog, OnUpgradeLog;
  TDataLostEvent OnDataLost;

  // --- what fields and streams ask ------------------------------------------------------------------------

  bool GetFieldData(platform::TField& Field, void* Buffer) override;
  void SetFieldData(platform::TField& Field, const void* Buffer) override;
  bool GetIsIndexField(const platform::TField& Field) override;
  void SetStateFieldValue(platform::TDataSetState State, platform::TField& Field,
                          const platform::TVariant& Value) override;
  void Post() override;
  void Cancel() override;

  // The cursor's reports during a maintenance operation, passed to the
  // operation's events.
  void RelayProgress(std::uint16_t PercentDone);
  void RelaySteppedProgress(const std::string& Step, std::uint16_t PercentDone);
  void RelayLog(const std::string& Text);
  // The cache-error callback of the table cursor while updates apply.
  bool HandleCacheError(std::uint8_t* RecordBuffer, std::uint8_t* OldRecordBuffer, const std::exception& E,
                        std::uint8_t OperationType, std::uint8_t& Response);
  // The filter callback's question for one candidate record.
  bool FilterRecordBuffer(std::uint8_t* RecordBuffer);
  void RelayDataLost(std::uint8_t Cause, const std::string& ContextInfo, bool& Continue, bool& StopAsking);

 protected:
  // --- the engine cursor ----------------------------------------------------------------------------------

  virtual TDataCursor* OpenEngineCursor() = 0;
  virtual void CloseEngineCursor();
  virtual void ClearFieldDefs();
  virtual void SetUpNewCursor() {}
  virtual void SetDisplayLabels() {}
  virtual void SetFieldOrigins() {}
  virtual void SuspendFilters();
  virtual void ClearFilters();
  virtual void RestoreFilters();
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

  // --- the record-buffer protocol -----------------------------------------------------------------------

  void OpenCursor(bool InfoQuery) override;
  void CloseCursor() override;
  void DoBeforeClose() override;
  void DoBeforeDelete() override;
  void DoOnNewRecord() override;
  bool IsCursorOpen() override { return FHandle != nullptr; }
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  void InternalHandleException() override;
  platform::TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(platform::TRecordBuffer& Buffer) override;
  platform::TGetResult GetRecord(platform::TRecordBuffer Buffer, platform::TGetMode GetMode, bool DoCheck) override;
  int GetRecordSize() override { return FRecordSize; }
  int GetNextRecords() override;
  int GetPriorRecords() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalInitRecord(platform::TRecordBuffer Buffer) override;
  void InitRecord(platform::TRecordBuffer Buffer) override;
  void InternalAddRecord(platform::TRecordBuffer Buffer, bool Append) override;
  void InternalDelete() override;
  void InternalPost() override;
  void InternalCancel() override;
  void InternalEdit() override;
  void InternalRefresh() override;
  void InternalGotoBookmark(const std::uint8_t* Bookmark) override;
  void InternalSetToRecord(platform::TRecordBuffer Buffer) override;
  void GetBookmarkData(platform::TRecordBuffer Buffer, std::uint8_t* Data) override;
  void SetBookmarkData(platform::TRecordBuffer Buffer, const std::uint8_t* Data) override;
  platform::TBookmarkFlag GetBookmarkFlag(platform::TRecordBuffer Buffer) override;
  void SetBookmarkFlag(platform::TRecordBuffer Buffer, platform::TBookmarkFlag Value) override;
  bool GetCanModify() override { return FCanModify; }
  void ClearCalcFields(platform::TRecordBuffer Buffer) override;
  bool FindRecord(bool Restart, bool GoForward) override;
  bool GetActiveRecordBuffer(platform::TRecordBuffer& Buffer) override;

  // --- index information and key buffers (the table uses them) -------------------------------------

  void GetIndexInfo();
  void SwitchToIndex(const std::string& IndexName);
  platform::TField& GetKeyField(int Position);
  void InitKeyBuffer(TDataSetKeyBuffer& Buffer);
  TDataSetKeyBuffer& KeyBuffer(int Index) { return FKeyBuffers[static_cast<std::size_t>(Index)]; }
  TDataSetKeyBuffer* FKeyBuffer = nullptr;
  // Ends an edit of the key buffer: kept (Post) or restored (Cancel).
  virtual void PostKeyBuffer(bool Commit);
  virtual void ResetRange() {}
  // Applies the range of key buffers 1 and 2 to the cursor; False when it
  // is unchanged.
  bool ApplyCursorRange();

  // --- shared helpers --------------------------------------------------------------------------------------

  std::int32_t RecordNumberOf(platform::TRecordBuffer Buffer) const;
  // Records positions at the cursor again after a change of the cursor.
  void RereadPosition();
  // Registers the dataset for the callbacks the flags ask for.
  void SetCursorCallbacks(TDataCursor& Cursor, bool Progress, bool SteppedProgress, bool Log, bool DataLost);
  // For the length of one operation, routes a cursor's reports to the
  // events given: the cursor sends only the kinds whose event is
  // assigned; the routing and the cursor's callbacks end with the scope.
  class TRelayScope {
   public:
    TRelayScope(TROVIDADataSet& DataSet, TDataCursor& Cursor, TProgressEvent* Progress,
                TSteppedProgressEvent* SteppedProgress = nullptr, TLogEvent* Log = nullptr, bool DataLost = false);
    ~TRelayScope();
    TRelayScope(const TRelayScope&) = delete;
    TRelayScope& operator=(const TRelayScope&) = delete;
    bool SendProgress() const noexcept { return FSendProgress; }
    bool SendSteppedProgress() const noexcept { return FSendSteppedProgress; }
    bool SendLog() const noexcept { return FSendLog; }
    bool SendDataLost() const noexcept { return FSendDataLost; }

   private:
    TROVIDADataSet& FDataSet;
    TDataCursor& FCursor;
    bool FSendProgress, FSendSteppedProgress, FSendLog, FSendDataLost;
  };
  // The progress event of the maintenance operation now running.
  TProgressEvent* FActiveProgress = nullptr;
  TSteppedProgressEvent* FActiveSteppedProgress = nullptr;
  TLogEvent* FActiveLog = nullptr;
  // Shared steps of import, export and the streams.
  void DoImport(TDataCursor& Cursor, const std::string& FileToImport, char Delimiter, bool ReadHeaders,
                const std::vector<std::string>& FieldsToImport, const std::string& DateFormat,
                const std::string& TimeFormat, char DecSeparator);
  void DoExport(TDataCursor& Cursor, const std::string& ExportToFile, char Delimiter, bool WriteHeaders,
                const std::vector<std::string>& FieldsToExport, const std::string& DateFormat,
                const std::string& TimeFormat, char DecSeparator);
  void DoLoadFromStream(TDataCursor& Cursor, platform::TStream& SourceStream);
  void DoSaveToStream(TDataCursor& Cursor, platform::TStream& DestStream);

  std::array<std::uint16_t, kMaxKeyFields> FIndexFieldMap{};
  bool FCaseInsIndex = false;
  bool FCanModify = false;
  int FKeySize = 0;
  int FIndexFieldCount = 0;
  std::uint16_t FRecordSize = 0;
  std::int32_t FBookmarkOfs = 0;
  std::int32_t FRecInfoOfs = 0;
  std::int32_t FRecBufSize = 0;
  std::vector<std::uint8_t> FOldRecordBuffer;
  std::array<TDataSetKeyBuffer, kKeyBufferCount> FKeyBuffers;
  std::array<TDataSetKeyBuffer, kKeyBufferCount> FSaveKeyBuffers;
  TDataCursor* FCachedHandle = nullptr;
  bool FCachingUpdates = false;

 private:
  friend struct TDataSetCallbacks;
  void ComputeRecordLayout();
  void AllocateKeyBuffers();
  void FreeKeyBuffers() noexcept;
  bool FindSearchRecord(const std::string& KeyFields, const platform::TVariant& KeyValues,
                        platform::TLocateOptions Options);
  // Filters: building the two cursor filters and switching them.
  TFilter* CreateExprFilter(const std::string& Text, platform::TFilterOptions Options);
  TFilter* CreateFuncFilter();
  void InstallFilter(TFilter*& Slot, TFilter* Handle);
  void ActivateFilters();
  void DeactivateFilters();
  void SetInternalFiltered(bool Value);
  bool FilterRecord(std::uint8_t* RecordBuffer);
  void EndCaching();
  // The filter handles and settings SuspendFilters saved, without
  // touching the cursor.
  void PutBackSavedFilters();
  std::int32_t ClientID() const noexcept { return FClientID; }

  // The number under which the cursor's callbacks find the dataset.
  std::int32_t FClientID = 0;
  std::vector<std::unique_ptr<std::uint8_t[]>> FRecordBuffers;
  bool FInternalFiltered = false;
  TFilter* FExprFilter = nullptr;
  TFilter* FFuncFilter = nullptr;
  std::uint8_t* FFilterBuffer = nullptr;
  double FFilterExecutionTime = 0;
  bool FSaveFiltered = false;
  bool FSaveInternalFiltered = false;
  std::string FSaveFilterText;
  platform::TFilterOptions FSaveFilterOptions = 0;
  TFilter* FSaveExprFilter = nullptr;
  TFilter* FSaveFuncFilter = nullptr;
  double FSaveFilterExecutionTime = 0;
  std::int32_t FRemoteReadSize = 1;
  bool FAutoDisplayLabels = false;
  bool FCopyOnAppend = false;
  TROVIDADataSetUpdateObject* FUpdateObject = nullptr;
};

class TROVIDADBDataSet : public TROVIDADataSet {
 public:
  explicit TROVIDADBDataSet(platform::TComponent* AOwner = nullptr);
  ~TROVIDADBDataSet() override;

  const std::string& DatabaseName() const noexcept { return FDatabaseName; }
  void SetDatabaseName(const std::string& Value);
  const std::string& SessionName() const noexcept { return FSessionName; }
  void SetSessionName(const std::string& Value);
  TROVIDADatabase* Database() const noexcept { return FDatabase; }
  TDataDirectory* DBHandle() const;
  TROVIDASession& DBSession() const;

  // Closes the dataset (its database is closing).
  virtual void CloseForDatabase();
  // Sets or clears flag Flag, opening the database with the first flag and
  // closing it with the last; the flag's previous state.
  virtual bool ChangeDatabaseFlag(int Flag, bool Value);
  bool DatabaseFlag(int Flag) const noexcept { return (FDBFlags & (1u << Flag)) != 0; }

  // Provider support: transactions and statements on the bound database.
  bool PSInTransaction();
  void PSStartTransaction();
  void PSEndTransaction(bool Commit);
  // Runs SQL on the bound database; the rows it changed. With ResultSet, a
  // query holding the statement's result is handed back (the caller owns it).
  std::int32_t PSExecuteStatement(const std::string& SQL, const platform::TParams* Params,
                                  std::unique_ptr<TROVIDAQuery>* ResultSet = nullptr);
  bool PSIsSQLBased() const noexcept { return false; }
  std::string PSGetQuoteChar() const { return "\""; }
  // Without the handler's answer, the update object's statement for the
  // kind of change, with the values of Delta; "Record not found or changed
  // by another user" when it changes no row.
  bool PSUpdateRecord(platform::TUpdateKind UpdateKind, platform::TDataSet& Delta) override;

 protected:
  void OpenCursor(bool InfoQuery) override;
  void CloseCursor() override;
  virtual void Unprepare() {}

 private:
  void CheckSessionBinding();

  std::uint16_t FDBFlags = 0;
  TROVIDADatabase* FDatabase = nullptr;
  std::string FDatabaseName;
  std::string FSessionName;
};

// Database flags of the dataset binding.
inline constexpr int kdbfOpened = 0;
inline constexpr int kdbfPrepared = 1;
inline constexpr int kdbfExecute = 2;
inline constexpr int kdbfTable = 3;
inline constexpr int kdbfFieldList = 4;
inline constexpr int kdbfIndexList = 5;
inline constexpr int kdbfProvider = 6;

// The dataset a cursor callback's client data names, or nullptr.
TROVIDADataSet* DataSetOfClient(std::int32_t ClientData);

}  // namespace rovida
