// Document and register numbers from the one-row table `sistema` of the
// shared database: each counter increments its column and reads it back in
// one transaction, so workstations asking at the same time receive
// different numbers, with no gap between them. A number handed out is
// never returned.
#pragma once

#include <string>

#include "platform/date_time.h"

namespace rovida {
class TROVIDADatabase;
class TROVIDAQuery;
}

namespace app {

enum class TContador {
  Movimento,
  Cupom,
  Ticket,
  Caixa,
  CP,
  CodigoBarras,
  Compra,
  Turno,
  Cliente,
  LoteFicha,
  Pre,
};

// The column of `sistema` that holds the counter.
const char* ColunaDoContador(TContador contador);

class TContadores {
 public:
  explicit TContadores(rovida::TROVIDADatabase& dbdados) : dbdados_(dbdados) {}

  // The next number of the counter; a counter that reads 0 after the
  // increment (empty, or never set) starts at 1. Raises the engine's
  // error (and hands out nothing).
  int Proximo(TContador contador);

  double ProximoMovimento() { return Proximo(TContador::Movimento); }
  int ProximoNumeroCupom() { return Proximo(TContador::Cupom); }
  int ProximoNumeroTicket() { return Proximo(TContador::Ticket); }
  int ProximoNumeroCaixa() { return Proximo(TContador::Caixa); }
  int ProximoNumeroCP() { return Proximo(TContador::CP); }
  int ProximoCodigoBarras() { return Proximo(TContador::CodigoBarras); }
  int ProximoNumeroCompra() { return Proximo(TContador::Compra); }
  int ProximoNumeroTurno() { return Proximo(TContador::Turno); }
  int ProximoCodigoCliente() { return Proximo(TContador::Cliente); }
  int ProximoLoteFicha() { return Proximo(TContador::LoteFicha); }
  int ProximoNumeroPre() { return Proximo(TContador::Pre); }

 private:
  static constexpr int kTentativasDeSorteio = 4;
  // One draw in its own transaction.
  void Sortear(rovida::TROVIDAQuery& qrmov, const std::string& coluna, int& numero);

  rovida::TROVIDADatabase& dbdados_;
};

// The internal EAN-13 of a product: "50", the number of the moment written
// "yyddz" (year, day, milliseconds) in its last five digits, the sequence
// in five digits, the check digit.
std::string CodigoBarrasInterno(int sequencia, platform::TDateTime agora);

}  // namespace app
