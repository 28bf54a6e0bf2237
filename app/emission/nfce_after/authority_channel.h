// What settling, cancelling and voiding NFC-e ask of the tax authority:
// the fiscal component's own services in the program, a scripted stand-in
// in tests. Every answer is untrusted input.
#pragma once

#include <cstdint>
#include <string>

namespace fiscal {
class TBalcNFe;
}

namespace app {

// The consultation's answer: its status and reason and the protocol group.
struct TRespostaConsultaNFCe {
  int cStat = 0;
  std::string xMotivo;
  std::string chNFe;
  std::string nProt;
};

// The first event's answer of a batch.
struct TRespostaEventoNFCe {
  int cStat = 0;
  std::string xMotivo;
  std::string XML;
};

struct TPedidoInutilizacao {
  std::string CNPJ;
  std::string Justificativa;
  int Ano = 0;
  int Modelo = 65;
  int Serie = 1;
  int NumeroInicial = 0;
  int NumeroFinal = 0;
};

struct TRespostaInutilizacao {
  int cStat = 0;
  std::string xMotivo;
  // The processed voiding document (empty when none came).
  std::string XML;
};

class TCanalAutoridadeNFCe {
 public:
  virtual ~TCanalAutoridadeNFCe() = default;
  // Forgets the status of an earlier consultation.
  virtual void LimparConsulta(fiscal::TBalcNFe& nfce) = 0;
  // Asks about the loaded document (its own key): raises on failure. The
  // loaded document gets the authority's protocol merged.
  virtual TRespostaConsultaNFCe Consultar(fiscal::TBalcNFe& nfce) = 0;
  // What the consultation holds now (after a failure, too).
  virtual TRespostaConsultaNFCe UltimaConsulta(fiscal::TBalcNFe& nfce) = 0;
  // Sends the component's event batch; raises when it is not sent.
  virtual TRespostaEventoNFCe EnviarEvento(fiscal::TBalcNFe& nfce, std::int64_t lote) = 0;
  // Voids the range: the answer when granted, else raises with the
  // authority's reason in the message.
  virtual TRespostaInutilizacao Inutilizar(fiscal::TBalcNFe& nfce,
                                           const TPedidoInutilizacao& pedido) = 0;
  // What the voiding service holds now (after a refusal, too).
  virtual TRespostaInutilizacao UltimaInutilizacao(fiscal::TBalcNFe& nfce) = 0;
};

class TCanalComponenteAutoridade : public TCanalAutoridadeNFCe {
 public:
  void LimparConsulta(fiscal::TBalcNFe& nfce) override;
  TRespostaConsultaNFCe Consultar(fiscal::TBalcNFe& nfce) override;
  TRespostaConsultaNFCe UltimaConsulta(fiscal::TBalcNFe& nfce) override;
  TRespostaEventoNFCe EnviarEvento(fiscal::TBalcNFe& nfce, std::int64_t lote) override;
  TRespostaInutilizacao Inutilizar(fiscal::TBalcNFe& nfce,
                                   const TPedidoInutilizacao& pedido) override;
  TRespostaInutilizacao UltimaInutilizacao(fiscal::TBalcNFe& nfce) override;
};

}  // namespace app
