// The register tabs of the auxiliary tables share one pattern: a read-only
// list of the table's rows (ENTER alters, Insert adds, Delete erases after
// a question ending in "?!", ESC leaves the screen, a double click
// alters) and an editor page, opened empty or filled from the current row,
// whose save runs in one transaction of the shared database and returns to
// the list. Each register gives its columns, its editor and its save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/services/sql_values.h"
#include "app/reports/settings/settings_tab.h"

namespace rovida {
class TROVIDAQuery;
class TROVIDADatabase;
}  // namespace rovida

namespace app {

// The controls of one register.
struct TControlesCadastro {
  std::string Paginas;  // its own page control ("pgccomplemento")
  std::string Lista;    // its pages' captions
  std::string Edicao;
  std::string Grade;  // the list grid
  std::vector<std::string> Colunas;
  std::string Novo, Altera, Apaga, Sair;  // the list's buttons
  std::string SairRotulo = "ESC - Cancelar";
  std::string Salva, Cancela;  // the editor's buttons
  std::string SalvaRotulo = "&Salvar";
  // Other controls of the list page.
  std::vector<std::string> ExtrasLista = {};
};

class TAbaCadastro : public TAbaConfig {
 public:
  TAbaCadastro(Tfrmconfigdados& Tela, std::string Caption, TControlesCadastro Controles);

  const TControlesCadastro K;  // its controls' names
  // Set by "INS - Novo", cleared by "ENTER - Alterar" and by the list.
  bool Inclusao = false;

  // The tab shown: the list re-read, its page shown, its grid focused.
  void Carregar() override;
  // The editor's save: true when stored.
  void Salvar() override;
  void Ligar() override;

  void Novo();
  void Alterar();
  void Apagar();
  void VoltarLista();

  // The key of the list's current row, none when the list is empty.
  std::optional<std::int64_t> ChaveAtual() const;
  // Re-reads the list and makes current the row of that key (or the row
  // at that position, kept inside the list).
  void Listar(std::optional<std::int64_t> Ir = std::nullopt, int Linha = 0);
  // The editor's key: the row altered, none for a new one.
  std::optional<std::int64_t> ChaveEditada() const { return FEditada; }
  // The key of the row a statement of this transaction just added.
  static std::int64_t UltimaChave(rovida::TROVIDADatabase& Banco, const std::string& Tabela,
                                  const std::string& Coluna);

 protected:
  // The list: the key first, then the grid's columns as texts.
  virtual TComandoSQL ConsultaLista() const = 0;
  virtual std::vector<std::string> LinhaDaLista(rovida::TROVIDAQuery& Q) const;
  // Fills the editor (none: a new row).
  virtual void Editar(std::optional<std::int64_t> Chave) = 0;
  // Stores the editor; returns the stored key, none when refused (the
  // register has said why).
  virtual std::optional<std::int64_t> Gravar(std::optional<std::int64_t> Chave) = 0;
  // After the list was re-read (the rows a register shows beside it).
  virtual void DepoisDeListar() {}
  // After a save: the list again (the label models stay in their editor).
  virtual void DepoisDeGravar(std::int64_t Chave);
  // Erasing the current row: its question, and the message when none.
  virtual std::string PerguntaApagar() const = 0;
  virtual std::string SemLinhaParaApagar() const { return {}; }
  virtual void ApagarLinha(std::int64_t Chave) = 0;
  // The first field of the editor.
  virtual std::string PrimeiroCampo() const = 0;

  // Refuses a save: a beep and the message.
  static std::nullopt_t Recusa(const std::string& Mensagem);
  // The editor's number fields read with "0" in front; a text that is not
  // a whole number raises, naming the field, before anything is written.
  long long Inteiro(const std::string& Controle, const std::string& NomeCampo);

  // The editor's fields in their order: ENTER or down moves on, up moves
  // back, ESC returns to the list (closes the screen with `EscFecha`);
  // ENTER in `SalvaNoEnter` saves.
  void TeclasDoEditor(const std::vector<std::string>& Campos, const std::string& SalvaNoEnter = {},
                      bool EscFecha = false);
  // Runs the save as its button does (errors shown).
  void SalvarComErro();
  // Adds (no key) or changes the row of the table with these values, in
  // one transaction; the row's key.
  std::int64_t GravarLinha(const std::string& Tabela, const std::string& ColunaChave,
                           std::optional<std::int64_t> Chave, TParametrosSQL Valores);
  // Shows the list (0) or the editor (1) without running their handlers.
  void MostraPagina(int Indice);

  std::vector<std::int64_t> FChaves;  // the list's keys, row by row
  std::optional<std::int64_t> FEditada;

 private:
  bool paginas_mudando = false;
};

// Adds or changes one row of a register in one transaction: the names of
// the values are the columns (they come from the code, never typed).
std::int64_t GravarLinhaCadastro(rovida::TROVIDADatabase& Banco, const std::string& Tabela,
                                 const std::string& ColunaChave, std::optional<std::int64_t> Chave,
                                 TParametrosSQL Valores);

// A list column of money: two places with the decimal comma.
std::string ValorDaLista(double Valor);
// A typed price rewritten as money text with two places, not padded.
std::string TextoValorEditado(const std::string& Texto);

}  // namespace app
