// TDataSource connects a dataset to the objects that follow it (data
// links): screens, and detail datasets through a master link. The links
// hear the dataset's data events: records and fields changing, scrolling,
// state changes, requests to post pending edits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dataset/component.h"
#include "platform/dataset/field_types.h"

namespace platform {

class TDataLink;
class TDataSet;
class TField;

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* AOwner = nullptr);
  ~TDataSource() override;

  TDataSet* DataSet() const noexcept { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool Value);
  // The dataset's state as the links see it (inactive when disabled).
  TDataSetState State() const noexcept { return FState; }

  std::function<void(TDataSource& Sender)> OnStateChange;
  std::function<void(TDataSource& Sender, TField* Field)> OnDataChange;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataLink;
  friend class TDataSet;
  void AddDataLink(TDataLink* Link);
  void RemoveDataLink(TDataLink* Link) noexcept;
  void DataEvent(TDataEvent Event, std::intptr_t Info);
  void NotifyDataLinks(TDataEvent Event, std::intptr_t Info);
  void UpdateState();

  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  TDataSetState FState = TDataSetState::dsInactive;
  std::vector<TDataLink*> FDataLinks;
};

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const noexcept { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  // The source has an open dataset.
  bool Active() const noexcept { return FActive; }
  bool Editing() const noexcept { return FEditing; }
  // Records the link wants the dataset to keep in its window.
  int BufferCount() const noexcept { return FBufferCount; }
  void SetBufferCount(int Value);
  // The dataset that depends on the source through this link, if any.
  virtual TDataSet* DetailDataSet() const { return nullptr; }

 protected:
  friend class TDataSource;
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void RecordChanged(TField* /*Field*/) {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*Distance*/) { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}
  void DataEvent(TDataEvent Event, std::intptr_t Info);

 private:
  void UpdateState();
  void SetActive(bool Value);
  void SetEditing(bool Value);

  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
  bool FUpdating = false;
  int FBufferCount = 1;
};

// A link whose detail dataset follows the source's dataset.
class TDetailDataLink : public TDataLink {};

// The link of a detail dataset to its master: it collects the master's
// fields named in FieldNames and tells the detail when they may have
// changed (OnMasterChange) or when the master went away (OnMasterDisable).
class TMasterDataLink : public TDetailDataLink {
 public:
  explicit TMasterDataLink(TDataSet* DataSet) : FDataSet(DataSet) {}
  TDataSet* DetailDataSet() const override { return FDataSet; }
  const std::string& FieldNames() const noexcept { return FFieldNames; }
  void SetFieldNames(const std::string& Value);
  const std::vector<TField*>& Fields() const noexcept { return FFields; }

  std::function<void()> OnMasterChange;
  std::function<void()> OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;

 private:
  TDataSet* FDataSet;
  std::string FFieldNames;
  std::vector<TField*> FFields;
};

}  // namespace platform
