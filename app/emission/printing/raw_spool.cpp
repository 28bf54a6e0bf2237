/*
 * Prints a finished file by reading it whole into memory and handing the bytes to the spool sink
 * as one raw job. The two public print functions differ in how they pick the printer and in the
 * document name; both end in the same helper, which checks the printer, reads the file and sends.
 * The outcome travels back as a bool, except for read errors, which pass through as exceptions.
 */
#include "app/emission/printing/raw_spool.h"

#include <fstream>
#include <iterator>

#include "app/core/base/app_errors.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/pickers/list_pickers.h"
#include "app/core/services/automation_module.h"
#include "app/emission/printing/workstation_printer.h"
#include "engine/client/components/rovida_table.h"
#include "platform/spool/spool_sink.h"

namespace app {

namespace {

bool Spool(const std::string& arquivo, const std::string& impressora, const char* documento) {
  platform::TSpoolSink& spooler = platform::Spooler();
  if (!spooler.ImpressoraExiste(impressora)) {
    Mensagem("Impressora não encontrada");
    return false;
  }
  // The file is read here, outside the try below, so EInOutError reaches the caller, while a
  // refusal by the sink becomes a message and false.
  platform::TTrabalhoSpool trabalho{.Impressora = impressora,
                                    .Documento = documento,
                                    .Tipo = platform::TTipoDadosSpool::Raw,
                                    .Dados = Ler_Arquivo(arquivo)};
  try {
    spooler.Enviar(trabalho);
  } catch (const platform::ESpoolError& e) {
    Mensagem(e.what());
    return false;
  }
  return true;
}

std::string ImpressoraPadrao() { return ValorPath("nfce_porta_40"); }

}  // namespace

bool Spool_raw(const std::string& arquivo, const std::string& impressora) {
  return Spool(arquivo, impressora.empty() ? ImpressoraPadrao() : impressora, "TA - NFC-e - Doc.");
}

bool Spool_raw_Etiqueta(const std::string& arquivo, bool etiquetadora) {
  std::string impressora;
  if (etiquetadora) {
    auto& config = AutomacaoDaImpressao().tbletiquetadora();
    // With no row the name stays empty and goes to the spooler lookup as it is; the path printer
    // is not used instead.
    config.First();
    if (!config.Eof()) impressora = config.FieldByName("etq_impressora_porta").AsString();
  } else {
    impressora = ImpressoraPadrao();
  }
  return Spool(arquivo, impressora, "TA40-e - Documento");
}

std::string Ler_Arquivo(const std::string& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) throw EInOutError("Não foi possível abrir o arquivo " + arquivo);
  std::string bytes((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  if (entrada.bad()) throw EInOutError("Não foi possível ler o arquivo " + arquivo);
  return bytes;
}

std::string Selecionar_Porta_Impressora(const std::string& atual) {
  return BuscaImpressora(platform::Spooler().Impressoras(), atual);
}

}  // namespace app
