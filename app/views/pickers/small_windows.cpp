/*
 * Three modal dialogs, for viewing a picture, editing help text and choosing a folder, each
 * working on a model the caller owns and the dialog holds by reference. RegisterSmallWindows ties
 * each one to a form key. The handler casts the request's model to the type it needs, runs the
 * dialog on the stack and turns the outcome into an answer. Results travel through the model: the
 * transparency choice, the edited text or the selected folder. The model must therefore outlive
 * exec().
 */
#include "app/views/pickers/small_windows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/core/pickers/folder_picker.h"
#include "app/core/pickers/help_window.h"
#include "app/core/pickers/picture_window.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/pickers/picker_views.h"

namespace app::views {

namespace {

// Reads the bytes as UTF-8, and toStdString writes UTF-8 back, so a path with accents keeps its
// bytes on the way from model to tree and back.
QString Q(const std::string& texto) { return QString::fromStdString(texto); }

// Key_Return is the main key and Key_Enter the one on the numeric keypad; both count as ENTER.
bool Enter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// Item data roles of the folder tree: the full path, as the item's text is just the folder's own
// name, and the mark that its children were already loaded.
constexpr int kCaminho = Qt::UserRole;
constexpr int kPreenchido = Qt::UserRole + 1;

}  // namespace

// The picture window.

TfrmimagemView::TfrmimagemView(TVisualizaImagem& modelo, QWidget* pai) : QDialog(pai), modelo_(modelo) {
  setWindowTitle(Q(modelo_.titulo));
  AplicaEstiloPicker(*this);
  auto* layout = new QVBoxLayout(this);
  foto = new QLabel(this);
  foto->setAlignment(Qt::AlignCenter);
  foto->setMinimumSize(320, 240);
  layout->addWidget(foto, 1);
  transparencia = new QCheckBox("Ativar transparência", this);
  QFont fonte("Arial", 11);
  fonte.setBold(true);
  transparencia->setFont(fonte);
  // The check box holds the focus and gets the keys first. The dialog's keyPressEvent deals with
  // ESC alone, so ENTER closes the window through this filter.
  transparencia->installEventFilter(this);
  layout->addWidget(transparencia, 0, Qt::AlignLeft);
  connect(transparencia, &QCheckBox::toggled, this, [this](bool marcado) {
    modelo_.transparencia = marcado;
    Mostra();
  });
  Mostra();
  transparencia->setFocus();
}

// Decodes the model's bytes afresh on each call, so clearing the check box brings back the colour
// that an earlier pass erased. Empty or undecodable data gives a null image and shows the text
// instead.
void TfrmimagemView::Mostra() {
  QImage imagem = QImage::fromData(reinterpret_cast<const uchar*>(modelo_.foto.data()), static_cast<int>(modelo_.foto.size()));
  if (imagem.isNull()) {
    foto->setText("Sem imagem");
    return;
  }
  if (modelo_.transparencia) {
    // The colour of the bottom-left pixel lets the window through.
    const QRgb cor = imagem.pixel(0, imagem.height() - 1);
    // Four bytes per pixel with alpha are needed before scanLine can be read as QRgb; a palette
    // image, for one, stores an index in each byte.
    imagem = imagem.convertToFormat(QImage::Format_ARGB32);
    // The mask drops alpha and compares colour exactly: with a key of FF00FF, a pixel FFFF00FF
    // becomes 0, fully transparent, while FFFE00FF stays. This must run before the smooth scaling
    // below, which blends neighbouring pixels into shades that would no longer match.
    for (int y = 0; y < imagem.height(); ++y) {
      auto* linha = reinterpret_cast<QRgb*>(imagem.scanLine(y));
      for (int x = 0; x < imagem.width(); ++x)
        if ((linha[x] & 0x00FFFFFF) == (cor & 0x00FFFFFF)) linha[x] = 0;
    }
  }
  QPixmap pixmap = QPixmap::fromImage(imagem);
  // Shrinks only, keeping proportions: 2000x1000 becomes 1000x500, and 800x600 is left as it is.
  if (pixmap.width() > 1000 || pixmap.height() > 700) pixmap = pixmap.scaled(1000, 700, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  foto->setPixmap(pixmap);
}

bool TfrmimagemView::eventFilter(QObject* objeto, QEvent* evento) {
  // ENTER or ESC on the check box closes the window.
  if (objeto == transparencia && evento->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(evento);
    if (Enter(e) || e->key() == Qt::Key_Escape) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmimagemView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) accept();
  else QDialog::keyPressEvent(e);
}

// The help window.

TfrmajudaView::TfrmajudaView(TAjuda& modelo, QWidget* pai) : QDialog(pai), modelo_(modelo) {
  setWindowTitle("Ajuda");
  AplicaEstiloPicker(*this);
  resize(820, 560);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel("Ajuda", this);
  titulo->setObjectName("titulo");
  layout->addWidget(titulo);
  obs = new QPlainTextEdit(this);
  obs->setStyleSheet("QPlainTextEdit { background: white; border: 1px solid #808080; }");
  obs->setFont(QFont("Arial", 12));
  obs->setPlainText(Q(modelo_.obs));
  layout->addWidget(obs, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  auto* volta = BotaoPicker(this, "ESC - Voltar");
  botoes->addWidget(volta);
  layout->addLayout(botoes);
  connect(volta, &QPushButton::clicked, this, &QDialog::reject);
  obs->setFocus();
}

void TfrmajudaView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) reject();
  else QDialog::keyPressEvent(e);
}

// accept and reject both end here, so the text is copied back at this one point, before exec()
// returns to the handler.
void TfrmajudaView::done(int resultado) {
  // However the window closes, the notes go back to the model, which saves them.
  modelo_.obs = obs->toPlainText().toStdString();
  QDialog::done(resultado);
}

// The folder picker.

TfrmbuscapastaView::TfrmbuscapastaView(TBuscaPasta& modelo, QWidget* pai) : QDialog(pai), modelo_(modelo) {
  setWindowTitle("Seleção de pasta");
  AplicaEstiloPicker(*this);
  resize(560, 600);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel("Seleção de pasta", this);
  titulo->setObjectName("titulo");
  layout->addWidget(titulo);
  arvore = new QTreeWidget(this);
  arvore->setHeaderHidden(true);
  arvore->setStyleSheet("QTreeWidget { background: white; } QTreeWidget::item:selected { background: #0a246a; color: white; }");
  arvore->setFont(QFont("Arial", 11));
  arvore->installEventFilter(this);
  layout->addWidget(arvore, 1);
  caminho_ = new QLineEdit(this);
  caminho_->setReadOnly(true);
  // Keeps the keyboard on the tree; the field just displays the path.
  caminho_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(caminho_);
  const auto [ok, volta] = BotoesPicker(this, layout);
  connect(ok, &QPushButton::clicked, this, [this] { Confirma(); });
  connect(volta, &QPushButton::clicked, this, &QDialog::reject);
  // Connected before the tree is built, because the opening walk below relies on this signal to
  // load each level.
  connect(arvore, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Expande(item); });
  connect(arvore, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { Confirma(); });
  connect(arvore, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (item == nullptr) return;
    modelo_.Seleciona(item->data(0, kCaminho).toString().toStdString());
    // Shows the path the model reports after the selection, not the item's own.
    caminho_->setText(Q(modelo_.Atual()));
  });

  // Opens at the folder the model stands on: each folder on the way is
  // filled and expanded.
  const auto caminho = modelo_.Caminho();
  // Caminho() must hold at least one entry, the root, as front() is read unchecked.
  auto* item = NovoItem(Q(caminho.front()), Q(caminho.front()));
  arvore->addTopLevelItem(item);
  // Expanding an item runs Expande at once, so its children exist when the inner loop looks for
  // the next step. Entries must be full paths spelled as Expande builds them: for "/", "/home",
  // "/home/docs", the root's child "/home" is matched first, then its child "/home/docs".
  for (std::size_t i = 1; i < caminho.size() && item != nullptr; ++i) {
    item->setExpanded(true);
    QTreeWidgetItem* proximo = nullptr;
    for (int j = 0; j < item->childCount(); ++j)
      if (item->child(j)->data(0, kCaminho).toString() == Q(caminho[i])) proximo = item->child(j);
    item = proximo;
  }
  // A step not found among the children, such as a folder that is gone, sends the opening back to
  // the root.
  if (item == nullptr) item = arvore->topLevelItem(0);
  item->setExpanded(true);
  // Fires currentItemChanged, which selects this folder in the model and fills the path field, so
  // ENTER works straight away.
  arvore->setCurrentItem(item);
  arvore->scrollToItem(item);
  arvore->setFocus();
}

// The item is returned without a parent; the caller must add it to the tree, which then owns it.
QTreeWidgetItem* TfrmbuscapastaView::NovoItem(const QString& caminho, const QString& nome) {
  auto* item = new QTreeWidgetItem(QStringList{nome});
  item->setData(0, kCaminho, caminho);
  item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  // Filled when first opened; only folders that hold folders can open.
  item->setChildIndicatorPolicy(modelo_.TemSubpastas(caminho.toStdString()) ? QTreeWidgetItem::ShowIndicator
                                                                            : QTreeWidgetItem::DontShowIndicator);
  return item;
}

// Loads a folder's children once. An unset mark reads as false; it is set even when the folder is
// empty, so collapsing and reopening does not read the folder again or duplicate items. Under "/",
// "home" becomes "/home" rather than "//home".
void TfrmbuscapastaView::Expande(QTreeWidgetItem* item) {
  if (item->data(0, kPreenchido).toBool()) return;
  item->setData(0, kPreenchido, true);
  const std::string pasta = item->data(0, kCaminho).toString().toStdString();
  const auto nomes = modelo_.Subpastas(pasta);
  for (const auto& nome : nomes)
    item->addChild(NovoItem(Q(pasta == "/" ? "/" + nome : pasta + "/" + nome), Q(nome)));
}

// Shared by ENTER, the button and the double click. The flag is what the handler reads after
// exec() to tell Ok from Escape.
void TfrmbuscapastaView::Confirma() {
  modelo_.Confirmar();
  confirmado = true;
  accept();
}

// Takes ENTER and ESC before the tree can use them; other keys, such as the arrows, go on to the
// tree.
bool TfrmbuscapastaView::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == arvore && evento->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(evento);
    if (Enter(e)) {
      Confirma();
      return true;
    }
    if (e->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmbuscapastaView::keyPressEvent(QKeyEvent* e) {
  if (Enter(e)) Confirma();
  else if (e->key() == Qt::Key_Escape) reject();
  else QDialog::keyPressEvent(e);
}

// A null model or one of another type fails the cast and answers Escape without opening a window.
void RegisterSmallWindows(TQtDialogService& servico) {
  servico.Register(kFormImagem, [](const TDialogRequest& pedido, QWidget* pai) {
    auto* modelo = dynamic_cast<TVisualizaImagem*>(pedido.Model);
    if (modelo == nullptr) return TDialogAnswer::Escape();
    TfrmimagemView tela(*modelo, pai);
    tela.exec();
    return TDialogAnswer::Ok();
  });
  servico.Register(kFormAjuda, [](const TDialogRequest& pedido, QWidget* pai) {
    auto* modelo = dynamic_cast<TAjuda*>(pedido.Model);
    if (modelo == nullptr) return TDialogAnswer::Escape();
    TfrmajudaView tela(*modelo, pai);
    tela.exec();
    // Escape is the answer however the help closes; the edited text is already in the model by
    // then.
    return TDialogAnswer::Escape();
  });
  servico.Register(kFormBuscaPasta, [](const TDialogRequest& pedido, QWidget* pai) {
    auto* modelo = dynamic_cast<TBuscaPasta*>(pedido.Model);
    if (modelo == nullptr) return TDialogAnswer::Escape();
    TfrmbuscapastaView tela(*modelo, pai);
    tela.exec();
    return tela.confirmado ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
  });
}

}  // namespace app::views
