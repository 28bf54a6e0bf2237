// Tfrmconfigdados, the settings screen ("Configurações"): its page
// controls, the tabs' controllers, the first activation, the close and
// the key and colour handlers every field shares. Each tab loads its
// controls when it is shown and stores them when its save button is
// pressed; ESC closes the whole screen, dropping what was not saved.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/base/app_records.h"
#include "app/core/forms/form.h"
#include "app/reports/settings/settings_fields.h"
#include "app/reports/settings/settings_store.h"

namespace app {

class Tdm;
class Tdmbalc;
class TAbaConfig;

// What the settings screen reaches outside itself; the program and the
// runner give what they have, tests give stand-ins.
struct TLigacoesConfig {
  // The workstation's flags that follow a save at once.
  std::function<void(bool)> EconomicoNaImpressora{};  // Terminal_Impressora_economico
  std::function<void()> OcultarAgendaEntregas{};      // the main form's delivery grid
  // The vendor's participant service (off unless the vendor services are
  // switched on): the code it returns, empty when it is not asked.
  std::function<std::string(const TCadastro_cliente&)> CadastroParticipante{};
  // The pin pad's serial ports and the probe of one (true when it answered).
  std::function<std::vector<std::string>()> PortasSeriais{};
  std::function<bool(const std::string&)> TestarPinPad{};
  // The card sheet's preview (500 cards of `tblcartaoprevenda`).
  std::function<void()> VisualizarCartoes{};
  // The users' badge sheet's preview.
  std::function<void()> ImprimirCrachas{};
  // The label-field catalogue's default rows (the product issues' routine).
  std::function<void()> CriarCamposEtiquetaPadrao{};
  // The machine's IPv4 address for the waiter-app ticket.
  std::function<std::string()> IPLocal{};
};

class Tfrmconfigdados : public TFormulario {
 public:
  Tfrmconfigdados(Tdm& Dados, Tdmbalc* Automacao, std::string PastaTrabalho,
                  TLigacoesConfig Ligacoes = {});
  ~Tfrmconfigdados() override;

  void FormCreate();
  void FormActivate();

  // The page controls: their tabs' captions are their items.
  TControle& pgc;
  TControle& pgcconfiggeral;
  TControle& pgctabelas;
  TControle& pgcintegracoes;
  TControle& pgconfigspix;

  // Shows a tab of a page control by its caption (running its OnShow).
  void MostrarAba(TControle& Pagina, const std::string& Caption);
  // The caption of the tab a page control shows.
  static std::string AbaAtual(const TControle& Pagina);

  // The tabs (in the order they were made) and a tab by its caption.
  const std::vector<std::unique_ptr<TAbaConfig>>& Abas() const noexcept { return FAbas; }
  TAbaConfig* Aba(const std::string& Caption) const;

  TArmazemConfig& Armazem() noexcept { return FArmazem; }
  Tdm& Dados() noexcept { return FDados; }
  Tdmbalc* Automacao() noexcept { return FAutomacao; }
  const std::string& PastaTrabalho() const noexcept { return FPasta; }
  TLigacoesConfig& Ligacoes() noexcept { return FLigacoes; }

  bool carregado = false;

  // "Configuração avançada de transmissão": the dialog Tfrmconfignf,
  // modal.
  void AbrirTransmissao();

  // The shared handlers of the field families.
  void ProximoCampo(TAbaConfig& Aba, const std::string& Controle, bool Voltar);
  // Rewrites the NFC-e percentages as money text (leaving a general field).
  void FormataPercentuaisNFCe();

  // A save that failed: the error goes to the screen's error display
  // (the message dialog), nothing of the save stays.
  void ErroDeGravacao(const std::exception& Erro);

 protected:
  void FormClose() override;

 private:
  template <typename T>
  T& NovaAba();
  void PreparaCampos(TAbaConfig& Aba);

  Tdm& FDados;
  Tdmbalc* FAutomacao;
  std::string FPasta;
  TLigacoesConfig FLigacoes;
  TArmazemConfig FArmazem;
  std::vector<std::unique_ptr<TAbaConfig>> FAbas;
};

// The form name of the settings screen.
inline constexpr const char* kFormConfigDados = "Tfrmconfigdados";

}  // namespace app
