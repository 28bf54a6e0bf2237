// TROVIDARecord: field access to one record the engine hands to the
// program: the record a trigger or write-error handler is about, or a
// cached change that could not be applied. Behind it is a dataset with
// exactly that one record, whose field values go straight into the
// engine's record buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/components/rovida_dataset.h"

namespace rovida {

// Dataset over exactly one borrowed record. Since its window holds the engine's own buffer,
// storage, bookmark and posting overrides have little or nothing to do. Nothing can be read until
// Attach has supplied a cursor and a buffer.
class TROVIDARecordDataSet : public TROVIDABaseDataSet {
 public:
  TROVIDARecordDataSet();
  ~TROVIDARecordDataSet() override;

  // The cursor, the record and its previous image (same layout).
  void Attach(TDataCursor& Cursor, std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
              std::uint8_t* OldRecordBuffer, bool PhysicalFields);
  int RecordCount() override { return 1; }
  // The number passed to Attach, not a position within this dataset.
  int RecNo() override { return static_cast<int>(FRecordNumber); }
  // Read out of the record buffer itself; 0 when no buffer is attached.
  std::int32_t RecordID();
  // MD5 digest of the record as hex text, or an empty string when no buffer is attached.
  std::string RecordHash();
  // Depends on the layout chosen in Attach; 0 before the first Attach.
  std::uint16_t RecordSize() const;

  bool GetFieldData(platform::TField& Field, void* Buffer) override;
  void SetFieldData(platform::TField& Field, const void* Buffer) override;
  bool GetIsIndexField(const platform::TField& Field) override;
  void SetStateFieldValue(platform::TDataSetState State, platform::TField& Field,
                          const platform::TVariant& Value) override;
  std::unique_ptr<platform::TStream> CreateBlobStream(platform::TField& Field, platform::TBlobStreamMode Mode) override;
  std::int32_t GetBlobFieldData(int FieldNo, std::vector<std::uint8_t>& Buffer) override;
  void CloseBlob(platform::TField& Field);
  bool UsesPhysicalFields() const override { return FPhysicalFields; }

 protected:
  virtual void ClearFieldDefs();
  bool GetActiveRecordBuffer(platform::TRecordBuffer& Buffer) override;
  // Allocates nothing: the engine's buffer is handed out as the window's buffer. FreeRecordBuffer
  // therefore only clears the pointer; releasing the memory there would free what the engine owns.
  platform::TRecordBuffer AllocRecordBuffer() override { return FRecordBuffer; }
  void FreeRecordBuffer(platform::TRecordBuffer& Buffer) override { Buffer = nullptr; }
  platform::TGetResult GetRecord(platform::TRecordBuffer Buffer, platform::TGetMode GetMode, bool DoCheck) override;
  int GetRecordSize() override { return RecordSize(); }
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  // Stays true after a close, because InternalClose does not reset FHandle.
  bool IsCursorOpen() override { return FHandle != nullptr; }
  void InternalFirst() override {}
  void InternalLast() override {}
  void InternalInitRecord(platform::TRecordBuffer) override {}
  void InternalAddRecord(platform::TRecordBuffer, bool) override {}
  void InternalDelete() override {}
  // Empty because SetFieldData has already written each value into the engine's buffer.
  void InternalPost() override {}
  void InternalGotoBookmark(const std::uint8_t*) override {}
  void InternalSetToRecord(platform::TRecordBuffer) override {}
  void GetBookmarkData(platform::TRecordBuffer, std::uint8_t*) override {}
  void SetBookmarkData(platform::TRecordBuffer, const std::uint8_t*) override {}
  platform::TBookmarkFlag GetBookmarkFlag(platform::TRecordBuffer) override { return platform::TBookmarkFlag::bfCurrent; }
  void SetBookmarkFlag(platform::TRecordBuffer, platform::TBookmarkFlag) override {}
  bool GetCanModify() override { return true; }

 private:
  void GetIndexInfo();

  // Selects the physical field calls and record size of the cursor. Changing it needs a reopen,
  // which Attach performs.
  bool FPhysicalFields = false;
  // Place relative to the single record: 0 before it, 1 on it, higher after it. Opening and
  // reattaching set it to 0.
  int FPosition = 0;
  // Engine field numbers of the index key in key order; only the first FIndexFieldCount entries
  // count.
  std::array<std::uint16_t, kMaxKeyFields> FIndexFieldMap{};
  bool FCaseInsIndex = false;
  int FKeySize = 0;
  std::uint32_t FRecordNumber = 0;
  // Borrowed from the caller of Attach and never freed here.
  std::uint8_t* FRecordBuffer = nullptr;
  // Points to the same memory as FRecordBuffer when Attach received no previous image.
  std::uint8_t* FOldRecordBuffer = nullptr;
  int FIndexFieldCount = 0;
};

// The object handed to callbacks. It owns the dataset and exposes its fields without the
// navigation methods, though DataSet gives access to the whole dataset.
class TROVIDARecord : public TCallbackRecordObject {
 public:
  TROVIDARecord();
  ~TROVIDARecord() override;

  int FieldCount() const { return FRecordDataSet->FieldCount(); }
  // Default fields are destroyed when the dataset closes, so a reference kept across an Attach
  // with another cursor or layout may dangle. The same holds for FieldByName and FindField.
  platform::TField& Fields(int Index) const { return FRecordDataSet->Fields(Index); }
  platform::TField& FieldByName(const std::string& FieldName) const { return FRecordDataSet->FieldByName(FieldName); }
  platform::TField* FindField(const std::string& FieldName) const { return FRecordDataSet->FindField(FieldName); }
  void GetFieldNames(std::vector<std::string>& List) const;
  bool Modified() const noexcept { return FRecordDataSet->Modified(); }
  int RecNo() { return FRecordDataSet->RecNo(); }
  std::int32_t RecordID() { return FRecordDataSet->RecordID(); }
  std::string RecordHash() { return FRecordDataSet->RecordHash(); }
  std::uint16_t RecordSize() const { return FRecordDataSet->RecordSize(); }
  std::unique_ptr<platform::TStream> CreateBlobStream(platform::TField& Field, platform::TBlobStreamMode Mode) {
    return FRecordDataSet->CreateBlobStream(Field, Mode);
  }
  // Use the returned size as the length of the data, since Buffer may be longer.
  std::int32_t GetBlobFieldData(int FieldNo, std::vector<std::uint8_t>& Buffer) {
    return FRecordDataSet->GetBlobFieldData(FieldNo, Buffer);
  }
  TROVIDARecordDataSet& DataSet() noexcept { return *FRecordDataSet; }

  // What the engine's callbacks do with it.
  void Attach(TDataCursor& Cursor, std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
              std::uint8_t* OldRecordBuffer, bool PhysicalFields);
  // Needed before fields are assigned, because SetFieldData ignores writes while the dataset is
  // only browsing. Pair it with EndEdit.
  void BeginEdit() { FRecordDataSet->Edit(); }
  void EndEdit();
  // True for dsEdit alone; an insert state does not count, so EndEdit would leave it untouched.
  bool IsEditing() const noexcept { return FRecordDataSet->State() == platform::TDataSetState::dsEdit; }

 private:
  // Created in the constructor and not replaced afterwards, so the forwarding methods use it
  // without a null check.
  std::unique_ptr<TROVIDARecordDataSet> FRecordDataSet;
};

}  // namespace rovida
