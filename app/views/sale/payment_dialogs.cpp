#include "app/views/sale/payment_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/core/pickers/table_picker.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/pickers/picker_views.h"

namespace app::views {

void RegisterPaymentDialogs(TQtDialogService& Servico) {
  for (const char* form : {"Tfrmbuscaforma", "Tfrmbuscapgto"}) {
    Servico.Register(form, [](const TDialogRequest& pedido, QWidget* pai) {
      auto* picker = dynamic_cast<TPickerTabela*>(pedido.Model);
      if (picker == nullptr) return TDialogAnswer::Escape();
      TTablePickerView tela(*picker, pedido, pai);
      tela.exec();
      return tela.confirmado ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
    });
  }
  // The consumer's CPF or CNPJ: Enter advances, Esc goes on without one.
  Servico.Register("Tfrmcpfcupom", [](const TDialogRequest& pedido, QWidget* pai) {
    QDialog tela(pai);
    tela.setWindowTitle(QString::fromStdString(pedido.Text(0)));
    tela.setFixedWidth(std::stoi(pedido.Value("largura", "600")));
    auto* layout = new QVBoxLayout(&tela);
    layout->addWidget(new QLabel(QString::fromStdString(pedido.Text(1)), &tela));
    auto* edtcpf = new QLineEdit(QString::fromStdString(pedido.Value("edtcpf")), &tela);
    layout->addWidget(edtcpf);
    auto* botoes = new QDialogButtonBox(&tela);
    botoes->addButton(QStringLiteral("ENTER - Avançar"), QDialogButtonBox::AcceptRole);
    layout->addWidget(botoes);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &tela, &QDialog::accept);
    QObject::connect(edtcpf, &QLineEdit::returnPressed, &tela, &QDialog::accept);
    edtcpf->selectAll();
    if (tela.exec() != QDialog::Accepted) return TDialogAnswer::Escape();
    TDialogAnswer resposta = TDialogAnswer::Ok();
    resposta.Values["edtcpf"] = edtcpf->text().toStdString();
    return resposta;
  });
}

}  // namespace app::views
