// The product look-ups of every product screen: a product found by the
// code a cashier typed or scanned (never a deleted one), one column of a
// product, the product a supplier's item reference was linked to, and the
// tax classification of products (NCM, CEST, approximate-tax rates). They
// work on the main data module's product table `tblprod`, its CEST table
// `tblcest`, the query `qrcf` and the universal query `qru`.
#pragma once

#include <functional>
#include <string>

namespace rovida {
class TROVIDATable;
}

namespace app {

class Tdm;

class TBuscasProduto {
 public:
  // Shows the CEST picker over the filtered CEST table and leaves it on the
  // chosen row (the picker screen belongs to the product screens); without
  // one the first row counts.
  using TEscolheCEST = std::function<void(rovida::TROVIDATable& tblcest)>;

  explicit TBuscasProduto(Tdm& dm, TEscolheCEST escolhe_cest = {});

  // Each reopens `tblprod` filtered on the products that are not deleted
  // and leaves it on the match; true when found.
  // By barcode, else by reference, else by scale code.
  bool LocalizaProduto(const std::string& codigo);
  bool LocalizaProdutoPorBarra(const std::string& barra);
  // The text as a whole number (leading zeros dropped); EConvertError when
  // it is none.
  bool LocalizaProdutoPorCodigoBalanca(const std::string& codigo);
  // The text as a whole number, 0 when it is none.
  bool LocalizaProdutoPorCodigo(const std::string& codigo);

  // One column of a product; 0 or empty when null or no such product.
  double EstoqueProduto(int codigo);
  double PrecoVendaProduto(int codigo);
  std::string MarcaProduto(int codigo);
  std::string LinhaProduto(int codigo);

  // The code of the product with that reference (index `ref`, the table's
  // filter kept); 0 when none.
  int CodigoProdutoPorRef(const std::string& ref);
  // The product the supplier's item reference was last linked to, when it
  // is still a product that is not deleted; 0 otherwise.
  int ProdutoPorReferenciaFornecedor(const std::string& ref, int fornecedor);

  bool NCMCadastrado(const std::string& ncm);
  double AliquotaIBPTFederal(const std::string& ncm);
  double AliquotaIBPTEstadual(const std::string& ncm);
  double AliquotaIBPTMunicipal(const std::string& ncm);
  // Federal + state + municipal; 0 for an empty NCM.
  double AliquotaIBPTTotal(const std::string& ncm);

  // The CEST of an NCM: the NCM and its prefixes down to four characters
  // are searched in turn; one row gives its CEST, several ask the picker.
  std::string BuscaCEST(const std::string& ncm);
  // Replaces the CEST table with the lines "CEST;NCM;description" of a text
  // file, in one transaction; nothing happens when the file is missing.
  void ImportaTabelaCEST(const std::string& arquivo);
  // Clears NCM and CEST of every product whose NCM is not in `cf`.
  void LimpaNCMInexistente();

 private:
  rovida::TROVIDATable& Produtos();
  void ReabreProdutos();
  // On that index (empty: the primary one).
  void ReabreProdutos(const char* indice);
  double AliquotaIBPT(const std::string& ncm, const std::string& coluna);
  std::string ColunaProduto(int codigo, const std::string& coluna);

  Tdm& dm_;
  TEscolheCEST escolhe_cest_;
};

// The validator's verdict on a GTIN.
bool ValidaGTIN(const std::string& barra);

// The name of a scale model; any other code returns `atual` unchanged.
std::string NomeModeloBalanca(int codigo, const std::string& atual = {});

}  // namespace app
