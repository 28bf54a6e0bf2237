/*
 * Sends jobs to CUPS queues and lists those queues. A job goes through a fixed order of requests:
 * find the queue, create the job, start its document, write the data, finish. A failure after
 * creation cancels the job, so no incomplete one stays queued, and is raised as ESpoolError.
 */
#include "platform/cups/cups_spool.h"

#include <cups/cups.h>

#include <memory>

namespace platform {

namespace {

// cupsFreeDests with a count of one releases the destination together with its strings and
// options.
struct TLiberaDestino {
  void operator()(cups_dest_t* destino) const { cupsFreeDests(1, destino); }
};
using TDestino = std::unique_ptr<cups_dest_t, TLiberaDestino>;

TDestino Destino(const std::string& impressora) {
  if (impressora.empty()) return nullptr;
  return TDestino(cupsGetNamedDest(CUPS_HTTP_DEFAULT, impressora.c_str(), nullptr));
}

std::string UltimoErro() {
  const char* texto = cupsLastErrorString();
  return texto != nullptr ? texto : "erro desconhecido";
}

}  // namespace

bool TSpoolCups::ImpressoraExiste(const std::string& impressora) {
  return Destino(impressora) != nullptr;
}

void TSpoolCups::Enviar(const TTrabalhoSpool& trabalho) {
  TDestino destino = Destino(trabalho.Impressora);
  if (!destino) throw ESpoolError("Impressora não encontrada");
  // Raw data reaches the printer unfiltered, so it must already be in the printer's own language;
  // PDF lets CUPS convert it.
  const char* formato = trabalho.Tipo == TTipoDadosSpool::PDF ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, trabalho.Impressora.c_str(),
                                trabalho.Documento.c_str(), 0, nullptr);
  if (job == 0)
    throw ESpoolError("A impressora \"" + trabalho.Impressora +
                      "\" recusou o trabalho: " + UltimoErro());
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, trabalho.Impressora.c_str(), job,
                        trabalho.Documento.c_str(), formato, 1) != HTTP_STATUS_CONTINUE) {
    // The error text is read before cancelling, because cupsCancelJob is itself a request and
    // would replace it.
    const std::string erro = UltimoErro();
    cupsCancelJob(trabalho.Impressora.c_str(), job);
    throw ESpoolError("A impressora \"" + trabalho.Impressora + "\" recusou o trabalho: " + erro);
  }
  const bool escrito =
      trabalho.Dados.empty() || cupsWriteRequestData(CUPS_HTTP_DEFAULT, trabalho.Dados.data(),
                                                     trabalho.Dados.size()) == HTTP_STATUS_CONTINUE;
  // Finishing comes even after a failed write, to close the open request before the job is
  // cancelled.
  const ipp_status_t fim = cupsFinishDocument(CUPS_HTTP_DEFAULT, trabalho.Impressora.c_str());
  // Statuses up to IPP_STATUS_OK_CONFLICTING are successes, some with attributes ignored or
  // substituted; higher ones count as refusal.
  if (!escrito || fim > IPP_STATUS_OK_CONFLICTING) {
    const std::string erro = UltimoErro();
    cupsCancelJob(trabalho.Impressora.c_str(), job);
    throw ESpoolError("O trabalho não foi aceito pela impressora \"" + trabalho.Impressora +
                      "\": " + erro);
  }
}

std::vector<std::string> TSpoolCups::Impressoras() {
  cups_dest_t* destinos = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
  std::vector<std::string> nomes;
  // An instance is a saved set of options for a queue, so skipping instances lists each queue
  // under its plain name.
  for (int i = 0; i < n; ++i)
    if (destinos[i].instance == nullptr) nomes.emplace_back(destinos[i].name);
  cupsFreeDests(n, destinos);
  return nomes;
}

}  // namespace platform
