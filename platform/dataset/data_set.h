// TDataSet: rows of a data source seen one record at a time, through field
// objects, with the states, events and record-buffer protocol every
// dataset shares. A dataset class supplies the protocol's virtual
// operations (get a record, first, last, go to a bookmark, post, delete,
// field data ...); the framework keeps a window of record buffers over the
// current position, runs the state changes and fires the events in their
// order:
//   Open     BeforeOpen, AfterOpen, AfterScroll (unless empty)
//   Close    BeforeClose, AfterClose
//   scroll   BeforeScroll, AfterScroll (the latter only when it moved)
//   Edit     BeforeEdit, AfterEdit
//   Insert   BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   Post     BeforePost, AfterPost
//   Cancel   BeforeCancel, AfterCancel
//   Delete   BeforeDelete, BeforeScroll, AfterDelete, AfterScroll
//   Refresh  BeforeRefresh, AfterRefresh
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dataset/component.h"
#include "platform/dataset/field.h"
#include "platform/dataset/field_defs.h"
#include "platform/dataset/field_types.h"
#include "platform/dataset/variant.h"

namespace platform {

class TDataSource;
class TStream;

using TRecordBuffer = std::uint8_t*;
// A saved position; empty for none.
using TBookmark = std::vector<std::uint8_t>;

class TDataSet : public TComponent {
 public:
  using TDataSetNotifyEvent = std::function<void(TDataSet& DataSet)>;
  using TFilterRecordEvent = std::function<void(TDataSet& DataSet, bool& Accept)>;

  explicit TDataSet(TComponent* AOwner = nullptr);
  ~TDataSet() override;

  // --- state ----------------------------------------------------------------------

  TDataSetState State() const noexcept { return FState; }
  bool Active() const noexcept { return FState != TDataSetState::dsInactive && FState != TDataSetState::dsOpening; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  bool Bof() const noexcept { return FBOF; }
  bool Eof() const noexcept { return FEOF; }
  bool IsEmpty() const noexcept { return FActiveRecord >= FRecordCount; }
  bool Modified() const noexcept { return FModified; }
  bool CanModify() { return GetCanModify(); }
  bool DefaultFields() const noexcept { return FDefaultFields; }

  // --- navigation ---------------------------------------------------------------

  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // The number of records moved (negative backwards).
  int MoveBy(int Distance);
  virtual int RecordCount();
  virtual int RecNo();
  virtual void SetRecNo(int Value);
  virtual bool IsSequenced();

  // --- editing --------------------------------------------------------------------

  void Edit();
  void Insert();
  void Append();
  virtual void Post();
  virtual void Cancel();
  void Delete();
  void Refresh();
  // Appends or inserts a record with the values given field by field
  // (an unassigned value leaves the field as the new record has it).
  void AppendRecord(const std::vector<TVariant>& Values);
  void InsertRecord(const std::vector<TVariant>& Values);
  // Posts a pending edit or insert first.
  virtual void CheckBrowseMode();
  // Has the data links write their pending edits into the record.
  void UpdateRecord();

  // --- fields ---------------------------------------------------------------------

  int FieldCount() const noexcept { return static_cast<int>(FFields.size()); }
  TField& Fields(int Index) const;
  TField* FindField(const std::string& FieldName) const;
  // "Field '%s' not found" when absent.
  TField& FieldByName(const std::string& FieldName) const;
  TField* FieldByNumber(int FieldNo) const;
  // The fields named in a ";"-separated list, each raising when absent.
  std::vector<TField*> GetFieldList(const std::string& FieldNames) const;
  TFieldDefs& FieldDefs() noexcept { return FFieldDefs; }
  // Field values by name; several names give an array.
  TVariant FieldValues(const std::string& FieldNames) const;
  // A field the dataset owns, added before it opens (a persistent field).
  template <class T>
  T& CreateField(const std::string& FieldName, TFieldKind Kind = TFieldKind::fkData) {
    auto field = std::make_unique<T>(this);
    T& result = *field;
    field->SetFieldName(FieldName);
    field->SetFieldKind(Kind);
    AddOwnedField(std::move(field));
    return result;
  }
  // Takes a field object the dataset then owns.
  TField& AddOwnedField(std::unique_ptr<TField> Field);
  // Reads the field definitions (opening and closing the cursor when the
  // dataset is closed).
  virtual void InitFieldDefs();

  // --- bookmarks --------------------------------------------------------------------

  TBookmark GetBookmark();
  void GotoBookmark(const TBookmark& Bookmark);
  virtual int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2);
  virtual bool BookmarkValid(const TBookmark& Bookmark);

  // --- searching and filtering --------------------------------------------------------

  virtual bool Locate(const std::string& KeyFields, const TVariant& KeyValues, TLocateOptions Options);
  virtual TVariant Lookup(const std::string& KeyFields, const TVariant& KeyValues,
                          const std::string& ResultFields);
  bool FindFirst() { return FindRecord(true, true); }
  bool FindLast() { return FindRecord(true, false); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindPrior() { return FindRecord(false, false); }
  bool Found() const noexcept { return FFound; }

  const std::string& Filter() const noexcept { return FFilterText; }
  virtual void SetFilterText(const std::string& Value);
  bool Filtered() const noexcept { return FFiltered; }
  virtual void SetFiltered(bool Value);
  TFilterOptions FilterOptions() const noexcept { return FFilterOptions; }
  virtual void SetFilterOptions(TFilterOptions Value);
  const TFilterRecordEvent& OnFilterRecord() const noexcept { return FOnFilterRecord; }
  virtual void SetOnFilterRecord(TFilterRecordEvent Value);

  // --- BLOBs ----------------------------------------------------------------------------

  // A stream over a BLOB field of the current record; the base raises.
  virtual std::unique_ptr<TStream> CreateBlobStream(TField& Field, TBlobStreamMode Mode);
  // Bytes of a BLOB field of the current record.
  virtual std::int32_t GetBlobFieldData(int FieldNo, std::vector<std::uint8_t>& Buffer);

  // --- data links --------------------------------------------------------------------

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const noexcept { return FDisableCount != 0; }
  // The record buffers the framework keeps (at least 1).
  int BufferCount() const noexcept { return FBufferCount; }
  int BlockReadSize() const noexcept { return FBlockReadSize; }
  virtual void SetBlockReadSize(int Value);
  // The source this dataset takes values from (a master), if any.
  virtual TDataSource* GetDataSource() const { return nullptr; }
  // Whether DataSource's dataset is this one or links to it through its
  // own sources.
  bool IsLinkedTo(TDataSource* DataSource) const;
  // Announces an event to the data sources of the dataset.
  virtual void DataEvent(TDataEvent Event, std::intptr_t Info);

  // --- events -----------------------------------------------------------------------------

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnCalcFields, OnNewRecord;

  // --- what fields ask -------------------------------------------------------------------

  // The native value of Field in the buffer the state selects.
  virtual bool GetFieldData(TField& Field, void* Buffer) = 0;
  virtual void SetFieldData(TField& Field, const void* Buffer) = 0;
  // Whether Field is a key field of the active index.
  virtual bool GetIsIndexField(const TField& Field);
  // The value of Field in a temporary state (old, new or current value).
  TVariant GetStateFieldValue(TDataSetState State, const TField& Field);
  virtual void SetStateFieldValue(TDataSetState State, TField& Field, const TVariant& Value);
  // The field is among this dataset's fields; called by TField::SetDataSet.
  void AttachField(TField& Field);
  void DetachField(TField& Field) noexcept;
  // Bytes of the calculated area after the record.
  int CalcFieldsSize() const noexcept { return FCalcFieldsSize; }
  // The buffer calculated fields are being computed for.
  TRecordBuffer CalcBuffer() const noexcept { return FCalcBuffer; }

 protected:
  // --- the record-buffer protocol ----------------------------------------------------------

  virtual TRecordBuffer AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(TRecordBuffer& Buffer) = 0;
  virtual TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) = 0;
  virtual int GetRecordSize() = 0;
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual bool IsCursorOpen() = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual void InternalInitRecord(TRecordBuffer Buffer) = 0;
  virtual void InternalAddRecord(TRecordBuffer Buffer, bool Append) = 0;
  virtual void InternalDelete() = 0;
  virtual void InternalPost();
  virtual void InternalCancel() {}
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalRefresh() {}
  virtual void InternalGotoBookmark(const std::uint8_t* Bookmark) = 0;
  virtual void InternalSetToRecord(TRecordBuffer Buffer) = 0;
  virtual void InternalHandleException();
  virtual void GetBookmarkData(TRecordBuffer Buffer, std::uint8_t* Data) = 0;
  virtual void SetBookmarkData(TRecordBuffer Buffer, const std::uint8_t* Data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) = 0;
  virtual void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) = 0;
  virtual bool GetCanModify() { return true; }
  virtual void ClearCalcFields(TRecordBuffer /*Buffer*/) {}
  virtual void InitRecord(TRecordBuffer Buffer);
  virtual bool FindRecord(bool Restart, bool GoForward);

  // Steps a dataset class may extend.
  virtual void OpenCursor(bool InfoQuery);
  virtual void CloseCursor();
  virtual void DoBeforeOpen() { Fire(BeforeOpen); }
  virtual void DoAfterOpen() { Fire(AfterOpen); }
  virtual void DoBeforeClose() { Fire(BeforeClose); }
  virtual void DoAfterClose() { Fire(AfterClose); }
  virtual void DoBeforeInsert() { Fire(BeforeInsert); }
  virtual void DoAfterInsert() { Fire(AfterInsert); }
  virtual void DoBeforeEdit() { Fire(BeforeEdit); }
  virtual void DoAfterEdit() { Fire(AfterEdit); }
  virtual void DoBeforePost() { Fire(BeforePost); }
  virtual void DoAfterPost() { Fire(AfterPost); }
  virtual void DoBeforeCancel() { Fire(BeforeCancel); }
  virtual void DoAfterCancel() { Fire(AfterCancel); }
  virtual void DoBeforeDelete() { Fire(BeforeDelete); }
  virtual void DoAfterDelete() { Fire(AfterDelete); }
  virtual void DoBeforeScroll() { Fire(BeforeScroll); }
  virtual void DoAfterScroll() { Fire(AfterScroll); }
  virtual void DoBeforeRefresh() { Fire(BeforeRefresh); }
  virtual void DoAfterRefresh() { Fire(AfterRefresh); }
  virtual void DoOnCalcFields() { Fire(OnCalcFields); }
  virtual void DoOnNewRecord() { Fire(OnNewRecord); }
  virtual void CreateFields();
  virtual void DestroyFields();
  // Binding numbers the data fields after their definitions and places
  // the calculated ones; unbinding forgets both.
  virtual void BindFields(bool Binding);
  virtual void SetBufListSize(int Value);
  virtual int GetNextRecords();
  virtual int GetPriorRecords();
  virtual bool GetNextRecord();
  virtual bool GetPriorRecord();

  // --- helpers for dataset classes ------------------------------------------------------------

  void SetState(TDataSetState Value);
  TDataSetState SetTempState(TDataSetState Value);
  void RestoreState(TDataSetState Value);
  void CheckActive() const;
  void CheckInactive() const;
  void CheckCanModify();
  void CheckRequiredFields();
  void SetModified(bool Value) noexcept { FModified = Value; }
  void SetFound(bool Value) noexcept { FFound = Value; }
  void SetBookmarkSize(int Value) noexcept { FBookmarkSize = Value; }
  int BookmarkSize() const noexcept { return FBookmarkSize; }
  TRecordBuffer ActiveBuffer() const;
  // The spare buffer after the records of the window.
  TRecordBuffer TempBuffer() const;
  TRecordBuffer BufferAt(int Index) const { return FBuffers[static_cast<std::size_t>(Index)]; }
  int ActiveRecord() const noexcept { return FActiveRecord; }
  int WindowRecordCount() const noexcept { return FRecordCount; }
  void ClearBuffers();
  void CursorPosChanged() noexcept { FCurrentRecord = -1; }
  void UpdateCursorPos();
  // Reads the window around the cursor's record again; with Exact the
  // record must still be there ("Record not found"), with Center it is put
  // in the middle of the window.
  void Resync(bool Exact, bool Center);
  void CalculateFields(TRecordBuffer Buffer);
  void SetCalcBuffer(TRecordBuffer Buffer) noexcept { FCalcBuffer = Buffer; }
  void GetCalcFields(TRecordBuffer Buffer);
  void FreeFieldBuffers();
  bool InternalOpenComplete() const noexcept { return FInternalOpenComplete; }
  void SetDefaultFields(bool Value) noexcept { FDefaultFields = Value; }
  void SetFilteredValue(bool Value) noexcept { FFiltered = Value; }
  void SetFilterTextValue(const std::string& Value) { FFilterText = Value; }
  void SetFilterOptionsValue(TFilterOptions Value) noexcept { FFilterOptions = Value; }
  void SetOnFilterRecordValue(TFilterRecordEvent Value) { FOnFilterRecord = std::move(Value); }
  void Fire(const TDataSetNotifyEvent& Event) {
    if (Event) Event(*this);
  }

 private:
  friend class TDataSource;
  friend class TDataLink;
  void AddDataSource(TDataSource* DataSource);
  void RemoveDataSource(TDataSource* DataSource) noexcept;
  void ActivateBuffers() noexcept;
  void MoveBuffer(int CurIndex, int NewIndex);
  void SetCurrentRecord(int Index);
  void BeginInsertAppend();
  void EndInsertAppend();
  void FillRecord(const std::vector<TVariant>& Values);
  void CalculateLookupField(TField& Field);
  void DoInternalOpen();
  void UpdateBufferCount();

  TDataSetState FState = TDataSetState::dsInactive;
  TDataSetState FDisableState = TDataSetState::dsInactive;
  std::vector<TRecordBuffer> FBuffers;
  int FBufferCount = 0;
  int FRecordCount = 0;
  int FActiveRecord = 0;
  int FCurrentRecord = -1;
  bool FBOF = false;
  bool FEOF = false;
  bool FModified = false;
  bool FFound = false;
  bool FDefaultFields = false;
  bool FInternalOpenComplete = false;
  int FBookmarkSize = 0;
  int FCalcFieldsSize = 0;
  TRecordBuffer FCalcBuffer = nullptr;
  int FBlockReadSize = 0;
  int FDisableCount = 0;
  bool FPendingChange = false;
  std::vector<std::unique_ptr<TField>> FOwnedFields;
  std::vector<TField*> FFields;
  TFieldDefs FFieldDefs;
  std::vector<TDataSource*> FDataSources;
  std::string FFilterText;
  bool FFiltered = false;
  TFilterOptions FFilterOptions = 0;
  TFilterRecordEvent FOnFilterRecord;
};

}  // namespace platform
