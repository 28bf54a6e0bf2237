// Tfrmaviso: the notice shown without waiting while long work runs
// ("Fazendo BACKUP dos dados do sistema...", "Aguarde !!!").
#pragma once

#include <string>
#include <vector>

#include <QWidget>

class QLabel;

namespace app::views {

class TNoticeWindow : public QWidget {
 public:
  explicit TNoticeWindow(QWidget* Parent = nullptr);
  void SetLines(const std::string& Title, const std::vector<std::string>& Lines);

 private:
  QLabel* avisar;
  QLabel* avisar1;
};

}  // namespace app::views
