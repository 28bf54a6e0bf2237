/*
 * Switches a connection on or off and tells the registered datasets. Datasets hear of a connect
 * after DoConnect and of a disconnect before DoDisconnect, so in both cases they are told while
 * the connection is usable.
 */
#include "platform/dataset/connection.h"

#include <algorithm>

#include "platform/dataset/data_set.h"

namespace platform {

TCustomConnection::~TCustomConnection() { FClients.clear(); }

void TCustomConnection::SetConnected(bool Value) {
  if (InState(csLoading)) {
    FStreamedConnected = Value;
    return;
  }
  if (Value == GetConnected()) return;
  if (Value) {
    if (BeforeConnect) BeforeConnect(*this);
    // An exception here skips the notice to the datasets and AfterConnect.
    DoConnect();
    SendConnectEvent(true);
    if (AfterConnect) AfterConnect(*this);
  } else {
    if (BeforeDisconnect) BeforeDisconnect(*this);
    SendConnectEvent(false);
    DoDisconnect();
    if (AfterDisconnect) AfterDisconnect(*this);
  }
}

void TCustomConnection::RegisterClient(TDataSet* Client) {
  if (Client != nullptr && std::find(FClients.begin(), FClients.end(), Client) == FClients.end())
    FClients.push_back(Client);
}

void TCustomConnection::UnRegisterClient(TDataSet* Client) noexcept {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}

void TCustomConnection::SendConnectEvent(bool Connecting) {
  // A copy, since a dataset may unregister itself while handling the event.
  const std::vector<TDataSet*> clients = FClients;
  for (TDataSet* client : clients) client->DataEvent(TDataEvent::deConnectChange, Connecting ? 1 : 0);
}

void TCustomConnection::Loaded() {
  TComponent::Loaded();
  // Applies the value SetConnected kept while csLoading was set.
  if (FStreamedConnected) SetConnected(true);
}

}  // namespace platform
