/*
 * Loads XML files into the document list and looks up command-line options for the print commands.
 * A file that Ler cannot open raises an exception, so the loaders have no error result to check.
 */
#include "tools/nfe/print_files.h"

#include <fstream>
#include <iterator>

#include "fiscal/print/base/nfe_event_files.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "platform/balc_exception.h"

namespace nfe_tool {

namespace {

std::string Ler(const std::string& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw platform::EBalcException("Não foi possível abrir o arquivo \"" + arquivo + "\"");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

fiscal::TNFe& CarregarDocumento(fiscal::TBalcNFeDocumentos& docs, const std::string& arquivo) {
  // The entry joins the list before the file is read, and the reader fills it in place.
  fiscal::TNFe& nfe = docs.NotasFiscais.New();
  fiscal::TNFeXmlReader reader(&nfe);
  reader.CarregarArquivo(arquivo);
  reader.LerXml();
  // The list takes the model of the document loaded last; a command that needs a fixed model sets
  // it afterwards.
  docs.ModeloDF = nfe.Ide.modelo;
  return nfe;
}

void CarregarEventos(fiscal::TBalcNFeDocumentos& docs, const std::string& arquivo) {
  fiscal::CarregarEventosXML(docs.CriarEventoNFe(), Ler(arquivo));
}

void CarregarInutilizacao(fiscal::TBalcNFeDocumentos& docs, const std::string& arquivo) {
  fiscal::CarregarInutilizacaoXML(docs.CriarInutNFe(), Ler(arquivo));
}

// The loop stops one short of the end, so argv[i + 1] exists. The first match wins, and its value
// is taken as it stands, even if it begins with "--".
std::string Opcao(int argc, char* const* argv, const std::string& nome, const std::string& padrao) {
  for (int i = 0; i + 1 < argc; ++i)
    if (nome == argv[i]) return argv[i + 1];
  return padrao;
}

// Looks at the last argument too, so an option without a value is present here while Opcao answers
// `padrao`.
bool TemOpcao(int argc, char* const* argv, const std::string& nome) {
  for (int i = 0; i < argc; ++i)
    if (nome == argv[i]) return true;
  return false;
}

}  // namespace nfe_tool
