// A scripted tax authority for settling, cancelling and voiding: each
// call takes the next answer of its list (the last one repeats) and every
// request is kept for the test to read.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/emission/nfce_after/authority_channel.h"
#include "fiscal/model/codes/dfe_exception.h"

namespace app::testing_support {

// Replays queued answers through the channel interface, so a test fixes what the authority says
// before it acts and reads counters and captured requests afterwards. Queries and voidings store
// their answer in a member before they may throw, and the matching Ultima method returns it; this
// separates a failure that carries a status from one that carries none. Events keep no such
// answer.
struct TPassoConsulta {
  TRespostaConsultaNFCe resposta{100, "Autorizado o uso da NF-e", {}, "143260000009999"};
  // When set the query raises with it, the service holding `resposta`.
  std::string erro{};
};

struct TPassoInutilizacao {
  int cStat = 102;
  std::string erro{};
};

class TAutoridadeRoteiro : public TCanalAutoridadeNFCe {
 public:
  std::deque<TPassoConsulta> Consultas{TPassoConsulta{}};
  std::deque<TRespostaEventoNFCe> Eventos{{135, "Evento registrado", "<procEventoNFe/>"}};
  std::deque<TPassoInutilizacao> Inutilizacoes{TPassoInutilizacao{}};
  std::string ErroEvento;

  int Limpezas = 0;
  int TotalConsultas = 0;
  std::vector<std::string> Justificativas;
  std::vector<TPedidoInutilizacao> Pedidos;

  void LimparConsulta(fiscal::TBalcNFe&) override {
    ++Limpezas;
    retida_ = {};
  }
  TRespostaConsultaNFCe Consultar(fiscal::TBalcNFe&) override {
    ++TotalConsultas;
    const TPassoConsulta p = Proximo(Consultas);
    if (!p.erro.empty()) {
      retida_ = p.resposta;
      throw fiscal::EBalcDFeException(p.erro);
    }
    retida_ = p.resposta;
    return p.resposta;
  }
  TRespostaConsultaNFCe UltimaConsulta(fiscal::TBalcNFe&) override { return retida_; }
  TRespostaEventoNFCe EnviarEvento(fiscal::TBalcNFe& nfce, std::int64_t) override {
    // Recorded ahead of the throw and of the answer, so a failed cancellation still counts as
    // sent. The caller must have filled event 0 first.
    Justificativas.push_back(nfce.EventoNFe()->Evento.Items(0).InfEvento.detEvento.xJust);
    if (!ErroEvento.empty()) throw fiscal::EBalcDFeException(ErroEvento);
    return Proximo(Eventos);
  }
  TRespostaInutilizacao Inutilizar(fiscal::TBalcNFe&, const TPedidoInutilizacao& pedido) override {
    Pedidos.push_back(pedido);
    const TPassoInutilizacao p = Proximo(Inutilizacoes);
    // The text is the same for every status; only cStat and the number vary.
    inut_ = {p.cStat, "Inutilizacao de numero homologado",
             "<procInutNFe n=\"" + std::to_string(pedido.NumeroInicial) + "\"/>"};
    if (!p.erro.empty()) throw fiscal::EBalcDFeException(p.erro);
    return inut_;
  }
  TRespostaInutilizacao UltimaInutilizacao(fiscal::TBalcNFe&) override { return inut_; }

  std::vector<int> NumerosInutilizados() const {
    std::vector<int> n;
    for (const auto& p : Pedidos) n.push_back(p.NumeroInicial);
    return n;
  }

 private:
  // Copies the front before popping it. With two steps queued, the first call returns step 1 and
  // the second and later calls return step 2. The list must not be empty, since front() would then
  // be undefined.
  template <typename T>
  static T Proximo(std::deque<T>& lista) {
    T valor = lista.front();
    if (lista.size() > 1) lista.pop_front();
    return valor;
  }
  TRespostaConsultaNFCe retida_;
  TRespostaInutilizacao inut_;
};

}  // namespace app::testing_support
