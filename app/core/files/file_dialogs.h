// The standard file and folder dialogs through the dialog service. Each
// gives back the chosen name, or empty when the user cancels, and puts the
// process's current folder back afterwards: the program's relative names
// (settings files, "temp", the log folder) depend on it.
#pragma once

#include <string>
#include <vector>

namespace app {

// Form names of the dialogs and their answer fields ("arquivo", and
// "arquivos" with the names separated by line breaks; "pasta").
inline constexpr const char* kFormSalvarArquivo = "Selecionar_arquivo_salvar";
inline constexpr const char* kFormAbrirArquivo = "Selecionar_arquivo_abrir";
inline constexpr const char* kFormSelecionarImagem = "selecionar_imagem";
inline constexpr const char* kFormSelecionarPasta = "Seleciona_pasta";

std::string SelecionaArquivoAbrir();
// Several files: the first, and all of them in `lista`.
std::string SelecionaArquivosAbrir(std::vector<std::string>& lista);
// With no default name the dialog opens at the desktop.
std::string SelecionaArquivoSalvar(const std::string& nome_padrao, const std::string& filtro,
                                   const std::string& titulo = "Salvar arquivo...");
std::string SelecionaImagem(const std::string& nome_padrao, const std::string& filtro);
// The folder the browser ends on; the start folder when cancelled.
std::string SelecionaPasta(const std::string& inicio);

}  // namespace app
