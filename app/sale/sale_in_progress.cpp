#include "app/sale/sale_in_progress.h"

#include "app/core/startup/main_form.h"

namespace app {

struct TVendaEmAndamento::TEstado {};

TVendaEmAndamento::TVendaEmAndamento(TPrincipal& Principal)
    : Principal(Principal), FEstado(std::make_unique<TEstado>()) {}

TVendaEmAndamento::~TVendaEmAndamento() = default;

}  // namespace app
