/*
 * Seals and opens the shop's stored secrets through the fiscal settings' vault, built anew for
 * each call on the key file path fixed by the constructor. Abrir needs the label that Selar was
 * given.
 */
#include "app/core/services/shop_secrets.h"

#include <utility>

#include "fiscal/services/settings_secrets.h"

namespace app {

TSegredosLoja::TSegredosLoja(std::string PastaTrabalho) {
  if (!PastaTrabalho.empty() && PastaTrabalho.back() != '/') PastaTrabalho += '/';
  FArquivoChave = std::move(PastaTrabalho) + "BalcDFe.key";
}

bool TSegredosLoja::Selado(std::string_view Armazenado) {
  return fiscal::TCofreConfiguracoes::Cifrado(Armazenado);
}

std::string TSegredosLoja::Selar(std::string_view Valor, std::string_view Rotulo) const {
  return fiscal::TCofreConfiguracoes(FArquivoChave).Cifrar(Valor, Rotulo);
}

std::string TSegredosLoja::Abrir(std::string_view Armazenado, std::string_view Rotulo) const {
  const std::size_t fim = Armazenado.find_last_not_of(' ');
  const std::string_view texto =
      fim == std::string_view::npos ? std::string_view{} : Armazenado.substr(0, fim + 1);
  // A clear text goes back whole, trailing blanks included; the trimmed view is for the sealed
  // form.
  if (!Selado(texto)) return std::string(Armazenado);
  return fiscal::TCofreConfiguracoes(FArquivoChave).Decifrar(texto, Rotulo);
}

}  // namespace app
