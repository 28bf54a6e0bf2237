// The program's dialog service: each form name maps to the Qt view that
// shows it. View libraries register their forms at start-up
// (RegisterMessageDialogs and the like); a form nobody registered is a
// programming error, reported in the message dialog and answered as ESC.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/dialogs/dialog_service.h"

class QWidget;

namespace app::views {

class TNoticeWindow;

class TQtDialogService : public TDialogService {
 public:
  // Shows the request modally over Parent and returns how it closed.
  using TView = std::function<TDialogAnswer(const TDialogRequest& Request, QWidget* Parent)>;

  TQtDialogService();
  ~TQtDialogService() override;

  void Register(const std::string& Form, TView View);
  bool Knows(const std::string& Form) const { return FViews.count(Form) != 0; }

  // The window dialogs are centred on (the main window once it exists).
  void SetParent(QWidget* Parent) { FParent = Parent; }
  QWidget* Parent() const { return FParent; }

  TDialogAnswer Show(const TDialogRequest& Request) override;
  void Beep() override;
  void ShowNotice(const std::string& Title, const std::vector<std::string>& Lines) override;
  void CloseNotice() override;
  void ProcessMessages() override;

 private:
  std::map<std::string, TView> FViews;
  QWidget* FParent = nullptr;
  std::unique_ptr<TNoticeWindow> FNotice;
};

}  // namespace app::views
