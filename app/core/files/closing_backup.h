// The backup made when the program closes: the database files of the
// data folder, and optionally its NF-e and NFC-e XML, zipped into
// "backup/bk-yyyy-mm-dd" under the configured backup folder. One backup
// per calendar day survives; a second close on the same day replaces it.
#pragma once

#include <string>

#include "platform/date_time.h"

namespace app {

class Tdm;

struct TOpcoesBackup {
  std::string pasta_backup;  // path.BACKUP_Pasta; the working folder when empty
  std::string dados;         // path.dados
  bool copiar_xml = false;   // path.BACKUP_Copiar_XML
};

// Makes the day's backup; returns the day folder. I/O errors reach the
// caller.
std::string CopiaSegurancaDados(const TOpcoesBackup& opcoes, platform::TDateTime hoje, const std::string& pasta_trabalho);

// The same from the workstation's `path` row; an empty backup folder
// becomes the working folder and is stored in `path`.
std::string CopiaSegurancaDados(Tdm& dm, platform::TDateTime hoje);

}  // namespace app
