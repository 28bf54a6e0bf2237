// `Tfrmbuscacli` ("Pesquisa no Cadastro de Clientes"), the one list of
// `cliente`: the register's maintenance screen (new, change, delete, the
// contacts and delivery addresses, the store-credit cards, the export and
// the map) and, with `consulta` set, the picker other screens open to
// choose a customer or a supplier, which it leaves as the current row of
// `tblcli` (with an optional delivery address and its fee).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/forms/screens.h"
#include "app/core/pickers/table_picker.h"
#include "app/finance/customers/customer_links.h"
#include "app/finance/customers/screen_parts.h"

namespace app {

class Tdm;

inline constexpr const char* kFormBuscaCliente = "Tfrmbuscacli";
inline constexpr const char* kGradeBuscaCli = "gridbuscacli.cnf";
inline constexpr const char* kGradeBuscaCliEnderecos = "gridbuscaclienderecos.cnf";
// Rows the grid draws at most (the table behind it is searched whole).
inline constexpr int kLinhasNaGrade = 500;

class Tfrmbuscacli : public TTelaCadastro, public TPickerTabela {
 public:
  explicit Tfrmbuscacli(Tdm& dm);

  // Public fields of the opener.
  bool consulta = false;
  int ordenacao = 0;
  std::string filtro;
  int codigo = 0;
  int Venda_Endereco_entrega = 0;
  double Venda_Taxa_entrega = 0;

  // The activation: also after a window the list opened closes.
  virtual void FormActivate();

  // The list as a picker through the dialog service.
  void Ativar() override { FormActivate(); }
  void Confirmar() override;
  void Cancelar() override;
  void Fechar() override;
  std::string ArquivoGradeLeitura() const override { return kGradeBuscaCli; }
  std::string ArquivoGradeGravacao() const override { return kGradeBuscaCli; }
  std::string ArquivoGrade(const std::string& Grade) const override {
    if (Grade == "dbgridforn") return kGradeBuscaCli;
    if (Grade == "dbgridenderecos") return kGradeBuscaCliEnderecos;
    return {};
  }

  // The grid's typing.
  void Digita(TCaractere Tecla);
  void Apaga();
  void DefineBusca(const std::string& Texto);
  const std::string& Busca() const noexcept { return FBusca; }
  // 0 code, 1 name, 2 CPF/CNPJ, 3 address.
  void MudaOrdem(int Ordem);
  int Ordem() const noexcept { return FOrdem; }
  std::string FiltroDaLista() const;

  void btokClick();
  void btvoltaClick();
  void btnovoClick();
  void btalterarClick();
  virtual void btapagacliClick();
  void btfiltrarClick();
  void btdesfiltraClick();
  void btcartaoClick();
  void btexportarcsvClick();
  void btmapsClick();

  // The tabs of contacts and delivery addresses.
  void ContatoNovo();
  void ContatoAlterar();
  void ContatoApagar();
  void EnderecoNovo();
  void EnderecoAlterar();
  void EnderecoApagar();
  void EnderecoSelecionar();

  // The grids drawn again from the tables.
  void AtualizarGrades();
  // The controls of the tab shown (the page control's).
  virtual void MostrarAba();
  Tdm& Dados() const noexcept { return FDm; }

 protected:
  Tfrmbuscacli(Tdm& dm, const char* Classe, const char* Caption, const char* Titulo);
  virtual void AplicarBusca();
  // An editor closed: the activation again, on the row it left.
  void DepoisDoEditor();
  // An editor (the register's, a contact's or an address's) on a new row
  // or on the current one, shown modal.
  template <class Editor>
  void Editar(bool Novo) {
    Editor editor(FDm);
    editor.novo = Novo;
    editor.FormActivate();
    MostrarModal(editor);
  }
  // Whether the operator may delete, said when not.
  bool PodeExcluir();
  // The question asked; on yes the deletion run (its failure said). False
  // when the answer is no.
  bool ExcluirConfirmado(const char* Pergunta, const std::function<void()>& Excluir);
  // The list opened in the name order on the opener's code, then put in
  // the order asked for on the same row.
  void AbrirNaOrdem();
  std::string CodigoAtual() const;
  std::string CampoAtual(const char* Campo) const;
  void ReabrirDetalhes();

  Tdm& FDm;
  std::string FBusca;
  int FOrdem = 0;

 private:
  void Montar();
};

// The store-credit cards of the rows of `tblcli` as filtered.
TCartoesConvenio CartoesConvenio(Tdm& dm);

// The row of that code when the text is one (the code order's search).
bool LocalizaCodigo(rovida::TROVIDATable& Tabela, const std::string& Texto);

}  // namespace app
