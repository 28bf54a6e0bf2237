// Where the shop's data folder is for this workstation, and the deletion
// of the files of a folder that match a mask.
#pragma once

#include <string>

namespace app {

class Tdm;

// With a remote main session, the data folder as the file server shows it
// (`path.Caminho_Servidor_de_Arquivos`); otherwise the shared database's
// folder; when that is empty, the default data folder.
std::string PastaDados(Tdm& dm);
// $XDG_DATA_HOME/balcora/dados (~/.local/share when unset).
std::string PastaDadosPadrao();

// Deletes the files of the folder whose names match the mask; a file that
// cannot be deleted is skipped.
void ApagaArquivosMascara(const std::string& pasta, const std::string& mascara);

// A text column of the workstation's `path` row (empty when null).
std::string ValorPath(Tdm& dm, const std::string& coluna);

}  // namespace app
