// The label-printer component: a label is built by one call per item and
// written in the command language of the printer's model to its port (a
// file), to be spooled raw. Positions and sizes are in the component's
// unit; the languages that count in dots get them converted by its DPI.
#pragma once

#include <string>

namespace platform {

enum class TEtqModelo { Nenhum = 0, PPLA, PPLB, ZPLII, EPL2, EscLabel, TSPL };
enum class TEtqUnidade { Milimetros = 0, Polegadas, Pontos, DecimosMM };  // inches in hundredths
enum class TEtqDPI { dpi203 = 0, dpi300, dpi600 };
enum class TEtqOrigem { Nenhuma = 0, Topo, Fundo };
// 0 normal, 1 270°, 2 180°, 3 90°.
enum class TEtqOrientacao { Normal = 0, R270, R180, R90 };
// Barcode types as the label layouts number them: 0 EAN-13, 4 Code 128,
// 5 Code 39 (others print as Code 128).
enum class TEtqBarras { EAN13 = 0, Code128 = 4, Code39 = 5 };

class TBalcEtiquetadora {
 public:
  TBalcEtiquetadora() = default;
  TBalcEtiquetadora(const TBalcEtiquetadora&) = delete;
  TBalcEtiquetadora& operator=(const TBalcEtiquetadora&) = delete;

  std::string Porta;
  TEtqModelo Modelo = TEtqModelo::Nenhum;
  TEtqUnidade Unidade = TEtqUnidade::Milimetros;
  TEtqDPI DPI = TEtqDPI::dpi203;
  TEtqOrigem Origem = TEtqOrigem::Nenhuma;
  bool LimparMemoria = true;
  int Temperatura = 10;
  int Velocidade = -1;     // -1: the printer's own
  int PaginaDeCodigo = 0;  // 0 none, 1 437, 2 850, 3 852, 4 860, 5 1250, 6 1252
  int Avanco = 0;
  bool BackFeed = false;
  int MargemEsquerda = 0;

  // A model of none raises EBalcException; the port file is created.
  void Ativar();
  void Desativar();
  bool Ativo() const noexcept { return ativo_; }

  void IniciarEtiqueta();
  void ImprimirTexto(TEtqOrientacao orientacao, const std::string& fonte, int multH, int multV,
                     int vertical, int horizontal, const std::string& texto, int subfonte,
                     bool reverso);
  void ImprimirBarras(TEtqOrientacao orientacao, TEtqBarras tipo, int larguraLarga, int larguraFina,
                      int vertical, int horizontal, const std::string& texto, int altura,
                      bool exibeCodigo);
  void ImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espessuraV,
                     int espessuraH);
  void ImprimirLinha(int vertical, int horizontal, int largura, int espessura);
  // errorLevel 0 L, 1 M, 2 Q, 3 H.
  void ImprimirQRCode(int vertical, int horizontal, const std::string& texto, int larguraModulo,
                      int errorLevel, int tipo);
  // Ends the label with its copies and the lines fed after it; the bytes
  // go to the port.
  void FinalizarEtiqueta(int copias, int avanco);

  // The bytes of the label being built (for tests and diagnostics).
  const std::string& Comandos() const noexcept;

 private:
  bool ativo_ = false;
  std::string comandos_;
  // A position or size in the printer's dots.
  int Pontos(int valor) const;
  void Linha(const std::string& comando);
  void ExigirAtivo() const;
};

}  // namespace platform
