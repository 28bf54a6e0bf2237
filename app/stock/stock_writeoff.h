// Stock write-offs (`Tfrmperdas`, "Saída avulsa de estoque"): the items
// listed on the sale screen leave the stock without a sale, packs as their
// base product and kits as their components, each movement recorded in
// `perdas`; stock and rows in one script, one transaction. The exit-type
// picker `Tfrmgruposdesp` lists the types already used.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/core/forms/form.h"
#include "platform/date_time.h"

namespace app {

class Tfrmprinc;
class Tdm;
class TNavegacao;

inline constexpr int kAcessoEstoqueAvulso = 50;
inline constexpr const char* kFormGruposDesp = "Tfrmgruposdesp";

// The exit-type picker (`tipo` 1): the chosen type, none after ESC.
std::optional<std::string> EscolherTipoSaida(Tdm& Dados);

class Tfrmperdas : public TFormulario {
 public:
  explicit Tfrmperdas(Tfrmprinc& Tela);
  ~Tfrmperdas() override;

  TControle& edtdesclcto;
  TControle& edtgrupo;
  TControle& edtdata;
  TControle& edthora;

  void FormActivate();
  void btokClick();
  void btbuscagrupoClick();
  // Moves and records every listed item (one script, one transaction).
  void Lancar_Perdas();

 private:
  Tdm& Dados();
  void Corrigir();
  Tfrmprinc& FTela;
  std::unique_ptr<TNavegacao> FNavegacao;
};

}  // namespace app
