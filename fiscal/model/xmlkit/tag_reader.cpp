// Groups, attributes and the saved-group stack of the tag reader.
#include "fiscal/model/xmlkit/tag_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>
#include <utility>

#include "fiscal/model/xmlkit/xml_entities.h"
#include "platform/balc_exception.h"
#include "platform/balc_object_list.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr int kUltimoNivel = 10;
constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";

std::string SemBom(std::string texto) {
  if (texto.starts_with(kBomUtf8)) texto.erase(0, kBomUtf8.size());
  return texto;
}

// Trims blanks and control bytes. The cast to unsigned matters because bytes of accented UTF-8
// letters can be negative as char and would be trimmed too.
std::string AparaDireita(std::string_view texto) {
  std::size_t fim = texto.size();
  while (fim > 0 && static_cast<unsigned char>(texto[fim - 1]) <= ' ') --fim;
  return std::string(texto.substr(0, fim));
}

// The result is a view into the argument, so the underlying text must outlive it.
std::string_view AparaEsquerda(std::string_view texto) {
  std::size_t inicio = 0;
  while (inicio < texto.size() && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  return texto.substr(inicio);
}

// The first end tag "</name>" (or "</name:...>") from `de`: its position
// and length, npos when there is none.
std::pair<std::size_t, std::size_t> FimDoGrupo(std::string_view texto, std::string_view nome,
                                               std::size_t de) {
  const std::string fecha = "</" + std::string(nome) + ">";
  std::size_t pos = texto.find(fecha, de);
  if (pos != std::string_view::npos) return {pos, fecha.size()};
  // Used only when the plain end tag is missing. The length then runs to the closing bracket, or
  // covers just the searched prefix when there is no bracket.
  const std::string com_prefixo = "</" + std::string(nome) + ":";
  pos = texto.find(com_prefixo, de);
  if (pos == std::string_view::npos) return {pos, 0};
  const std::size_t maior = texto.find('>', pos);
  return {pos, maior == std::string_view::npos ? com_prefixo.size() : maior + 1 - pos};
}

}  // namespace

// One slot more than the last level, because slot 0 holds the whole text and levels 1 to 10 follow
// it.
TLeitor::TLeitor() : niveis_(kUltimoNivel + 1) {}

bool TLeitor::CarregarArquivo(std::string_view CaminhoArquivo) {
  const std::string caminho(CaminhoArquivo);
  std::ifstream arquivo(caminho, std::ios::binary);
  if (!arquivo) throw platform::EBalcException("Arquivo não encontrado: " + caminho);
  return CarregarArquivo(arquivo);
}

bool TLeitor::CarregarArquivo(std::istream& Stream) {
  Arquivo = SemBom(std::string(std::istreambuf_iterator<char>(Stream), {}));
  return true;
}

std::string TLeitor::rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim,
                             int item) {
  if (nivel < 1 || nivel > kUltimoNivel) throw platform::EListError(nivel);
  // Refreshed on each call, so text assigned straight to Arquivo is seen without a separate
  // loading step.
  niveis_[0] = Arquivo;
  const std::string fim =
      platform::Aparar(TagFim).empty() ? std::string(TagInicio) : std::string(TagFim);
  std::string texto = niveis_[static_cast<std::size_t>(nivel - 1)];
  Grupo.clear();

  // Drops one end tag and everything before it for each earlier item. For item 3 the text then
  // starts after the second end tag; when the tags run out it becomes empty and the search below
  // finds nothing.
  for (int i = 1; i < item && !texto.empty(); ++i) {
    const std::string fecha = "</" + fim + ">";
    const std::size_t pos = texto.find(fecha);
    if (pos == std::string::npos) {
      texto.clear();
    } else {
      texto.erase(0, pos + fecha.size());
    }
  }
  const auto [corte, tamanho_corte] = FimDoGrupo(texto, fim, 0);
  // Cuts the text just behind this item's end tag, so a start tag from a later item cannot be
  // picked up. The minimum keeps resize from growing the text when the tag stands at its end.
  if (corte != std::string::npos) texto.resize(std::min(texto.size(), corte + tamanho_corte + 1));

  std::size_t inicio = std::string::npos;
  // The character after the name must end it, so a search for prot does not stop at protNFe. The
  // form without attributes is tried first over the whole piece.
  for (const char depois : {'>', ' ', ':'}) {
    inicio = texto.find("<" + std::string(TagInicio) + depois);
    if (inicio != std::string::npos) break;
  }
  if (inicio == std::string::npos) return {};
  const auto [pos_fim, tamanho_fim] = FimDoGrupo(texto, fim, inicio);
  if (pos_fim == std::string::npos) return {};

  std::string resultado = AparaDireita(
      std::string_view(texto).substr(inicio, pos_fim + tamanho_fim - inicio));
  // Kept as this level's text, so a call with the next level searches only inside this group.
  niveis_[static_cast<std::size_t>(nivel)] = resultado;
  Grupo = resultado;
  return resultado;
}

std::string TLeitor::rCampoCNPJCPF(std::string_view TAGparada) {
  std::string valor = VarToStr(rCampo(TBalcTipoCampo::tcStr, "CNPJ", TAGparada));
  if (platform::Aparar(valor).empty()) valor = VarToStr(rCampo(TBalcTipoCampo::tcStr, "CPF", TAGparada));
  return valor;
}

std::string TLeitor::rAtributo(std::string_view Atributo, std::string_view Tag) {
  const std::string nome = platform::Aparar(Atributo);
  if (nome.empty()) return {};
  std::vector<std::string> formas;
  if (nome.back() == '=') {
    formas = {nome};
  } else {
    // The second form allows a blank before the equals sign; a name given with its own equals sign
    // is searched only that way.
    formas = {nome + "=", nome + " "};
  }
  const auto procurar = [&](std::size_t de) -> std::pair<std::size_t, std::size_t> {
    for (const auto& forma : formas) {
      const std::size_t pos = Grupo.find(forma, de);
      if (pos != std::string::npos) return {pos, forma.size()};
    }
    return {std::string::npos, 0};
  };

  auto [pos, tamanho] = procurar(0);
  const std::string tag = platform::Aparar(Tag);
  if (!tag.empty()) {
    const std::size_t pos_tag = Grupo.find(tag);
    if (pos_tag != std::string::npos && (pos == std::string::npos || pos < pos_tag)) {
      // Once the search restarts at the tag, the first hit is discarded: if nothing follows the
      // tag, the result is empty.
      std::tie(pos, tamanho) = procurar(pos_tag);
    }
  }
  if (pos == std::string::npos) return {};

  const std::string_view resto = AparaEsquerda(std::string_view(Grupo).substr(pos + tamanho));
  const std::size_t dupla = resto.find('"');
  const std::size_t simples = resto.find('\'');
  // Whichever quote comes first delimits the value, so the other kind may appear inside it.
  const char aspas = simples != std::string_view::npos && (dupla == std::string_view::npos ||
                                                           simples < dupla)
                         ? '\''
                         : '"';
  const std::size_t abre = resto.find(aspas);
  if (abre == std::string_view::npos) return {};
  const std::size_t fecha = resto.find(aspas, abre + 1);
  if (fecha == std::string_view::npos) return {};
  // Entities are decoded only after the closing quote is found, so an escaped quote inside the
  // value does not end it early.
  return DecodificarXML(AparaEsquerda(resto.substr(abre + 1, fecha - abre - 1)));
}

int TLeitor::PosLast(std::string_view SubStr, std::string_view S) {
  if (SubStr.empty()) return 0;
  const std::size_t pos = S.rfind(SubStr);
  // Adds 1 so that 0 can mean absent: the last a in banana is at index 5 and gives 6.
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

void TLeitor::GroupStore() { grupos_salvos_.push_back(Grupo); }

void TLeitor::GroupRestore(bool ARemoveLast) {
  if (grupos_salvos_.empty()) {
    Grupo = Arquivo;
    return;
  }
  Grupo = grupos_salvos_.back();
  // When it is not removed, the same group is restored again by the next call.
  if (ARemoveLast) grupos_salvos_.pop_back();
}

}  // namespace fiscal
