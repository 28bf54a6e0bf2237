/*
 * Looks up the view registered under a request's form name and hands it the request with the
 * current parent window. It also keeps one notice window, created by the first ShowNotice and
 * destroyed by CloseNotice.
 */
#include "app/views/dialogs/qt_dialog_service.h"

#include <QApplication>
#include <QMessageBox>

#include "app/views/dialogs/notice_window.h"

namespace app::views {

// Defined here, where TNoticeWindow is complete, because the unique_ptr needs the full type to
// delete it.
TQtDialogService::TQtDialogService() = default;
TQtDialogService::~TQtDialogService() = default;

// Registering a name again replaces its earlier view.
void TQtDialogService::Register(const std::string& Form, TView View) { FViews[Form] = std::move(View); }

TDialogAnswer TQtDialogService::Show(const TDialogRequest& Request) {
  auto view = FViews.find(Request.Form);
  if (view == FViews.end()) {
    QMessageBox::critical(FParent, "Atenção",
                          QString::fromStdString("Janela não disponível nesta versão: " + Request.Form));
    return TDialogAnswer::Escape();
  }
  return view->second(Request, FParent);
}

void TQtDialogService::Beep() { QApplication::beep(); }

void TQtDialogService::ShowNotice(const std::string& Title, const std::vector<std::string>& Lines) {
  if (!FNotice) FNotice = std::make_unique<TNoticeWindow>(FParent);
  FNotice->SetLines(Title, Lines);
  FNotice->show();
  // Paints at once and then handles pending events, since the caller may go on working without
  // returning to the event loop.
  FNotice->repaint();
  QApplication::processEvents();
}

void TQtDialogService::CloseNotice() { FNotice.reset(); }

void TQtDialogService::ProcessMessages() { QApplication::processEvents(); }

}  // namespace app::views
