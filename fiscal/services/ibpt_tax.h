// TBalcIBPTax: the approximate-tax table (rates of federal, state and
// municipal taxes per NCM, NBS or service-list code) that receipts and
// invoices show. It loads the published semicolon-separated file (from a
// file, a stream, lines or a download), reports the lines it cannot read,
// finds the rates of a code, exports the table, and asks the rate
// provider's web interface for the rates of one product or service.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/balc_exception.h"
#include "platform/balc_http.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal {

class EBalcIBPTax : public platform::EBalcException {
 public:
  explicit EBalcIBPTax(const std::string& message) : platform::EBalcException(message) {}
};

enum class TBalcIBPTaxTabela : std::uint8_t { tabNCM, tabNBS, tabLST };
enum class TBalcIBPTaxExporta : std::uint8_t { exTXT, exCSV, exDSV, exXML, exHTML };

class TBalcIBPTaxRegistro {
 public:
  std::string NCM;
  std::string Excecao;
  TBalcIBPTaxTabela Tabela = TBalcIBPTaxTabela::tabNCM;
  std::string Descricao;
  double FederalNacional = 0;
  double FederalImportado = 0;
  double Estadual = 0;
  double Municipal = 0;
};

// Fields the product and service answers share.
struct TBalcIBPTaxDTO {
  std::string Codigo;
  std::string UF;
  std::string Descricao;
  double Nacional = 0;
  double Estadual = 0;
  double Municipal = 0;
  double Importado = 0;
  platform::TDateTime VigenciaInicio = 0;
  platform::TDateTime VigenciaFim = 0;
  std::string Chave;
  std::string Versao;
  std::string Fonte;
  double Valor = 0;
  platform::Currency ValorTributoNacional;
  platform::Currency ValorTributoEstadual;
  platform::Currency ValorTributoMunicipal;
  platform::Currency ValorTributoImportado;
  std::string JSON;
};

struct TBalcIBPTaxProdutoDTO : TBalcIBPTaxDTO {
  int EX = 0;
};

struct TBalcIBPTaxServicoDTO : TBalcIBPTaxDTO {
  std::string Tipo;
};

class TBalcIBPTax : public platform::TBalcHTTP {
 public:
  using TOnErroImportacao =
      std::function<void(const std::string& ALinha, const std::string& AErro)>;

  // The table file's lines as loaded.
  std::vector<std::string> Arquivo;
  // Address of the table file for DownloadTabela.
  std::string URLDownload;
  // The rate provider's web interface (scheme and host) for the API calls.
  std::string URLAPI;
  std::string Fonte;
  std::string Token;
  std::string CNPJEmpresa;
  TOnErroImportacao OnErroImportacao;

  const std::vector<TBalcIBPTaxRegistro>& Itens() const { return itens_; }
  platform::TDateTime VigenciaInicio() const { return vigencia_inicio_; }
  platform::TDateTime VigenciaFim() const { return vigencia_fim_; }
  const std::string& ChaveArquivo() const { return chave_arquivo_; }
  const std::string& VersaoArquivo() const { return versao_arquivo_; }

  // From a file; with a blank name, what is loaded stays (or the table is
  // downloaded when nothing is). True when the table has rows.
  bool AbrirTabela(std::string_view AFileName);
  bool AbrirTabela(std::istream& AConteudoArquivo);
  // An absent list raises "TStringList não pode ser vazio!".
  bool AbrirTabela(const std::vector<std::string>* AConteudoArquivo);
  bool DownloadTabela();

  // The first row whose code matches (contains the code with
  // BuscaParcial, else equals it in any case); the exception code is not
  // compared. False, outputs untouched, when none does.
  bool Procurar(std::string_view ACodigo, std::string& ex, std::string& descricao,
                TBalcIBPTaxTabela& tabela, double& aliqFedNac, double& aliqFedImp,
                double& aliqEstadual, double& aliqMunicipal, bool BuscaParcial = false) const;
  // The first row matching the code, the exception (any case) and the
  // table kind; null when none.
  const TBalcIBPTaxRegistro* Procurar(std::string_view ACodigo, std::string_view AEX,
                                      TBalcIBPTaxTabela ATabela, bool BuscaParcial = false) const;

  void Exportar(const std::string& AArquivo, TBalcIBPTaxExporta ATipo) const;
  void Exportar(const std::string& AArquivo, std::string_view ADelimitador, bool AQuoted) const;

  TBalcIBPTaxProdutoDTO API_ConsultarProduto(std::string_view ANCM, std::string_view AUF,
                                             int AExcecao, std::string_view ACodigoProprio,
                                             std::string_view ADescricaoProduto,
                                             std::string_view AUnidadeMedida, double AValorUnitario,
                                             std::string_view AGtin);
  TBalcIBPTaxServicoDTO API_ConsultarServico(std::string_view ANBS_LC116, std::string_view AUF,
                                             std::string_view ADescricaoServico,
                                             std::string_view AUnidadeMedida,
                                             double AValorUnitario);

 private:
  // Reads Arquivo into Itens; the number of rows read.
  int PopularItens();
  void Reportar(const std::string& linha, const std::string& erro) const;
  std::string TextoExportado(TBalcIBPTaxExporta ATipo) const;
  std::string TextoDelimitado(std::string_view ADelimitador, bool AQuoted) const;
  void ConferirCredenciais() const;
  std::string ObterJSON(std::string_view caminho, const std::string& consulta);

  std::vector<TBalcIBPTaxRegistro> itens_;
  platform::TDateTime vigencia_inicio_ = 0;
  platform::TDateTime vigencia_fim_ = 0;
  std::string chave_arquivo_;
  std::string versao_arquivo_;
};

// The fields of one table line: ";" separates, a field may be in double
// quotes (a doubled quote stands for one), blanks and control characters
// after a separator are skipped, and a separator at the end adds one empty
// field. An empty line gives no field.
std::vector<std::string> SepararCamposIBPTax(std::string_view linha);

// A number with a point or a comma; 0 when unreadable.
double NumeroIBPTax(std::string_view texto);
// A date "dd/mm/yyyy"; 0 when it is none.
platform::TDateTime DataIBPTax(std::string_view texto);

}  // namespace fiscal
