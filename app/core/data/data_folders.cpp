/*
 * Derives the database folder from the configured data path and creates the document folders
 * beside it, reporting only those newly made.
 */
#include "app/core/data/data_folders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace app {

namespace {

bool Exists(const std::string& Folder) {
  std::error_code error;
  return std::filesystem::is_directory(Folder, error);
}

// Makes one level; true when the folder had to be made and was.
bool MakeFolder(const std::string& Folder) {
  if (Exists(Folder)) return false;
  std::error_code error;
  return std::filesystem::create_directory(Folder, error) && !error;
}

}  // namespace

std::string DatabaseFolder(const std::string& Dados) {
  const std::size_t separator = Dados.find_last_of("\\/");
  std::string last = separator == std::string::npos ? std::string() : Dados.substr(separator + 1);
  std::transform(last.begin(), last.end(), last.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "/loja/DADOS" is returned as it stands, while "/loja" becomes "/loja/dados".
  if (last == "dados") return Dados;
  return Dados + "/dados";
}

std::vector<std::string> CreateDocumentFolders(const std::string& Dados) {
  std::vector<std::string> made;
  auto make = [&](const std::string& Relative) {
    if (MakeFolder(Dados + Relative)) {
      made.push_back(Dados + Relative);
      return true;
    }
    return false;
  };
  // A new /xml gets its nfce folder at once; the loop then finds it present and does not list it
  // twice. Only one level is made per call, so when the data path itself is missing nothing is
  // created.
  if (make("/xml")) make("/xml/nfce");
  for (const char* folder : {"/xml/nfce", "/xml/nfe", "/xml/compras", "/documentos", "/comprovantes_tef"})
    make(folder);
  return made;
}

}  // namespace app
