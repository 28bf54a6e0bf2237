#include "app/core/files/file_dialogs.h"

#include <filesystem>
#include <sstream>

#include "app/core/dialogs/dialog_service.h"

namespace app {

namespace {

// Shows the dialog and puts the current folder back.
TDialogAnswer Mostra(TDialogRequest pedido) {
  std::error_code erro;
  const auto pasta = std::filesystem::current_path(erro);
  const auto resposta = Dialogs().Show(pedido);
  if (!erro) std::filesystem::current_path(pasta, erro);
  return resposta;
}

}  // namespace

std::string SelecionaArquivoAbrir() {
  TDialogRequest pedido;
  pedido.Form = kFormAbrirArquivo;
  const auto r = Mostra(pedido);
  return r.Confirmed ? r.Value("arquivo") : std::string();
}

std::string SelecionaArquivosAbrir(std::vector<std::string>& lista) {
  TDialogRequest pedido;
  pedido.Form = kFormAbrirArquivo;
  pedido.Kind = 1;  // several files
  const auto r = Mostra(pedido);
  lista.clear();
  if (!r.Confirmed) return {};
  std::istringstream nomes(r.Value("arquivos", r.Value("arquivo")));
  for (std::string nome; std::getline(nomes, nome);)
    if (!nome.empty()) lista.push_back(nome);
  return lista.empty() ? std::string() : lista.front();
}

std::string SelecionaArquivoSalvar(const std::string& nome_padrao, const std::string& filtro, const std::string& titulo) {
  TDialogRequest pedido;
  pedido.Form = kFormSalvarArquivo;
  pedido.Texts = {titulo};
  pedido.Values = {{"arquivo", nome_padrao}, {"filtro", filtro}, {"pasta", nome_padrao.empty() ? "Desktop" : ""}};
  const auto r = Mostra(pedido);
  return r.Confirmed ? r.Value("arquivo") : std::string();
}

std::string SelecionaImagem(const std::string& nome_padrao, const std::string& filtro) {
  TDialogRequest pedido;
  pedido.Form = kFormSelecionarImagem;
  pedido.Values = {{"arquivo", nome_padrao}, {"filtro", filtro}};
  const auto r = Mostra(pedido);
  return r.Confirmed ? r.Value("arquivo") : std::string();
}

std::string SelecionaPasta(const std::string& inicio) {
  TDialogRequest pedido;
  pedido.Form = kFormSelecionarPasta;
  pedido.Values = {{"pasta", inicio}};
  const auto r = Mostra(pedido);
  return r.Confirmed && !r.Value("pasta").empty() ? r.Value("pasta") : inicio;
}

}  // namespace app
