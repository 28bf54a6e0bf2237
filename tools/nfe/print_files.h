// Files the print commands read: documents (NFe or nfeProc), events
// (procEventoNFe, envEvento or evento with their retEvento) and voidings
// (procInutNFe, retInutNFe or inutNFe).
#pragma once

#include <string>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/print/base/nfe_documents.h"

namespace nfe_tool {

// Reads the document into a new entry of the list and returns it.
fiscal::TNFe& CarregarDocumento(fiscal::TBalcNFeDocumentos& docs, const std::string& arquivo);
// Every event of the file, with its answer when the file holds one.
void CarregarEventos(fiscal::TBalcNFeDocumentos& docs, const std::string& arquivo);
// The voiding (request values, then the answer's when present).
void CarregarInutilizacao(fiscal::TBalcNFeDocumentos& docs, const std::string& arquivo);

// The value after `--name` in the arguments, or `padrao`.
std::string Opcao(int argc, char* const* argv, const std::string& nome, const std::string& padrao = {});
bool TemOpcao(int argc, char* const* argv, const std::string& nome);

}  // namespace nfe_tool
