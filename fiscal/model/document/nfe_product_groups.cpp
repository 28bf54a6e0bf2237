// The vehicle's fuel description.
#include "fiscal/model/document/nfe_product_groups.h"

#include <array>
#include <charconv>

namespace fiscal {

// Parses `tpComb` as a number and uses it to index the name table, so "2", "02" and "+2" all give
// "02 - GASOLINA".
std::string TveicProd::CombDescricao() const {
  // Code n sits at index n - 1. The array size and the upper bound tested below must change
  // together; a missing entry would still compile, as a null pointer.
  static constexpr std::array<const char*, 18> kNomes = {
      "01 - ALCOOL",
      "02 - GASOLINA",
      "03 - DIESEL",
      "04 - GASOGENIO",
      "05 - GAS METANO",
      "06 - ELETRICO/FONTE INTERNA",
      "07 - ELETRICO/FONTE EXTERNA",
      "08 - GASOL/GAS NATURAL COMBUSTIVEL",
      "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
      "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
      "11 - VIDE/CAMPO/OBSERVACAO",
      "12 - ALCOOL/GAS NATURAL VEICULAR",
      "13 - GASOLINA/GAS NATURAL VEICULAR",
      "14 - DIESEL/GAS NATURAL VEICULAR",
      "15 - GAS NATURAL VEICULAR",
      "16 - ALCOOL/GASOLINA",
      "17 - GASOLINA/ALCOOL/GAS NATURAL",
      "18 - GASOLINA/ELETRICO",
  };
  // Text that is not a whole integer counts as 0, which has no name.
  int codigo = 0;
  const char* first = tpComb.data();
  const char* last = first + tpComb.size();
  // `from_chars` accepts a minus but no leading plus, so the plus is stepped over here.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, codigo);
  // The test on `end` rejects trailing text: "16 " parses as 16 but stops before the blank. Empty
  // and overflowing text set `ec`.
  if (ec != std::errc() || end != last) codigo = 0;
  if (codigo >= 1 && codigo <= 18) return kNomes[static_cast<std::size_t>(codigo - 1)];
  // Returns the stored text as it is, sign and blanks included: "19" gives "19", and an empty
  // `tpComb` gives an empty string.
  return tpComb;
}

}  // namespace fiscal
