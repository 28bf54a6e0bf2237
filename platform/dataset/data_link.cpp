/*
 * Carries a dataset's events through a data source to the links attached to it, and from a master
 * link on to a detail dataset. The source keeps its own copy of the state, which reads as inactive
 * while it is disabled or has no dataset, and the links derive their active and editing flags from
 * that copy. State events therefore pass even through an inactive source, while other events stop
 * there. Attaching is refused where it would make a dataset follow itself.
 */
#include "platform/dataset/data_link.h"

#include <algorithm>

#include "platform/dataset/data_set.h"
#include "platform/dataset/database_error.h"

namespace platform {

// --- TDataSource ---------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  Destroying();
  // The links go on without a source.
  const std::vector<TDataLink*> links = FDataLinks;
  // Works on a copy because SetDataSource removes the link from FDataLinks.
  for (TDataLink* link : links) link->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  // A dataset whose masters lead back to this source would follow itself.
  for (TDataSource* source = Value != nullptr ? Value->GetDataSource() : nullptr; source != nullptr;
       source = source->DataSet() != nullptr ? source->DataSet()->GetDataSource() : nullptr) {
    // The walk climbs from the new dataset to its master's source, then to that one's master, and
    // so on. If dataset A already takes its master from this source, setting A here is refused
    // before anything has changed.
    if (source == this) DatabaseError(std::string(db_text::kCircularDataLink));
    if (source->DataSet() == nullptr) break;
  }
  if (FDataSet != nullptr) {
    FDataSet->RemoveDataSource(this);
    RemoveFreeNotification(FDataSet);
  }
  FDataSet = Value;
  if (FDataSet != nullptr) {
    // Registering may enlarge the dataset's record window, because the links of this source now
    // count.
    FDataSet->AddDataSource(this);
    FreeNotification(FDataSet);
  }
  UpdateState();
}

void TDataSource::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FDataSet) {
    // The pointer is dropped directly; going through SetDataSet would call back into a dataset
    // that is being destroyed.
    FDataSet = nullptr;
    UpdateState();
  }
}

void TDataSource::AddDataLink(TDataLink* Link) {
  FDataLinks.push_back(Link);
  // The new link may want more records than the window holds.
  if (FDataSet != nullptr) FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* Link) noexcept {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
}

void TDataSource::UpdateState() {
  const TDataSetState state = (FEnabled && FDataSet != nullptr) ? FDataSet->State() : TDataSetState::dsInactive;
  // Repeated events without a change of state end here, so links hear transitions.
  if (state == FState) return;
  const bool was_active = FState != TDataSetState::dsInactive;
  // Stored before the notice because the links read State() while handling it.
  FState = state;
  NotifyDataLinks(TDataEvent::deUpdateState, 0);
  if (OnStateChange) OnStateChange(*this);
  (void)was_active;
}

void TDataSource::DataEvent(TDataEvent Event, std::intptr_t Info) {
  // Handled ahead of the inactive check below, since this event is what wakes an inactive source.
  if (Event == TDataEvent::deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == TDataSetState::dsInactive) return;
  NotifyDataLinks(Event, Info);
  if (OnDataChange) {
    if (Event == TDataEvent::deFieldChange)
      OnDataChange(*this, reinterpret_cast<TField*>(Info));
    else if (Event == TDataEvent::deRecordChange || Event == TDataEvent::deDataSetChange ||
             Event == TDataEvent::deDataSetScroll || Event == TDataEvent::deLayoutChange)
      OnDataChange(*this, nullptr);
  }
}

void TDataSource::NotifyDataLinks(TDataEvent Event, std::intptr_t Info) {
  // A handler may detach or destroy other links. The copy keeps the iteration valid, and the
  // search in the live list skips links that have gone meanwhile.
  const std::vector<TDataLink*> links = FDataLinks;
  for (TDataLink* link : links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), link) != FDataLinks.end()) link->DataEvent(Event, Info);
}

// --- TDataLink ---------------------------------------------------------------------------------

TDataLink::~TDataLink() {
  if (FDataSource != nullptr) FDataSource->RemoveDataLink(this);
  FDataSource = nullptr;
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  // Matters for links with a detail dataset: the source's chain of masters must not lead back to
  // that dataset.
  if (Value != nullptr && DetailDataSet() != nullptr && DetailDataSet()->IsLinkedTo(Value))
    DatabaseError(std::string(db_text::kCircularDataLink));
  if (FDataSource != nullptr) FDataSource->RemoveDataLink(this);
  FDataSource = Value;
  if (FDataSource != nullptr) FDataSource->AddDataLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource != nullptr ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetBufferCount(int Value) {
  // A link needs at least one record; smaller requests are ignored.
  if (Value == FBufferCount || Value < 1) return;
  FBufferCount = Value;
  if (DataSet() != nullptr) DataSet()->UpdateBufferCount();
}

void TDataLink::UpdateState() {
  // The active flag is settled before the editing flag, so when a dataset closes during an edit
  // ActiveChanged comes before EditingChanged.
  SetActive(FDataSource != nullptr && FDataSource->State() != TDataSetState::dsInactive);
  SetEditing(FDataSource != nullptr &&
             (FDataSource->State() == TDataSetState::dsEdit || FDataSource->State() == TDataSetState::dsInsert ||
              FDataSource->State() == TDataSetState::dsSetKey));
}

void TDataLink::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
  if (Value == FEditing) return;
  FEditing = Value;
  EditingChanged();
}

void TDataLink::DataEvent(TDataEvent Event, std::intptr_t Info) {
  switch (Event) {
    case TDataEvent::deUpdateState:
      UpdateState();
      break;
    case TDataEvent::deFieldChange:
      // While this link is writing its own value in UpdateData, the resulting field event is held
      // back so that it does not reload what is being written.
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case TDataEvent::deRecordChange:
      if (!FUpdating) RecordChanged(nullptr);
      break;
    case TDataEvent::deDataSetChange:
      DataSetChanged();
      break;
    case TDataEvent::deDataSetScroll:
      DataSetScrolled(static_cast<int>(Info));
      break;
    case TDataEvent::deLayoutChange:
      LayoutChanged();
      break;
    case TDataEvent::deUpdateRecord:
      // A nested request during UpdateData is ignored. The flag is cleared on failure too;
      // otherwise the link would stay deaf to record changes.
      if (!FUpdating) {
        FUpdating = true;
        try {
          UpdateData();
        } catch (...) {
          FUpdating = false;
          throw;
        }
        FUpdating = false;
      }
      break;
    case TDataEvent::deCheckBrowseMode:
      CheckBrowseMode();
      break;
    default:
      break;
  }
}

// --- TMasterDataLink ---------------------------------------------------------------------------------

void TMasterDataLink::SetFieldNames(const std::string& Value) {
  if (Value == FFieldNames) return;
  FFieldNames = Value;
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  // Emptied first, so an inactive link keeps no pointers to the master's fields. GetFieldList
  // raises for an unknown name.
  FFields.clear();
  if (Active()) FFields = DataSet()->GetFieldList(FFieldNames);
  if (FDataSet == nullptr || !FDataSet->Active() || FDataSet->InState(csDestroying)) return;
  // An active master without linked fields is treated like a missing one and leads to
  // OnMasterDisable.
  if (Active() && !FFields.empty()) {
    if (OnMasterChange) OnMasterChange();
  } else if (OnMasterDisable) {
    OnMasterDisable();
  }
}

void TMasterDataLink::CheckBrowseMode() {
  // The master is about to leave its record, so the detail posts or cancels its pending edit
  // first.
  if (FDataSet != nullptr && FDataSet->Active()) FDataSet->CheckBrowseMode();
}

// The master's fields may have been replaced, so the pointers are collected again.
void TMasterDataLink::LayoutChanged() { ActiveChanged(); }

void TMasterDataLink::RecordChanged(TField* Field) {
  if (DataSource() == nullptr || DataSource()->State() == TDataSetState::dsSetKey) return;
  if (FDataSet == nullptr || !FDataSet->Active() || FFields.empty()) return;
  // A null Field stands for the whole record. With FieldNames "ID", a change to another field does
  // not disturb the detail.
  if (Field != nullptr && std::find(FFields.begin(), FFields.end(), Field) == FFields.end()) return;
  if (OnMasterChange) OnMasterChange();
}

}  // namespace platform
