// The catalogue of access codes that guard operations (table `acessos`).
#pragma once

#include <span>

namespace app {

struct TCodigoAcesso {
  int codigo;
  const char* descricao;
};

// Every code in ascending order, with its description as stored.
std::span<const TCodigoAcesso> CatalogoDeAcessos();

inline constexpr int kAcessoEntrarNoSistema = 1;

}  // namespace app
