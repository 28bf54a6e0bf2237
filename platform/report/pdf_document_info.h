// The PDF's document information (title, subject, keywords, creator)
// written as an incremental update of a finished PDF: a new information
// dictionary and a cross-reference section appended after the file.
#pragma once

#include <string>

#include "fiscal/print/base/band_report.h"

namespace platform::report {

// The PDF with the information appended; a text that is no classic PDF
// (no trailer) is returned unchanged.
std::string GravarInformacoesPDF(const std::string& pdf, const fiscal::TRLInfoPDF& info,
                                 const std::string& produtor);

}  // namespace platform::report
