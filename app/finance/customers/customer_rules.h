// The rules of the customer register that need no screen: the card
// number, the search text `dados`, the list's filters, the filter dialog's
// conditions and the map link of an address. Typed text goes into filters
// only as quoted literals (apostrophes doubled), never as conditions.
#pragma once

#include <string>
#include <vector>

#include "platform/date_time.h"

namespace app {

// "54" + "yyddz" of the moment in five digits + the code in five digits
// + the EAN-13 check digit.
std::string NumeroCartaoCliente(int Codigo, platform::TDateTime Agora);

// The text with every apostrophe doubled (inside a quoted literal).
std::string DobraAspas(const std::string& Texto);

// `Montar_Filtro_Clientes`.
std::string Montar_Filtro_Clientes(const std::string& Filtro, bool Cliente, bool Fornecedor,
                                   const std::string& Busca);
// The consultation's filter for a typed search (empty search: customers
// only); on the code order the exact code.
std::string FiltroBuscaConsulta(const std::string& Busca, bool OrdemCodigo);

// The search text: the parts joined by one blank.
std::string JuntaDados(const std::vector<std::string>& Partes);

// What the filter dialog was given.
struct TCriteriosFiltro {
  std::string nome, fantasia, bairro, cidade, uf, email, fone, busca;
  bool clientes = false;
  bool fornecedores = false;
};
std::string FiltroDoDialogo(const TCriteriosFiltro& Criterios);

// The web map search of an address (street, number, complement, district,
// postal code, municipality, state); empty when every part is empty.
std::string LinkMapa(const std::vector<std::string>& Partes);

}  // namespace app
