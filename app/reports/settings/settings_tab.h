// One tab of the settings screen: its fields (which the screen makes into
// controls and the views draw in order), its load when it is shown and
// its save. The generic load fills every field that names a column; the
// generic store converts them all before anything is written, so a value
// that does not convert stores nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/reports/settings/settings_fields.h"
#include "app/reports/settings/settings_store.h"

namespace app {

class Tfrmconfigdados;
class TControle;

class TAbaConfig {
 public:
  TAbaConfig(Tfrmconfigdados& Tela, std::string Caption, std::string Pagina);
  virtual ~TAbaConfig() = default;
  TAbaConfig(const TAbaConfig&) = delete;
  TAbaConfig& operator=(const TAbaConfig&) = delete;

  const std::string Caption;  // the tab's caption
  const std::string Pagina;   // the page control it is on ("pgcconfiggeral", ...)
  std::vector<TCampoConfig> Campos;

  // Its OnShow and its save button.
  virtual void Carregar() = 0;
  virtual void Salvar() = 0;
  // Wires the handlers of its own controls (after the screen made them).
  virtual void Ligar() {}
  // The name of its save button (clicking it runs Salvar, errors shown).
  std::string BotaoSalvar;

  const TCampoConfig* Campo(const std::string& Controle) const;

 protected:
  // The fields of a tab outside the general settings move on with ENTER
  // and close with ESC, but leaving them does not rewrite the NFC-e
  // percentages.
  void ForaDaFamiliaGeral();
  // Fills the fields of these columns from storage (secrets masked).
  void CarregarCampos(const std::vector<std::string>& Controles = {});
  // The stored values of the fields, converted (raises before anything is
  // written when one does not convert).
  void ColetarCampos(TGravacaoConfig& Gravacao, const std::vector<std::string>& Controles = {});

  TControle& C(const std::string& Nome);
  std::string T(const std::string& Nome);  // an edit's text
  bool Marcado(const std::string& Nome);
  int Posicao(const std::string& Nome);
  // The list selects the item at the position, none when out of range.
  void Seleciona(const std::string& Nome, int Posicao);
  void Foco(const std::string& Nome);
  // The text of a secret field as it is to be stored: the stored one when
  // it was not retyped.
  std::string SegredoDigitado(const TCampoConfig& Campo);

  Tfrmconfigdados& Tela;
  TArmazemConfig& Armazem;
  // The opened secrets shown masked, by control.
  std::map<std::string, std::string> FSegredos;
};

}  // namespace app
