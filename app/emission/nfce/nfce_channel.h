// What the transmission talks to when it sends a note: the fiscal
// component itself in the program, a scripted stand-in in tests (status
// sequences, errors with given texts, time-outs).
#pragma once

#include <string>

namespace fiscal {
class TBalcNFe;
}

namespace app {

class TCanalNFCe {
 public:
  virtual ~TCanalNFCe() = default;
  // Sends the one document of the list (batch `lote`, synchronous, not
  // printed, not zipped); fills its procNFe or raises the component's
  // error (procNFe keeps the status of a rejection or denial).
  virtual void Enviar(fiscal::TBalcNFe& nfce, int lote) = 0;
  // The message of the last send's answer.
  virtual std::string Mensagem(fiscal::TBalcNFe& nfce) = 0;
  // The status and reason of the last send's receipt service.
  virtual int RetornoCStat(fiscal::TBalcNFe& nfce) = 0;
  virtual std::string RetornoMotivo(fiscal::TBalcNFe& nfce) = 0;
  // Asks the authority about the loaded document; its answer's status
  // and reason, or raises.
  virtual void Consultar(fiscal::TBalcNFe& nfce) = 0;
  virtual int ConsultaCStat(fiscal::TBalcNFe& nfce) = 0;
  virtual std::string ConsultaMotivo(fiscal::TBalcNFe& nfce) = 0;
  // Whether the last failed send ran out of time (the transport's own
  // time-out code, whichever library named it).
  virtual bool TempoEsgotado(fiscal::TBalcNFe&) { return false; }
};

// The component's own services.
class TCanalComponenteNFCe : public TCanalNFCe {
 public:
  void Enviar(fiscal::TBalcNFe& nfce, int lote) override;
  std::string Mensagem(fiscal::TBalcNFe& nfce) override;
  int RetornoCStat(fiscal::TBalcNFe& nfce) override;
  std::string RetornoMotivo(fiscal::TBalcNFe& nfce) override;
  void Consultar(fiscal::TBalcNFe& nfce) override;
  int ConsultaCStat(fiscal::TBalcNFe& nfce) override;
  std::string ConsultaMotivo(fiscal::TBalcNFe& nfce) override;
  bool TempoEsgotado(fiscal::TBalcNFe& nfce) override;
};

}  // namespace app
