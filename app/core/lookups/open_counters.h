// The headline figures of the tab, pre-sale and order screens: how many
// are open, how many restaurant tables are occupied, and the value of what
// is open, from the shared table `pre`. They change nothing.
#pragma once

namespace app {

class Tdm;

// What a total gives: the net value, the cancelled value or the gross.
enum TModoTotal : int { mtLiquido = 0, mtCancelamentos = 1, mtBruto = 2 };

class TContadoresAbertos {
 public:
  explicit TContadoresAbertos(Tdm& dm) : dm_(dm) {}

  int QtdeComandasAbertas();
  int QtdePreVendasAbertas();
  int QtdePedidosAbertos();
  int QtdeMesasOcupadas();
  // The rows of `tblpre` under its current filter (every row without one).
  int QtdePreFiltradas();

  // By mode: 0 products less cancelled, 1 cancelled, 2 products; any other
  // mode 0.
  double TotalComandasAbertas(int modo);
  double TotalPreVendasAbertas(int modo);
  double TotalPedidosAbertos(int modo);
  double TotalPreFiltradas(int modo);

 private:
  int Quantos(int tipo_movimento);
  double Total(int tipo_movimento, int modo);

  Tdm& dm_;
};

}  // namespace app
