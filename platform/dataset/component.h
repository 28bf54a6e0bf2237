// TComponent: the base of the framework's components: an owner, a name, the
// components it owns (for look-ups and naming, not for freeing them: each
// component is freed by whoever created it), state flags, and free
// notification between components that refer to each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum TComponentStateFlag : std::uint8_t {
  csLoading = 1,     // being read from a stored form
  csDesigning = 2,   // at design time
  csDestroying = 4,  // on its way out
};

enum class TOperation { opInsert, opRemove };

class TComponent {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const noexcept { return FOwner; }
  const std::string& Name() const noexcept { return FName; }
  virtual void SetName(const std::string& Value);

  std::size_t ComponentCount() const noexcept { return FComponents.size(); }
  TComponent* Components(std::size_t Index) const { return FComponents.at(Index); }

  bool InState(TComponentStateFlag Flag) const noexcept { return (FComponentState & Flag) != 0; }
  // Design mode for the component and those it owns.
  void SetDesigning(bool Value);

  // Reading from a stored form: between the two calls the component holds
  // csLoading; the end calls Loaded on it and on the components it owns.
  void BeginLoading();
  void EndLoading();

  // Asks to be told (Notification with opRemove) when Component goes, and
  // tells it the same when this one goes.
  void FreeNotification(TComponent* Component);
  void RemoveFreeNotification(TComponent* Component);

 protected:
  // Another component was inserted into or removed from the ones this one
  // owns, or one registered for free notification is going.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // After the component was read from a stored form.
  virtual void Loaded();
  // Marks the component as on its way out; derived destructors call it
  // first so that their clean-up sees the flag.
  void Destroying() noexcept { FComponentState |= csDestroying; }

 private:
  void InsertComponent(TComponent* Component);
  void RemoveComponent(TComponent* Component);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::uint8_t FComponentState = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

}  // namespace platform
