/*
 * Draws a frameless two-line notice whose labels are built once and refilled by SetLines, so one
 * window can serve several messages in a row.
 */
#include "app/views/dialogs/notice_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace app::views {

TNoticeWindow::TNoticeWindow(QWidget* Parent)
    : QWidget(Parent, Qt::Dialog | Qt::FramelessWindowHint), avisar(new QLabel), avisar1(new QLabel) {
  setObjectName("frmaviso");
  setStyleSheet("QWidget#frmaviso { background: #fff8dc; border: 2px solid #404040; }"
                "QLabel { font: bold 16pt 'Arial'; }");
  auto* layout = new QVBoxLayout(this);
  for (QLabel* label : {avisar, avisar1}) {
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  resize(600, 140);
}

void TNoticeWindow::SetLines(const std::string& Title, const std::vector<std::string>& Lines) {
  setWindowTitle(QString::fromStdString(Title));
  // A missing line blanks its label, so text from an earlier notice does not linger; lines after
  // the second are not shown.
  avisar->setText(Lines.empty() ? QString() : QString::fromStdString(Lines[0]));
  avisar1->setText(Lines.size() < 2 ? QString() : QString::fromStdString(Lines[1]));
}

}  // namespace app::views
