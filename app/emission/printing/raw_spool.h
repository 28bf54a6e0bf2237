// Raw spooling: a print file goes unchanged to a printer of the spool sink
// in use (platform/spool/spool_sink.h). A printer the sink does not know
// shows "Impressora não encontrada" and the file stays where it is.
#pragma once

#include <string>

namespace app {

// The file to the printer; an empty name means `path.nfce_porta_40`. True
// when the job was taken; false when the printer is unknown or the sink
// refused the job (the operator is told). An unreadable file raises
// EInOutError and nothing is printed.
bool Spool_raw(const std::string& arquivo, const std::string& impressora);
// The same to the label printer of "configetq.xml" (`etq_impressora_porta`)
// when `etiquetadora`, else to `path.nfce_porta_40`.
bool Spool_raw_Etiqueta(const std::string& arquivo, bool etiquetadora);

// Every byte of the file, in order; EInOutError when it cannot be read.
std::string Ler_Arquivo(const std::string& arquivo);

// Lets the operator choose an installed printer (`Tfrmbuscaimpressoras`),
// the current one preselected; the chosen name, empty when cancelled.
std::string Selecionar_Porta_Impressora(const std::string& atual);

}  // namespace app
