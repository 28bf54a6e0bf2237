// The settings both fiscal components share (model 65 and model 55): the
// document list emptied, the libraries of "confnf.xml", the web services
// and their TLS protocol, the state and its services table, the trusted
// authorities, the sealed secrets and the certificate, loaded.
#pragma once

#include <filesystem>
#include <string>

namespace fiscal {
class TBalcNFe;
}

namespace app {

class Tdm;
class Tdmbalc;

// The published schemas of `pasta_schemas` are copied into the working
// folder's "schemas" the first time. Returns the CSC token (opened) for
// the NFC-e, empty for the NF-e. Raises the component's error when the
// certificate cannot be loaded.
std::string ConfigurarComponenteFiscal(fiscal::TBalcNFe& componente, Tdm& dm, Tdmbalc& dmbalc,
                                       bool nfce, const std::string& pasta_schemas);

// The component's archive in "xml/<modelo>" of the working folder, made
// when missing: the documents and their events saved there by model and
// month. Returns that folder.
std::string ConfigurarArquivos(fiscal::TBalcNFe& componente, const std::filesystem::path& trabalho,
                               const std::string& modelo);

// The schema packages the program brings (the build's resources).
std::string PastaSchemasPadrao();

}  // namespace app
