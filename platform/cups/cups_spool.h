// The program's spool sink: jobs go to the CUPS queues of this computer
// (or of the server CUPS_SERVER names) as raw data, or as PDF for the
// graphic reports. A queue CUPS does not know does not exist.
#pragma once

#include "platform/spool/spool_sink.h"

namespace platform {

class TSpoolCups : public TSpoolSink {
 public:
  bool ImpressoraExiste(const std::string& impressora) override;
  void Enviar(const TTrabalhoSpool& trabalho) override;
  std::vector<std::string> Impressoras() override;
};

}  // namespace platform
