// How a step of the runner fails: a step that cannot be carried out
// (exit 2), or an error of the logic that nothing handled (exit 1).
#pragma once

#include <stdexcept>
#include <string>

namespace flow {

class EPassoImpossivel : public std::runtime_error {
 public:
  EPassoImpossivel(int Linha, const std::string& Motivo)
      : std::runtime_error(Motivo), Linha(Linha) {}
  int Linha;
};

}  // namespace flow
