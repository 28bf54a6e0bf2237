// Barcodes (zint) and QR codes (libqrencode) drawn as filled rectangles.
#include <qrencode.h>
#include <zint.h>

#include <memory>

#include "platform/report/report_painter.h"

namespace platform::report {

void TPintor::CodigoBarras(const fiscal::TRLItem& item) {
  if (item.Dados.empty()) return;
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
  simbolo->symbology = item.Barras == fiscal::TRLCodigoBarras::EAN13 ? BARCODE_EANX : BARCODE_CODE128;
  simbolo->show_hrt = 0;
  // Ten modules of quiet zone on each side, inside the box, so that frames
  // drawn next to the box never touch the bars.
  simbolo->whitespace_width = 10;
  const auto* dados = reinterpret_cast<const unsigned char*>(item.Dados.data());
  if (ZBarcode_Encode(simbolo.get(), dados, static_cast<int>(item.Dados.size())) >= ZINT_ERROR ||
      ZBarcode_Buffer_Vector(simbolo.get(), 0) >= ZINT_ERROR || simbolo->vector == nullptr)
    return;
  const QRectF c = Caixa(item);
  const double sx = c.width() / simbolo->vector->width;
  p_.save();
  p_.setPen(Qt::NoPen);
  p_.setBrush(Qt::black);
  for (auto* r = simbolo->vector->rectangles; r != nullptr; r = r->next) {
    if (r->colour > 0 && r->colour != 7) continue;
    p_.drawRect(QRectF(c.left() + r->x * sx, c.top(), r->width * sx, c.height()));
  }
  p_.restore();
}

void TPintor::QRCode(const fiscal::TRLItem& item) {
  if (item.Dados.empty()) return;
  QRecLevel nivel = QR_ECLEVEL_L;
  if (item.NivelQR == 'M') nivel = QR_ECLEVEL_M;
  else if (item.NivelQR == 'Q') nivel = QR_ECLEVEL_Q;
  else if (item.NivelQR == 'H') nivel = QR_ECLEVEL_H;
  // Byte mode: the text's UTF-8 bytes as they are.
  QRcode* qr = QRcode_encodeData(static_cast<int>(item.Dados.size()),
                                 reinterpret_cast<const unsigned char*>(item.Dados.data()), 0, nivel);
  if (qr == nullptr) return;
  // One module of quiet zone around the symbol, kept square and centred.
  const int modulos = qr->width + 2;
  const QRectF c = Caixa(item);
  const double lado = std::min(c.width(), c.height());
  const double m = lado / modulos;
  const double x0 = c.left() + (c.width() - lado) / 2 + m;
  const double y0 = c.top() + (c.height() - lado) / 2 + m;
  p_.save();
  p_.fillRect(QRectF(x0 - m, y0 - m, lado, lado), Qt::white);
  p_.setPen(Qt::NoPen);
  p_.setBrush(Qt::black);
  for (int y = 0; y < qr->width; ++y)
    for (int x = 0; x < qr->width; ++x)
      if (qr->data[y * qr->width + x] & 1) p_.drawRect(QRectF(x0 + x * m, y0 + y * m, m, m));
  p_.restore();
  QRcode_free(qr);
}

}  // namespace platform::report
