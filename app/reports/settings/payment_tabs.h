// The payment registers of the auxiliary tables: the payment forms
// (`formas`) and the instalment plans (`desdobra`), whose editor is the
// dialog Tfrmcadpgto.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/forms/form.h"
#include "app/reports/settings/register_tab.h"

namespace app {

// "Formas de Pgto.".
class TAbaFormas : public TAbaCadastro {
 public:
  explicit TAbaFormas(Tfrmconfigdados& Tela);
  void Ligar() override;
  // The event's extra fields.
  void rgeventoClick();
  // The customer: the search ("...", or the code "0") and a typed code.
  void btbuscacliClick();
  void edtcodigo_clienteEnter();

 protected:
  TComandoSQL ConsultaLista() const override;
  std::vector<std::string> LinhaDaLista(rovida::TROVIDAQuery& Q) const override;
  void Editar(std::optional<std::int64_t> Chave) override;
  std::optional<std::int64_t> Gravar(std::optional<std::int64_t> Chave) override;
  std::string PerguntaApagar() const override {
    return "Apagar a forma de pagamento selecionada ?!";
  }
  void ApagarLinha(std::int64_t Chave) override;
  std::string PrimeiroCampo() const override { return "edtdescricaoforma"; }

 private:
  bool MostraCliente(const std::string& Codigo);
};

// Tfrmcadpgto, "Cadastramento de Formas de Pagamento": one instalment
// plan, new (`novo`) or the one of `Codigo`.
class Tfrmcadpgto : public TFormulario {
 public:
  Tfrmcadpgto(rovida::TROVIDADatabase& Banco, bool Novo, std::optional<std::int64_t> Codigo);
  const bool novo;
  const std::optional<std::int64_t> Codigo;
  void FormActivate();
  void btsalvamClick();
  // The plan stored by the last save.
  std::optional<std::int64_t> Gravado;

 private:
  void Proximo(const std::string& Nome, bool Voltar);
  rovida::TROVIDADatabase& FBanco;
  std::vector<std::string> FOrdem;
};

// "Parcelamentos": the list; Novo and Alterar open Tfrmcadpgto.
class TAbaParcelamentos : public TAbaCadastro {
 public:
  explicit TAbaParcelamentos(Tfrmconfigdados& Tela);

 protected:
  TComandoSQL ConsultaLista() const override;
  std::vector<std::string> LinhaDaLista(rovida::TROVIDAQuery& Q) const override;
  void Editar(std::optional<std::int64_t> Chave) override;
  std::optional<std::int64_t> Gravar(std::optional<std::int64_t>) override { return std::nullopt; }
  std::string PerguntaApagar() const override { return "O cadastro será excluido ?!"; }
  void ApagarLinha(std::int64_t Chave) override;
  std::string PrimeiroCampo() const override { return "dbgridpgto"; }
};

// The form name of the instalment plan dialog.
inline constexpr const char* kFormCadPgto = "Tfrmcadpgto";

// A typed decimal: an optional minus, numerals and at most one comma.
bool DecimalDigitado(const std::string& Texto);

}  // namespace app
