// TCustomConnection: something datasets connect through (a database). It
// keeps the datasets registered with it and runs the connect and
// disconnect events around the class's own steps.
#pragma once

#include <functional>
#include <vector>

#include "platform/dataset/component.h"

namespace platform {

class TDataSet;

class TCustomConnection : public TComponent {
 public:
  using TNotifyEvent = std::function<void(TCustomConnection& Sender)>;

  explicit TCustomConnection(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TCustomConnection() override;

  bool Connected() { return GetConnected(); }
  // Setting the current value does nothing; while the component is being
  // read from a form the value is kept for Loaded.
  void SetConnected(bool Value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  int DataSetCount() const noexcept { return static_cast<int>(FClients.size()); }
  TDataSet* DataSets(int Index) const { return FClients.at(static_cast<std::size_t>(Index)); }
  void RegisterClient(TDataSet* Client);
  void UnRegisterClient(TDataSet* Client) noexcept;

  TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

 protected:
  virtual void DoConnect() {}
  virtual void DoDisconnect() {}
  virtual bool GetConnected() = 0;
  // Tells every registered dataset the connection changed.
  virtual void SendConnectEvent(bool Connecting);
  void Loaded() override;
  bool StreamedConnected() const noexcept { return FStreamedConnected; }

 private:
  std::vector<TDataSet*> FClients;
  bool FStreamedConnected = false;
};

}  // namespace platform
