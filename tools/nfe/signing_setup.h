// Shared parts of the signing commands: the facade set up with the OpenSSL
// back-end and the libxml2 signer, the certificate options, file reading
// and writing, and which element of a document is signed.
#pragma once

#include <optional>
#include <string>

#include "fiscal/services/dfe_ssl.h"
#include "platform/date_time.h"
#include "tools/nfe/commands.h"

namespace nfe_tool {

struct TOpcoesCertificado {
  std::string pfx;
  std::string senha;
  // Arguments that are not options, in order.
  std::string posicionais[2];
  std::size_t n_posicionais = 0;
};

// Reads --pfx FILE and --password P and up to two other arguments; false
// on anything else.
bool LerOpcoesCertificado(TCommandArgs args, TOpcoesCertificado& opcoes);

// OpenSSL crypto back-end, libxml2 signer; with a PFX, its file and
// password.
void ConfigurarAssinador(fiscal::TDFeSSL& ssl, const std::string& pfx, const std::string& senha);

// The whole file; nothing when it cannot be read (the message is printed).
std::optional<std::string> LerArquivo(const std::string& caminho);
// False when it cannot be written (the message is printed).
bool GravarArquivo(const std::string& caminho, const std::string& conteudo);

// "dd/mm/yyyy" and "dd/mm/yyyy hh:nn:ss".
std::string FormatarData(platform::TDateTime data);
std::string FormatarDataHora(platform::TDateTime data);

// The element that holds the signature and the signed element, by the
// document's root: NF-e/NFC-e (also inside nfeProc), event (also inside
// envEvento or procEventoNFe) and number voiding.
struct TElementosAssinados {
  std::string docElement;
  std::string infElement;
};
std::optional<TElementosAssinados> ElementosPelaRaiz(const std::string& raiz);

}  // namespace nfe_tool
