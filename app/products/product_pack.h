// Kits and packs. `Tfrmkit` ("Montagem de kit") keeps the components of
// the kit that `tblprod` stands on (`prod2`); `Tfrmembalagem` ("Embalagem de
// produto") the unit a pack holds (`prod1`), and makes that unit from the
// pack with "F2 - Embalar copiando a embalagem"; `Tfrmembalagens` lists the
// packs that hold a unit.
#pragma once

#include <optional>
#include <string>

#include "app/products/product_context.h"

namespace app {

// A product by barcode, else by reference, deleted ones included; or,
// with an empty text, the product picker. Its code, none when not found.
std::optional<int> EscolherProduto(TProdutos& produtos, const std::string& texto);

class Tfrmkit : public TTelaProduto {
 public:
  explicit Tfrmkit(TProdutos& produtos);
  bool novo = false;

  void FormActivate() override;
  void btnovoClick();
  void btalterarClick();
  void btapagarClick();
  void btsalvarClick();
  void btdesistirClick();
  void btbuscaClick();
  void edtrefEnter();
  void btatualizar_precoClick();
  void btvoltarClick();
  void FecharPeloUsuario() override { btvoltarClick(); }

  // The sum of the components' line totals, each rounded to two decimals.
  double SomaKit();
  // The controls of the page chosen.
  void MostrarPagina();

 private:
  void Componente(std::optional<int> codigo, bool pela_referencia);
  void Listar();
  int FKit = 0;
};

class Tfrmembalagem : public TTelaProduto {
 public:
  explicit Tfrmembalagem(TProdutos& produtos);

  void FormActivate() override;
  void btsalvarClick();
  void btbuscaClick();
  void edtrefEnter();
  void btembalar_copiandoClick();

 private:
  void Conteudo(std::optional<int> codigo, bool pela_referencia);
  int FEmbalagem = 0;
};

class Tfrmembalagens : public TTelaProduto {
 public:
  explicit Tfrmembalagens(TProdutos& produtos);
  int codigo_produto = 0;

  void FormActivate() override;
  void bteditarClick();

 private:
  std::vector<int> FCodigos;
};

}  // namespace app
