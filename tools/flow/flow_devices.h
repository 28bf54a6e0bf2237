// Where the runner meets the devices and the printers: the stand-ins of
// the devices folder, which the `device` step scripts, and the sink that
// takes every print job of the run into that folder (files
// NNN-PRINTER.bin / .pdf).
#pragma once

#include <string>
#include <vector>

#include "platform/devices/devices.h"
#include "platform/spool/folder_spool.h"
#include "platform/spool/spool_sink.h"

namespace flow {

class TDispositivosDoRoteiro {
 public:
  // Makes the folder when missing; its print sink is in use while this
  // lives.
  explicit TDispositivosDoRoteiro(const std::string& Pasta);
  TDispositivosDoRoteiro(const TDispositivosDoRoteiro&) = delete;
  TDispositivosDoRoteiro& operator=(const TDispositivosDoRoteiro&) = delete;

  // Carries out `device NAME ARGS`; false with the reason when the words
  // do not fit the device.
  bool Passo(const std::string& Nome, const std::vector<std::string>& Argumentos,
             std::string& Motivo);

  platform::TDispositivos& Dispositivos() { return FDispositivos; }

 private:
  platform::TDispositivos FDispositivos;
  platform::TSpoolPasta FImpressoras;
  platform::TSpoolSinkScope FEscopoImpressoras;
};

}  // namespace flow
