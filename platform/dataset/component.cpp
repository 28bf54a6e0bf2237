/*
 * Maintains the links between components: the owner and its children, and pairs that asked to hear
 * of each other's end. Both kinds are raw pointers kept on both sides, so whichever object dies
 * first has to remove itself from the other. State flags for loading and designing spread from a
 * component down to its children.
 */
#include "platform/dataset/component.h"

#include <algorithm>

namespace platform {

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) {
    if (AOwner->InState(csDesigning)) FComponentState |= csDesigning;
    // This runs inside the base constructor, so the owner's Notification receives a component
    // whose derived part is not built yet.
    AOwner->InsertComponent(this);
  }
}

TComponent::~TComponent() {
  Destroying();
  // Those who asked are told first, while this object is still whole.
  std::vector<TComponent*> notifies;
  // Taking the list away first keeps the loop valid when a notified component calls
  // RemoveFreeNotification on this one.
  notifies.swap(FFreeNotifies);
  for (TComponent* other : notifies) {
    auto& back = other->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    other->Notification(this, TOperation::opRemove);
  }
  // Owned components outlive their owner only as orphans.
  for (TComponent* child : FComponents) child->FOwner = nullptr;
  FComponents.clear();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& Value) { FName = Value; }

void TComponent::SetDesigning(bool Value) {
  if (Value)
    FComponentState |= csDesigning;
  else
    FComponentState &= static_cast<std::uint8_t>(~csDesigning);
  for (TComponent* child : FComponents) child->SetDesigning(Value);
}

void TComponent::BeginLoading() {
  FComponentState |= csLoading;
  for (TComponent* child : FComponents) child->BeginLoading();
}

void TComponent::EndLoading() {
  FComponentState &= static_cast<std::uint8_t>(~csLoading);
  // A copy, because a Loaded override may add or remove children. The children finish before this
  // component's own Loaded runs.
  const std::vector<TComponent*> children = FComponents;
  for (TComponent* child : children) child->EndLoading();
  Loaded();
}

// Registers both sides, without duplicates, so that either destructor can find and clear the
// other's entry.
void TComponent::FreeNotification(TComponent* Component) {
  if (Component == nullptr || Component == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), Component) == FFreeNotifies.end())
    FFreeNotifies.push_back(Component);
  auto& back = Component->FFreeNotifies;
  if (std::find(back.begin(), back.end(), this) == back.end()) back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* Component) {
  if (Component == nullptr) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), Component), FFreeNotifies.end());
  auto& back = Component->FFreeNotifies;
  back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent* /*AComponent*/, TOperation /*Operation*/) {}

void TComponent::Loaded() {}

void TComponent::InsertComponent(TComponent* Component) {
  FComponents.push_back(Component);
  Component->FOwner = this;
  Notification(Component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* Component) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), Component), FComponents.end());
  // The owner is cleared before the notice, so Notification already sees the component as unowned.
  Component->FOwner = nullptr;
  Notification(Component, TOperation::opRemove);
}

}  // namespace platform
