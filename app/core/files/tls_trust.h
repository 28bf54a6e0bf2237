// Whom the TLS connections of the file services trust (the downloads from
// the maker's file server, the mail sender): the system's certificate
// authorities and, when set, those of a PEM file. A server whose
// certificate does not verify is refused.
#pragma once

#include <string>

namespace app {

// BALCORA_CA_FILE: a PEM file of further certificate authorities (a shop's
// own mail server, a file server with a private authority); empty when unset.
std::string ArquivoCADoAmbiente();

// BALCORA_MAIL_VERIFY_CERTIFICATE: "0", "false" or "no" lets the mail sender
// accept a server certificate that does not verify (the link is still
// encrypted); anything else, or unset, verifies.
bool VerificarCertificadoDoEmail();

}  // namespace app
