// Where print jobs go in place of the Windows spooler: the sink in use
// takes whole jobs for a named printer. The program installs the CUPS
// sink; tests and the scenario runner install a devices folder. With none
// installed no printer exists, so a job is refused, never lost silently.
#pragma once

#include <string>
#include <vector>

#include "platform/balc_exception.h"

namespace platform {

// A job the sink could not take (the queue refused it, the folder is not
// writable); the message is for the operator.
class ESpoolError : public EBalcException {
 public:
  explicit ESpoolError(const std::string& message) : EBalcException(message) {}
};

enum class TTipoDadosSpool { Raw, PDF };

struct TTrabalhoSpool {
  std::string Impressora;
  std::string Documento;  // the job's title
  TTipoDadosSpool Tipo = TTipoDadosSpool::Raw;
  std::string Dados;  // the bytes, sent unchanged
};

class TSpoolSink {
 public:
  virtual ~TSpoolSink() = default;
  // Whether the printer of that name can take jobs.
  virtual bool ImpressoraExiste(const std::string& impressora) = 0;
  // Hands the whole job over; raises ESpoolError when it is not taken.
  virtual void Enviar(const TTrabalhoSpool& trabalho) = 0;
  // The printers installed, for the operator to choose from.
  virtual std::vector<std::string> Impressoras() = 0;
};

// The sink in use: the one installed last, else one that knows no printer.
TSpoolSink& Spooler();

// Installs a sink for its lifetime and puts the previous one back.
class TSpoolSinkScope {
 public:
  explicit TSpoolSinkScope(TSpoolSink& sink);
  ~TSpoolSinkScope();
  TSpoolSinkScope(const TSpoolSinkScope&) = delete;
  TSpoolSinkScope& operator=(const TSpoolSinkScope&) = delete;

 private:
  TSpoolSink* anterior_;
};

}  // namespace platform
