// The accountant's list of the transmitted NFC-e of a period
// (`Tqrlistanfce`: the shop's header, one line per note, "Total R$" with
// the grand total and a summary by CFOP), exported as PDF.
#pragma once

#include <string>
#include <vector>

#include "fiscal/print/base/band_report.h"
#include "platform/date_time.h"

namespace app {

class Tdm;

// The summary lines by CFOP of the period (none when it has no item) and
// their grand total.
struct TResumoCFOP {
  std::vector<std::string> linhas;
  double total = 0;
};
TResumoCFOP Resumo_CFOP_NFCe(Tdm& dm, platform::TDateTime de, platform::TDateTime ate);

// The list's report over the notes of the period.
fiscal::TRLRelatorio Tqrlistanfce(Tdm& dm, platform::TDateTime de, platform::TDateTime ate,
                                  const std::string& titulo, const std::string& total_bruto,
                                  const std::vector<std::string>& obs);

// Writes the PDF; false (and nothing shown) when the report could not be
// made or written.
bool Relatorio_CFOP_NFCe(Tdm& dm, const std::string& arquivo, platform::TDateTime de,
                         platform::TDateTime ate);

}  // namespace app
