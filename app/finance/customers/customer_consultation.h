// `Tfrmconscli` ("Consulta no cadastro de clientes"): the customer chooser
// of the sale when the workstation takes orders. A picker of customers
// only, with the contacts and addresses, and the customer's past sales
// from which one is loaded again into the sale in progress ("Refazer esta
// venda").
#pragma once

#include "app/finance/customers/customer_list.h"

namespace app {

inline constexpr const char* kFormConsCli = "Tfrmconscli";

class Tfrmconscli : public Tfrmbuscacli {
 public:
  explicit Tfrmconscli(Tdm& dm);
  void FormActivate() override;
  void btapagacliClick() override {}
  void MostrarAba() override;
  void pgcChange();
  void btrefazerClick();

 protected:
  void AplicarBusca() override;

 private:
  void AtualizarVendas();
};

}  // namespace app
