// The shop of the payment tests: the sale screen's shop with the payment
// screen opened over a sale of a given gross amount, typing into its
// amount field, and the alerts and dialogs since a point.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/core/dialogs/message_dialogs.h"
#include "app/sale/payment/payment_lines.h"
#include "app/sale/payment/payment_screen.h"
#include "tests/app/sale/record/record_shop.h"

namespace app {
namespace {

inline bool Tem(const std::vector<std::string>& Lista, const std::string& Texto) {
  return std::find(Lista.begin(), Lista.end(), Texto) != Lista.end();
}

class TLojaPagamento : public TLojaGravacao {
 public:
  std::unique_ptr<Tfrmpgto> Abrir(double Bruto) {
    auto t = std::make_unique<Tfrmpgto>(*tela);
    t->pagamentos.bruto = Bruto;
    t->pagamentos.liquido = Bruto;
    t->FormActivate();
    Marca();
    return t;
  }
  // Characters typed into the amount field (Enter as "\r").
  void Digita(Tfrmpgto& t, const std::string& Texto) {
    if (t.Fechado()) return;
    t.SetFocus("edtpgto");
    for (const char c : Texto) {
      if (t.Fechado()) return;
      t.KeyPress(static_cast<TCaractere>(static_cast<unsigned char>(c)));
    }
  }
  void Marca() {
    alertas = dialogs.Shown(kFormAlerta).size();
    todos = dialogs.Shown().size();
  }
  std::vector<std::string> NovosAlertas() const {
    std::vector<std::string> r;
    const auto a = dialogs.Shown(kFormAlerta);
    for (std::size_t i = alertas; i < a.size(); ++i) r.push_back(a[i].Text(0));
    return r;
  }
  std::vector<std::string> NovosDialogos() const {
    std::vector<std::string> r;
    for (std::size_t i = todos; i < dialogs.Shown().size(); ++i)
      r.push_back(dialogs.Shown()[i].Form);
    return r;
  }
  std::size_t alertas = 0, todos = 0;
};

}  // namespace
}  // namespace app
