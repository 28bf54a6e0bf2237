// Drawing of laid-out pages with QPainter on any device (PDF writer or
// printer) at its resolution.
#pragma once

#include <QPainter>

#include "platform/report/report_pagination.h"

namespace platform::report {

class TPintor {
 public:
  // `resolucao`: the device's dots per inch.
  TPintor(QPainter& painter, double resolucao, TMedidor& medidor,
          std::vector<fiscal::TRLTextoDesenhado>* rastro)
      : p_(painter), escala_(resolucao / 96.0), resolucao_(resolucao), medidor_(medidor), rastro_(rastro) {}

  void Desenhar(const TPaginaMontada& pagina);

 private:
  QRectF Caixa(const fiscal::TRLItem& item) const;
  void Texto(const TItemMontado& m, int pagina);
  void Linha(const fiscal::TRLItem& item);
  void CaixaMoldura(const fiscal::TRLItem& item);
  void Imagem(const fiscal::TRLItem& item);
  void CodigoBarras(const fiscal::TRLItem& item);
  void QRCode(const fiscal::TRLItem& item);

  QPainter& p_;
  double escala_;
  double resolucao_;
  TMedidor& medidor_;
  std::vector<fiscal::TRLTextoDesenhado>* rastro_;
};

}  // namespace platform::report
