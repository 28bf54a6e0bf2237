// Where the runner meets the devices and the printers: the one hook of
// the `device` step, and the sink that takes print jobs into the devices
// folder (files NNN-PRINTER.bin / .pdf).
#pragma once

#include <string>
#include <vector>

namespace flow {

// Carries out a device step; false with the reason when it cannot.
bool PassoDeDispositivo(const std::string& Nome, const std::vector<std::string>& Argumentos,
                        std::string& Motivo);

// Sends every print job of the run into the folder.
void InstalarImpressaoEmPasta(const std::string& Pasta);

}  // namespace flow
