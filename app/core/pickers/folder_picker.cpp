/*
 * Supplies a folder tree with its contents and remembers the folder chosen. Paths are normalised
 * when the picker is built and activated, because the test for being under the root compares plain
 * text. Activation picks the starting folder, the listing methods feed the tree, and confirming
 * copies the current folder into the public answer, which the next activation starts from.
 */
#include "app/core/pickers/folder_picker.h"

#include <algorithm>
#include <filesystem>

namespace app {

namespace fs = std::filesystem;

namespace {

// Resolves links and ".." as far as the path exists, and falls back to a purely textual clean-up
// on error. Trailing slashes go, so "/home/" and "/home" compare equal, but "/" itself is kept.
std::string Normal(const std::string& pasta) {
  std::error_code erro;
  fs::path p = fs::weakly_canonical(fs::path(pasta), erro);
  if (erro) p = fs::path(pasta).lexically_normal();
  std::string texto = p.string();
  while (texto.size() > 1 && texto.back() == '/') texto.pop_back();
  return texto;
}

bool Dentro(const std::string& pasta, const std::string& raiz) {
  if (raiz == "/") return !pasta.empty() && pasta.front() == '/';
  // The slash after the root is required: "/home/ana2" begins with "/home/ana" but is not inside
  // it. The root "/" already ends in its slash, hence its own case above.
  return pasta == raiz || (pasta.size() > raiz.size() && pasta.compare(0, raiz.size(), raiz) == 0 && pasta[raiz.size()] == '/');
}

}  // namespace

TBuscaPasta::TBuscaPasta(std::string raiz) : raiz_(Normal(raiz)), atual_(raiz_) {}

void TBuscaPasta::Ativar() {
  atual_ = raiz_;
  if (pasta_selecionada.empty()) return;
  const std::string pasta = Normal(pasta_selecionada);
  std::error_code erro;
  if (Dentro(pasta, raiz_) && fs::is_directory(pasta, erro)) atual_ = pasta;
}

namespace {

// Calls `cada` with the name of each folder the tree shows under `pasta`
// until it returns false.
// Hidden folders are left out, except one on the way to `atual`.
template <typename F>
void ParaCadaSubpasta(const std::string& pasta, const std::string& atual, F cada) {
  std::error_code erro;
  fs::directory_iterator it(pasta, fs::directory_options::skip_permission_denied, erro);
  // The error_code forms keep an unreadable folder from throwing; an error ends the listing with
  // the names found so far.
  for (; !erro && it != fs::directory_iterator(); it.increment(erro)) {
    const std::string nome = it->path().filename().string();
    std::error_code tipo;
    if (nome.empty() || !it->is_directory(tipo)) continue;
    // With `atual` at "/home/.config/x", the folder ".config" is shown under "/home", because
    // otherwise the tree could not open down to the current folder.
    if (nome.front() == '.' && !Dentro(atual, (pasta == "/" ? "/" : pasta + "/") + nome)) continue;
    if (!cada(nome)) return;
  }
}

}  // namespace

std::vector<std::string> TBuscaPasta::Subpastas(const std::string& pasta) const {
  std::vector<std::string> nomes;
  ParaCadaSubpasta(pasta, atual_, [&](const std::string& nome) {
    nomes.push_back(nome);
    return true;
  });
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

bool TBuscaPasta::TemSubpastas(const std::string& pasta) const {
  bool tem = false;
  ParaCadaSubpasta(pasta, atual_, [&](const std::string&) {
    tem = true;
    // Returning false stops the walk at the first visible folder, which is enough for a yes or no.
    return false;
  });
  return tem;
}

std::vector<std::string> TBuscaPasta::Caminho() const {
  std::vector<std::string> caminho{raiz_};
  if (!Dentro(atual_, raiz_) || atual_ == raiz_) return caminho;
  // Cuts off the root and its slash, then rebuilds the path piece by piece: root "/home" and
  // current "/home/a/b" give "/home", "/home/a" and "/home/a/b".
  std::string resto = atual_.substr(raiz_ == "/" ? 1 : raiz_.size() + 1);
  std::string pasta = raiz_;
  while (!resto.empty()) {
    const auto barra = resto.find('/');
    pasta = (pasta == "/" ? "/" : pasta + "/") + resto.substr(0, barra);
    caminho.push_back(pasta);
    resto = barra == std::string::npos ? std::string() : resto.substr(barra + 1);
  }
  return caminho;
}

std::string TBuscaPasta::Executar() {
  Ativar();
  TDialogRequest pedido;
  pedido.Form = kFormBuscaPasta;
  pedido.Texts = {"Seleção de pasta"};
  pedido.Model = this;
  const auto resposta = Dialogs().Show(pedido);
  if (resposta.Confirmed) Confirmar();
  else Cancelar();
  return pasta_selecionada;
}

}  // namespace app
