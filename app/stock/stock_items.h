// What the stock movements outside a sale read: the items listed on the
// sale screen (`vendanfce`, in their order) and the products a listed
// product moves once its pack and kit are resolved.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace app {

class Tdm;

struct TItemListado {
  int codigo = 0;
  std::string ref;
  std::string barra;
  std::string descricao;
  std::string un;
  double qtde = 0;
  double valor_unitario = 0;
};

struct TMovimentoEstoque {
  int codigo = 0;
  double qtde = 0;
};

std::vector<TItemListado> ItensListados(Tdm& Dados);

// A pack moves its base product by its units times the quantity; a kit
// (the base of a pack too) moves each component by the component's
// quantity times it, never itself.
std::vector<TMovimentoEstoque> ResolverEmbalagemEKit(Tdm& Dados, int Codigo, double Qtde);

// Upper case, at most `Maximo` characters.
std::string TextoDoCampo(const std::string& Texto, std::size_t Maximo);

}  // namespace app
