// What settles an NFC-e row other than a normal authorisation: the status
// query and its repairs, the settling of one pending row, the start-up
// sweep of the last five days with its numbering gaps, the check before
// an issue, the cancellation event and the voiding of numbers. Each works
// on an `nfce` row by its internal key (`numero`) and reads the fiscal
// settings afresh.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/emission/nfce_after/authority_channel.h"
#include "platform/date_time.h"

namespace fiscal {
class TBalcNFe;
}

namespace app {

class Tdm;
class Tdmbalc;
class TPrincipal;
class TEmissorNFCe;
class TImpressaoDANFCe;

struct TOpcoesPosEmissao {
  // The clock (the computer's when empty).
  std::function<platform::TDateTime()> Agora{};
  // The authority (the fiscal component's own services when null).
  std::shared_ptr<TCanalAutoridadeNFCe> Canal{};
  // Prints the document loaded in the component (with the preview of an
  // interactive query). Nothing when empty.
  std::function<void(bool preview)> Imprimir{};
};

class TPosEmissaoNFCe {
 public:
  // The workstation's DANFCe printing, when the program made one.
  std::unique_ptr<TImpressaoDANFCe> Impressao;

  // The gap filler's bound: at most this many numbers voided in one run.
  static constexpr int kMaximoVacancias = 20;

  TPosEmissaoNFCe(Tdm& dm, Tdmbalc& dmbalc, TPrincipal& principal, TEmissorNFCe& emissor,
                  TOpcoesPosEmissao opcoes = {});
  ~TPosEmissaoNFCe();
  TPosEmissaoNFCe(const TPosEmissaoNFCe&) = delete;
  TPosEmissaoNFCe& operator=(const TPosEmissaoNFCe&) = delete;

  // The status code of the answer; 999 when no query was made.
  int Consultar_Situacao_NFCe(int numero, bool Interativo, bool Marcar_Estorno);
  void Processar_Pendencia_NFCe(int numero, bool Interativo);
  // The sweep: the rows of today and the four days before, their gaps,
  // and the sales recorded with their NFC-e pending.
  void Processar_Pendencias_NFCe();
  // The check before an issue: the row of the highest number. Always 0.
  int Verificar_Pendencias_NFCe();

  bool Cancelar_NFCe(int numero, const std::string& Justificativa, bool Interativo);
  bool Inutilizar_Numero_NFCe(int nfce_numero);
  // Voids the numbers missing from `nfce` between the two, inclusive.
  void Processar_Vacancias_NFCe(int menor, int maior);
  bool Inutilizar_NFCe(int Serie, int Numero, const std::string& Justificativa);
  bool Inutilizar_NFe(int Serie, int Numero, const std::string& Justificativa);

  // Issues, once each, the NFC-e of the recent sales a fiscal workstation
  // recorded with their note pending (never the sale being issued now);
  // how many were issued.
  int Emitir_NFCe_Pendentes();
  // The emitter's Emitir_NFCe, knowing which sale is being issued, so the
  // check before the issue can settle the others.
  int Emitir_NFCe(int venda, int numero);

  // The sweep's filter of `nfce` for the five days ending `hoje`.
  static std::string Filtro_Pendencias(platform::TDateTime hoje);

 private:
  platform::TDateTime Agora() const;
  TCanalAutoridadeNFCe& Canal();
  std::string PastaXML() const;
  std::string LerXML(const std::string& nome) const;
  void GravarXML(const std::string& texto, const std::string& nome) const;
  // True when the note's sale is gone (no row, or reversed).
  bool VendaAusente(int numero) const;
  // Records a voided number (the row of that number and series, else a
  // new one).
  void RegistrarInutilizacao(int nfce_numero, const std::string& serie, const std::string& xml);

  Tdm& dm_;
  Tdmbalc& dmbalc_;
  TPrincipal& principal_;
  TEmissorNFCe& emissor_;
  TOpcoesPosEmissao opcoes_;
  std::shared_ptr<TCanalAutoridadeNFCe> canal_;
  // The NF-e component of the model-55 voiding, made on first use.
  std::unique_ptr<fiscal::TBalcNFe> nfe_;
  int venda_em_emissao_ = 0;
  bool emitindo_pendentes_ = false;
};

}  // namespace app
