#include "fiscal/print/base/band_report.h"

#include "platform/balc_exception.h"

namespace fiscal {

namespace {
TRLMotor* motor_registrado = nullptr;
}

TRLItem* TRLBanda::Item(std::string_view nome) {
  for (auto& item : Itens)
    if (item.Nome == nome) return &item;
  return nullptr;
}

TRLBanda* TRLRelatorio::Banda(std::string_view nome) {
  for (auto& banda : Bandas)
    if (banda.Nome == nome) return &banda;
  return nullptr;
}

void RegistrarMotorRelatorios(TRLMotor* motor) { motor_registrado = motor; }

TRLMotor& MotorRelatorios() {
  if (motor_registrado == nullptr)
    throw platform::EBalcException("Nenhum motor de relatórios registrado");
  return *motor_registrado;
}

}  // namespace fiscal
