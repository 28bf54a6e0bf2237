// Host look-ups, reachability probes, the program's version, memory trim
// and whole-file text routines.
#pragma once

#include <string>
#include <vector>

namespace app {

// Reverse look-up of an IPv4 address; empty when none.
std::string NomeDoHost(const std::string& ip);
// The first IPv4 address of the name, or of this computer when the name is
// empty; empty on any error.
std::string IPDoHost(const std::string& nome);
std::string IPLocal();
// This computer's name, at most 15 characters.
std::string NomeDoComputador();
// The name NomeDoComputador gives from now on (a tool that acts for a
// workstation); empty goes back to this computer's own.
void DefinirNomeDoComputador(const std::string& nome);
// A TCP connection to the host's port 80 within 200 ms.
bool TestaConexaoPorta80(const std::string& host);
bool TestaConexaoTCP(const std::string& host, int porta, int timeout_ms);
// The public address InternetAtiva probes (a deployment value).
void DefinirEnderecoInternet(const std::string& host);
const std::string& EnderecoInternet();
// Port 80 of that address, tried at most three times.
bool InternetAtiva();
// The program's version as "major.minor.release.build".
std::string VersaoDoPrograma();
// Hands the process's free memory back to the system.
void LiberaMemoria();
// The names (without folder) of the plain, not hidden files of a folder
// matching the mask of "folder/mask".
std::vector<std::string> ListaArquivos(const std::string& caminho_com_mascara);
// Replaces the file with the text (no line break added); raises
// EInOutError when it cannot be written.
bool GravaArquivoTexto(const std::string& texto, const std::string& arquivo);
// The file's lines, each followed by CR LF; EInOutError when unreadable.
std::string LeArquivoTexto(const std::string& arquivo);

}  // namespace app
