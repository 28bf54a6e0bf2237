// Fonts of the reports: the faces the forms name mapped to the installed
// metric-compatible free faces, sized for a device resolution, and the
// text measures in design units (1/96 inch).
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/print/base/band_report.h"

namespace platform::report {

// Resolution the layout measures at.
inline constexpr double kResolucaoMedida = 1200.0;

// The font at a device resolution (dots per inch).
QFont FonteQt(const fiscal::TRLFonte& fonte, double resolucao);

class TMedidor {
 public:
  double Largura(const fiscal::TRLFonte& fonte, std::string_view texto);
  double AlturaLinha(const fiscal::TRLFonte& fonte);
  double Ascendente(const fiscal::TRLFonte& fonte);
  // Lines no wider than the width: breaks at blanks, a longer word at
  // characters, the text's own line breaks kept.
  std::vector<std::string> Quebrar(const fiscal::TRLFonte& fonte, double largura,
                                   std::string_view texto);
  // A one-line text fitted to the width: the font shrinks by half points
  // down to 4, then the text is cut.
  void Ajustar(fiscal::TRLFonte& fonte, std::string& texto, double largura);

 private:
  QFontMetricsF& Metricas(const fiscal::TRLFonte& fonte);
  std::map<std::string, std::unique_ptr<QFontMetricsF>> cache_;
};

}  // namespace platform::report
