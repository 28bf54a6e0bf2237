// TBalcNFeDANFeESCPOS: the DANFCe, the event and voiding receipts and the
// paperless receipt as lines of the receipt printer's tag language, added
// to the printer component's Buffer and printed through it.
#pragma once

#include <string>
#include <vector>

#include "fiscal/print/base/nfe_danfce_class.h"
#include "platform/pos_printer.h"

namespace fiscal {

class TBalcNFeDANFeESCPOS : public TBalcNFeDANFCEClass {
 public:
  // Not owned.
  platform::TBalcPosPrinter* PosPrinter = nullptr;
  // The printer has a condensed font: lines use it.
  bool SuportaCondensado = true;

  std::string NomeClasse() const override { return "TBalcNFeDANFeESCPOS"; }

  // With Cancelada set, the event receipt; otherwise the DANFCe.
  void ImprimirDANFE(TNFe* ANFe = nullptr) override;
  // The DANFCe without the item list.
  void ImprimirDANFEResumido(TNFe* ANFe = nullptr) override;
  // The event receipt (both print the same).
  void ImprimirDANFECancelado(TNFe* ANFe = nullptr) override;
  void ImprimirEVENTO(TNFe* ANFe = nullptr) override;
  // The voiding receipt; the caller activates the printer.
  void ImprimirINUTILIZACAO(TNFe* ANFe = nullptr) override;
  void ImprimirCupomVerde(const std::string& QRCode, const std::string& MsgRodape,
                          TNFe* ANFe = nullptr) override;
  // Free text lines; the caller activates the printer.
  void ImprimirRelatorio(const std::vector<std::string>& ATexto, int AVias = 1,
                         bool ACortaPapel = true, bool ALogo = true);

 private:
  enum class TPreenchimento { Igual, Branco, Nenhum };

  platform::TBalcPosPrinter& Impressora() const;
  void AtivarImpressora();
  TNFe& DefinirDocumento(TNFe* ANFe);
  void Adicionar(const std::string& entrada);

  int Largura() const;
  std::string C() const { return SuportaCondensado ? "<c>" : ""; }
  bool ModoPaginaDisponivel() const;
  std::string Regiao(int esquerda, int altura, int largura) const;
  std::string EntradaLogo() const;
  std::string Numero(const TNFe& nfe) const;

  void MontarDANFCe(TNFe& nfe, bool resumido);
  void MontarCabecalho(const TNFe& nfe);
  void MontarTituloDANFCe(const TNFe& nfe);
  void MontarItens(TNFe& nfe);
  void MontarTotais(const TNFe& nfe);
  void MontarPagamentos(const TNFe& nfe);
  void MontarConsultaChave(const TNFe& nfe);
  void MontarIdentificacaoComQRCode(TNFe& nfe);
  void MontarInformacoesAdicionais(const TNFe& nfe);
  void MontarTributosLei12741(const TNFe& nfe);
  void MontarRodape();

  std::string MontarMensagensAmbiente(const TNFe& nfe, TPreenchimento preenchimento) const;
  std::string MontarConsumidor(const TNFe& nfe, int largura) const;
  std::string MontarIdentificacao(const TNFe& nfe, int largura, bool meia) const;
  std::string MontarMensagensFisco(const TNFe& nfe) const;
  std::string MontarQRCode(const TNFe& nfe, const std::string& texto, bool protocolo) const;
  std::string TextoQRCode(const TNFe& nfe);

  void MontarCabecalhoEvento(const TNFe& nfe, const TEventoNFe& eventos);
  void MontarJustificativaEvento(const TEventoNFe& eventos);
  void MontarTituloInutilizacao();
  void MontarDadosInutilizacao(const TinutNFe& inut);
};

}  // namespace fiscal
