// The registers of the auxiliary tables: add-ons, quick-key departments,
// label models, pre-sale cards and order stages.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/settings/register_tab.h"

namespace rovida {
class TROVIDATable;
}

namespace app {

// "Complementos": `complementos`.
class TAbaComplementos : public TAbaCadastro {
 public:
  explicit TAbaComplementos(Tfrmconfigdados& Tela);
  void Ligar() override;

 protected:
  TComandoSQL ConsultaLista() const override;
  void Editar(std::optional<std::int64_t> Chave) override;
  std::optional<std::int64_t> Gravar(std::optional<std::int64_t> Chave) override;
  std::string PerguntaApagar() const override {
    return "O complemento selecionado será excluído ?!";
  }
  std::string SemLinhaParaApagar() const override {
    return "Não tem complemento selecionado para excluir !";
  }
  void ApagarLinha(std::int64_t Chave) override;
  std::string PrimeiroCampo() const override { return "edtatalhocomplemento"; }
};

// "Departamentos": `dep`, one letter bound to one product.
class TAbaDepartamentos : public TAbaCadastro {
 public:
  explicit TAbaDepartamentos(Tfrmconfigdados& Tela);
  void Ligar() override;
  // ENTER in the product code, and the "..." beside it.
  void edtcodigodepEnter();
  void btbuscaproddepClick();

 protected:
  TComandoSQL ConsultaLista() const override;
  void Editar(std::optional<std::int64_t> Chave) override;
  std::optional<std::int64_t> Gravar(std::optional<std::int64_t> Chave) override;
  std::string PerguntaApagar() const override {
    return "O departamento selecionado será excluído ?!";
  }
  void ApagarLinha(std::int64_t Chave) override;
  std::string PrimeiroCampo() const override { return "edtatalhodep"; }

 private:
  void MostraProdutoEscolhido();
};

// "Etiquetas": `etiquetas`, the label printer's models.
class TAbaEtiquetas : public TAbaCadastro {
 public:
  explicit TAbaEtiquetas(Tfrmconfigdados& Tela);
  void Ligar() override;
  // The model's items (`etiq1`): the item editor opens through the dialog
  // service by its form name.
  void NovoItem();
  void AlterarItem();
  void ApagarItem();
  void ListarItens();

 protected:
  TComandoSQL ConsultaLista() const override;
  void Editar(std::optional<std::int64_t> Chave) override;
  std::optional<std::int64_t> Gravar(std::optional<std::int64_t> Chave) override;
  void DepoisDeGravar(std::int64_t Chave) override;
  std::string PerguntaApagar() const override { return "A etiqueta selecionada será excluída ?!"; }
  void ApagarLinha(std::int64_t Chave) override;
  std::string PrimeiroCampo() const override { return "edtdescricaoetiqueta"; }

 private:
  // The item table on the items of the edited model; null when none.
  rovida::TROVIDATable* ItensDoModelo();
  // The item table on the grid's current item (a message when none).
  bool PosicionaItem();
  int FItens = 0;  // the item grid's rows
};

// "Etapas de pedidos": `statuspd`.
class TAbaEtapas : public TAbaCadastro {
 public:
  explicit TAbaEtapas(Tfrmconfigdados& Tela);
  void Ligar() override;
  // The four colour panels and the shapes beside them.
  static const std::vector<std::pair<std::string, std::string>>& PaineisDeCor();

 protected:
  TComandoSQL ConsultaLista() const override;
  void Editar(std::optional<std::int64_t> Chave) override;
  std::optional<std::int64_t> Gravar(std::optional<std::int64_t> Chave) override;
  std::string PerguntaApagar() const override { return "A etapa selecionada será excluída ?!"; }
  std::string SemLinhaParaApagar() const override {
    return "Não existe nenhuma estapa para excluir !";
  }
  void ApagarLinha(std::int64_t Chave) override;
  std::string PrimeiroCampo() const override { return "edtdescricaostatus"; }
};

// "Modelos de NFe": `operacao`, the NF-e operation models.
class TAbaOperacoes : public TAbaCadastro {
 public:
  explicit TAbaOperacoes(Tfrmconfigdados& Tela);
  void Ligar() override;
  // The CFOP look-up of a CFOP field (its last three characters), and the
  // carrier's customer search.
  void BuscaCFOP(const std::string& Campo);
  void btbuscatranspClick();

 protected:
  TComandoSQL ConsultaLista() const override;
  std::vector<std::string> LinhaDaLista(rovida::TROVIDAQuery& Q) const override;
  void Editar(std::optional<std::int64_t> Chave) override;
  std::optional<std::int64_t> Gravar(std::optional<std::int64_t> Chave) override;
  std::string PerguntaApagar() const override { return "O ítem selecionado será excluído ?!"; }
  std::string SemLinhaParaApagar() const override { return "Não existe ítem para excluir !!"; }
  void ApagarLinha(std::int64_t Chave) override;
  std::string PrimeiroCampo() const override { return "edtdescricao_operacao"; }

 private:
  // The current model's summary under the list.
  void MostraResumo();
};

// "Usuários": `usuarios` and their rights in `acesso`.
class TAbaUsuarios : public TAbaCadastro {
 public:
  explicit TAbaUsuarios(Tfrmconfigdados& Tela);
  void Ligar() override;
  void btum_acessoClick();
  void bttodos_acessosClick();
  void bttiraum_acessoClick();
  void bttiratodos_acessosClick();
  // The badge: "56", five figures of the moment, the code in five and the
  // EAN-13 check numeral.
  static std::string Cracha(std::int64_t Codigo, double Momento);

 protected:
  TComandoSQL ConsultaLista() const override;
  void Editar(std::optional<std::int64_t> Chave) override;
  std::optional<std::int64_t> Gravar(std::optional<std::int64_t> Chave) override;
  std::string PerguntaApagar() const override { return "O ítem selecionado será excluído ?!"; }
  std::string SemLinhaParaApagar() const override { return "Não existe ítem para excluir !!"; }
  void ApagarLinha(std::int64_t Chave) override;
  std::string PrimeiroCampo() const override { return "edtnome_user"; }
  void DepoisDeListar() override { ListarDireitos(); }

 private:
  // The user whose rights are shown: the one edited, else the list's.
  std::optional<std::int64_t> UsuarioDosDireitos() const;
  void ListarDireitos();
  void ListarCatalogo();
  // Grants a right (a message when it is held already).
  bool Conceder(std::int64_t Acesso);
  std::vector<std::int64_t> FDireitos, FCatalogo;
};

// "Cartões de Pré-Venda": `cartao_prevenda`, one list and its buttons.
class TAbaCartoesPreVenda : public TAbaConfig {
 public:
  explicit TAbaCartoesPreVenda(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override {}
  void btnadicionarClick();
  void btnadddezClick();
  void btndeletarClick();
  void btnexcluirtodasClick();
  void btnmudarstatusClick();
  void btnmudarstatusdetodosClick();
  void btnimprimirClick();
  void btnimprimirtodosClick();
  void Listar();

  // "571", the number in nine places and the EAN-13 check numeral.
  static std::string CodigoDeBarras(std::int64_t Numero);

 private:
  std::optional<std::int64_t> CartaoAtual() const;
  void Imprimir(bool Todos);
  void Executa(const TComandoSQL& Comando);
  std::vector<std::int64_t> FNumeros;
  std::vector<bool> FImpressos;
  std::vector<std::string> FBarras;
};

}  // namespace app
