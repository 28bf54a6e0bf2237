// The A4 DANFE in portrait (TfrlDANFeRLRetrato) and landscape
// (TfrlDANFeRLPaisagem): one form class with the landscape's differences
// as a switch. Internal to the DANFE renderer.
#pragma once

#include <string>
#include <vector>

#include "fiscal/print/base/band_builders.h"
#include "fiscal/print/danfe/danfe_form.h"

namespace fiscal {

class TDANFeA4 : public TfrlDANFeRL {
 public:
  TDANFeA4(TBalcNFeDANFeRL& danfe, TNFe& nfe, bool paisagem)
      : TfrlDANFeRL(danfe, nfe), paisagem_(paisagem) {}

  TRLRelatorio Montar() override;

 private:
  // One cell of a boxed row: caption, value, width and alignment.
  struct TCelula {
    std::string Legenda;
    std::string Valor;
    double Largura;
    TRLAlinhamento Alinhamento = TRLAlinhamento::Esquerda;
    std::string Nome;
  };

  // --- shared steps ---
  void PrepararStatus();
  void PrepararDadosAdicionais();
  std::string Numero() const;
  std::string Serie() const;
  std::string CNPJouCPF(const std::string& n) const;
  std::string Endereco(const std::string& lgr, const std::string& nro, const std::string& cpl,
                       const std::string& separador_cpl) const;

  // A boxed block: title (above in portrait, turned at the left in
  // landscape), then rows of cells; returns the band.
  TRLBanda Bloco(const std::string& nome, const std::string& titulo1, const std::string& titulo2,
                 const std::vector<std::vector<TCelula>>& linhas, double altura_linha);
  // One column of a grid's cells: caption, name prefix of the values,
  // start and width as parts of the cell, alignment, number of the first
  // value's name.
  struct TColunaGrade {
    std::string Legenda;
    std::string Nome;
    double Inicio;
    double Largura;
    TRLAlinhamento Alinhamento;
    int PrimeiroNumero;
  };
  TRLBanda Grade(const std::string& nome, const std::string& titulo, const std::string& curto,
                 int maximo_retrato, const std::vector<TColunaGrade>& colunas,
                 const std::vector<std::vector<std::string>>& celulas);
  void LinhaDeCelulas(TRLBanda& b, double x, double y, double largura, double altura,
                      const std::vector<TCelula>& celulas);
  TRLItem Legenda(const std::string& texto, double x, double y, double w) const;
  TRLItem Valor(const std::string& nome, const std::string& texto, double x, double y, double w,
                double h, TRLAlinhamento a) const;

  // --- bands ---
  void Canhoto(TRLRelatorio& r);
  void CanhotoBarra(TRLBanda& b, double largura);
  void Emitente(TRLRelatorio& r);
  void Destinatario(TRLRelatorio& r);
  void LocalRetiradaEntrega(TRLRelatorio& r, bool entrega);
  void Fatura(TRLRelatorio& r);
  void Duplicatas(TRLRelatorio& r);
  void Pagamentos(TRLRelatorio& r);
  void Impostos(TRLRelatorio& r);
  void Transporte(TRLRelatorio& r);
  void Avisos(TRLRelatorio& r);
  void CabecalhoItens(TRLRelatorio& r);
  void Itens(TRLRelatorio& r);
  void Continuacao(TRLRelatorio& r);
  void ISSQN(TRLRelatorio& r);
  void DadosAdicionais(TRLRelatorio& r);
  void MarcaDagua(TRLRelatorio& r);
  // Landscape: page 1 has the stub panel at the left; later pages use the
  // whole width.
  void AjustarPaginasPaisagem(TRLRelatorio& r);

  // --- item table columns ---
  struct TColunas {
    double codigo, ean, descricao, ncm, cst, cfop, unidade, quantidade, unitario, total,
        desconto, bcicms, vicms, bcst, vst, vipi, aliqicms, aliqipi, fim;
    bool mostra_desconto;
  };
  TColunas Colunas() const;

  bool paisagem_;
  double w_ = 0;       // width of the bands
  double x0_ = 0;      // landscape: room of the stub panel on page 1
  double titulo_ = 0;  // landscape: room of the turned titles
  double r_ = 30;      // height of a row of the boxed blocks

  // Status and protocol.
  std::string status_;
  bool mostra_status_ = false;
  bool mostra_protocolo_ = true;
  std::string faixa_;  // banner text
  std::string aviso_homologacao_;
  std::string legenda_protocolo_ = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
  std::string valor_protocolo_;
  int linhas_consulta_ = 0;
  bool mostra_aviso_contingencia_ = false;
  std::string texto_aviso_contingencia_;
  std::string segundo_codigo_;

  // Additional data: the part in the box and the continuation.
  std::string dados_adicionais_;
  std::string continuacao_;
  double altura_caixa_adicionais_ = 0;
};

}  // namespace fiscal
