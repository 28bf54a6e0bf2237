/*
 * Draws one laid-out page through a QPainter, item by item in list order, so later items cover
 * earlier ones. Sizes are held in design units and multiplied by escala_ on their way to the
 * painter. Texts arrive with their lines and font settled by TPaginador; here they are only
 * aligned, turned and stopped at the end of their box.
 */
#include "platform/report/report_painter.h"

#include <QImage>
#include <QPen>
#include <algorithm>

#include "platform/report/qt_fonts.h"

namespace platform::report {

namespace {

// The color is packed as 0xRRGGBB, so 0x3366CC gives 51, 102, 204; bits above the lowest 24 are
// ignored.
QColor Cor(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

// A design unit is 1/96 inch: at 600 dots per inch escala_ is 6.25, and an item 96 units wide
// covers 600 dots.
QRectF TPintor::Caixa(const fiscal::TRLItem& item) const {
  return QRectF(item.Esquerda * escala_, item.Topo * escala_, item.Largura * escala_,
                item.Altura * escala_);
}

void TPintor::Desenhar(const TPaginaMontada& pagina) {
  for (const auto& m : pagina.Itens) {
    const auto& item = m.Item;
    switch (item.Tipo) {
      case fiscal::TRLTipoItem::Texto: Texto(m, pagina.Numero); break;
      case fiscal::TRLTipoItem::Linha: Linha(item); break;
      case fiscal::TRLTipoItem::Caixa: CaixaMoldura(item); break;
      case fiscal::TRLTipoItem::Imagem: Imagem(item); break;
      case fiscal::TRLTipoItem::CodigoBarras: CodigoBarras(item); break;
      case fiscal::TRLTipoItem::QRCode: QRCode(item); break;
    }
  }
}

void TPintor::Texto(const TItemMontado& m, int pagina) {
  const auto& item = m.Item;
  const QRectF caixa = Caixa(item);
  if (item.CorFundo != fiscal::kRLSemCor) p_.fillRect(caixa, Cor(item.CorFundo));
  if (m.Linhas.empty()) return;
  const bool girado = item.Rotacao == 90;
  const double largura = girado ? item.Altura : item.Largura;
  const double altura = girado ? item.Largura : item.Altura;
  const double altura_linha = medidor_.AlturaLinha(m.Fonte);
  const double ascendente = medidor_.Ascendente(m.Fonte);
  const double total = altura_linha * static_cast<double>(m.Linhas.size());
  double y = 0;
  if (item.AlinhamentoVertical == fiscal::TRLAlinhamentoVertical::Centro) y = (altura - total) / 2;
  else if (item.AlinhamentoVertical == fiscal::TRLAlinhamentoVertical::Base) y = altura - total;
  // Text taller than its box would start above it when centered or set at the base; it starts at
  // the top instead and loses its last lines.
  if (y < 0 && !item.Cresce) y = 0;

  p_.save();
  p_.translate(caixa.left(), caixa.top());
  if (girado) {
    // The origin moves to the bottom-left corner before the turn, so lines run up the page and
    // follow one another to the right. That is why width and height were swapped above.
    p_.translate(0, caixa.height());
    p_.rotate(-90);
  }
  p_.setFont(FonteQt(m.Fonte, resolucao_));
  p_.setPen(Cor(m.Fonte.Cor));
  for (std::size_t i = 0; i < m.Linhas.size(); ++i) {
    const double topo = y + altura_linha * static_cast<double>(i);
    // Lines past the box are not drawn, but the first always is.
    if (i > 0 && !item.Cresce && topo + altura_linha > altura + 0.5) break;
    const std::string& linha = m.Linhas[i];
    const double w = medidor_.Largura(m.Fonte, linha);
    double x = 0;
    if (item.Alinhamento == fiscal::TRLAlinhamento::Centro) x = (largura - w) / 2;
    else if (item.Alinhamento == fiscal::TRLAlinhamento::Direita) x = largura - w;
    if (x < 0) x = 0;
    // drawText takes the baseline, not the top of the line, hence the added ascent.
    p_.drawText(QPointF(x * escala_, (topo + ascendente) * escala_), QString::fromStdString(linha));
    // The trace is optional and holds only lines really drawn, with box and text widths in design
    // units.
    if (rastro_ != nullptr)
      rastro_->push_back({pagina, linha, largura, w, m.Fonte.Tamanho});
  }
  p_.restore();
}

void TPintor::Linha(const fiscal::TRLItem& item) {
  QPen pen(Cor(item.CorLinha));
  pen.setWidthF(item.Espessura * escala_);
  if (item.Pontilhado) pen.setStyle(Qt::DotLine);
  p_.setPen(pen);
  const QRectF c = Caixa(item);
  // Across the width, or down the height when the line has no width.
  if (item.Largura >= item.Altura) p_.drawLine(QPointF(c.left(), c.top()), QPointF(c.right(), c.top()));
  else p_.drawLine(QPointF(c.left(), c.top()), QPointF(c.left(), c.bottom()));
}

void TPintor::CaixaMoldura(const fiscal::TRLItem& item) {
  const QRectF c = Caixa(item);
  if (item.CorFundo != fiscal::kRLSemCor) p_.fillRect(c, Cor(item.CorFundo));
  if (!item.Moldura) return;
  QPen pen(Cor(item.CorLinha));
  pen.setWidthF(item.Espessura * escala_);
  if (item.Pontilhado) pen.setStyle(Qt::DotLine);
  p_.setPen(pen);
  // drawRect also fills with the current brush, so one left set on the painter would cover the
  // background just drawn.
  p_.setBrush(Qt::NoBrush);
  p_.drawRect(c);
}

void TPintor::Imagem(const fiscal::TRLItem& item) {
  QImage imagem;
  if (item.Imagem.empty() ||
      !imagem.loadFromData(reinterpret_cast<const uchar*>(item.Imagem.data()),
                           static_cast<int>(item.Imagem.size())))
    return;
  const QRectF c = Caixa(item);
  if (c.width() <= 0 || c.height() <= 0) return;
  QRectF alvo = c;
  if (!item.Esticar) {
    // The smaller ratio keeps the proportions: a 200 x 100 image in a 100 x 100 box is scaled by
    // 0.5 to 100 x 50, at the top left or, when centered, with 25 above and below.
    const double escala = std::min(c.width() / imagem.width(), c.height() / imagem.height());
    const double w = imagem.width() * escala, h = imagem.height() * escala;
    alvo = QRectF(c.left(), c.top(), w, h);
    if (item.Centralizar) alvo.moveCenter(c.center());
  }
  p_.drawImage(alvo, imagem);
}

}  // namespace platform::report
