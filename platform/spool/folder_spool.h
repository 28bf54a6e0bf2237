// The devices folder: each job becomes one file, "NNN-PRINTER.bin" for raw
// bytes or "NNN-PRINTER.pdf", numbered from 001 after the highest number
// the folder already holds. PRINTER is the printer's name with every
// character other than ASCII letters, digits, ".", "-" and "_" written as
// "_". Every printer with a name exists; the empty name does not.
#pragma once

#include <string>

#include "platform/spool/spool_sink.h"

namespace platform {

class TSpoolPasta : public TSpoolSink {
 public:
  // The folder is made when the first job arrives.
  explicit TSpoolPasta(std::string pasta) : pasta_(std::move(pasta)) {}

  bool ImpressoraExiste(const std::string& impressora) override { return !impressora.empty(); }
  void Enviar(const TTrabalhoSpool& trabalho) override;
  // The printers that have jobs in the folder.
  std::vector<std::string> Impressoras() override;

  const std::string& Pasta() const noexcept { return pasta_; }
  // The path of the last job written.
  const std::string& UltimoArquivo() const noexcept { return ultimo_; }

 private:
  std::string pasta_;
  std::string ultimo_;
};

// The printer's name as the file names carry it.
std::string NomeImpressoraEmArquivo(const std::string& impressora);

}  // namespace platform
