// Short ways to make the items of a band.
#pragma once

#include <string>

#include "fiscal/print/base/band_report.h"

namespace fiscal::rl {

inline TRLFonte Fonte(const std::string& nome, double tamanho, bool negrito = false,
                      bool italico = false) {
  TRLFonte f;
  f.Nome = nome;
  f.Tamanho = tamanho;
  f.Negrito = negrito;
  f.Italico = italico;
  return f;
}

// A one-line text (fitted to its box).
inline TRLItem Rotulo(const std::string& nome, const std::string& texto, double x, double y,
                      double w, double h, const TRLFonte& fonte,
                      TRLAlinhamento alinhamento = TRLAlinhamento::Esquerda) {
  TRLItem i;
  i.Nome = nome;
  i.Texto = texto;
  i.Esquerda = x;
  i.Topo = y;
  i.Largura = w;
  i.Altura = h;
  i.Fonte = fonte;
  i.Alinhamento = alinhamento;
  return i;
}

// A wrapping text; with `cresce` the band grows with it.
inline TRLItem Memo(const std::string& nome, const std::string& texto, double x, double y,
                    double w, double h, const TRLFonte& fonte,
                    TRLAlinhamento alinhamento = TRLAlinhamento::Esquerda, bool cresce = true) {
  TRLItem i = Rotulo(nome, texto, x, y, w, h, fonte, alinhamento);
  i.QuebraLinha = true;
  i.Cresce = cresce;
  return i;
}

inline TRLItem LinhaH(double x, double y, double w, double espessura = 1, bool pontilhada = false) {
  TRLItem i;
  i.Tipo = TRLTipoItem::Linha;
  i.Esquerda = x;
  i.Topo = y;
  i.Largura = w;
  i.Espessura = espessura;
  i.Pontilhado = pontilhada;
  return i;
}

inline TRLItem LinhaV(double x, double y, double h, double espessura = 1) {
  TRLItem i;
  i.Tipo = TRLTipoItem::Linha;
  i.Esquerda = x;
  i.Topo = y;
  i.Altura = h;
  i.Espessura = espessura;
  return i;
}

inline TRLItem Caixa(double x, double y, double w, double h, double espessura = 1,
                     std::uint32_t fundo = kRLSemCor, bool moldura = true) {
  TRLItem i;
  i.Tipo = TRLTipoItem::Caixa;
  i.Esquerda = x;
  i.Topo = y;
  i.Largura = w;
  i.Altura = h;
  i.Espessura = espessura;
  i.CorFundo = fundo;
  i.Moldura = moldura;
  return i;
}

inline TRLItem Imagem(const std::string& nome, const std::string& bytes, double x, double y,
                      double w, double h) {
  TRLItem i;
  i.Tipo = TRLTipoItem::Imagem;
  i.Nome = nome;
  i.Imagem = bytes;
  i.Esquerda = x;
  i.Topo = y;
  i.Largura = w;
  i.Altura = h;
  return i;
}

inline TRLItem Barras(const std::string& dados, double x, double y, double w, double h) {
  TRLItem i;
  i.Tipo = TRLTipoItem::CodigoBarras;
  i.Dados = dados;
  i.Esquerda = x;
  i.Topo = y;
  i.Largura = w;
  i.Altura = h;
  return i;
}

inline TRLItem QRCode(const std::string& dados, double x, double y, double w, double h,
                      char nivel = 'L') {
  TRLItem i;
  i.Tipo = TRLTipoItem::QRCode;
  i.Dados = dados;
  i.Esquerda = x;
  i.Topo = y;
  i.Largura = w;
  i.Altura = h;
  i.NivelQR = nivel;
  return i;
}

inline TRLBanda Banda(const std::string& nome, TRLTipoBanda tipo, double altura) {
  TRLBanda b;
  b.Nome = nome;
  b.Tipo = tipo;
  b.Altura = altura;
  return b;
}

}  // namespace fiscal::rl

namespace fiscal::rl {

// Stacks texts down a band at heights measured by the engine, so that a
// text of several lines pushes the next one down.
class TPilha {
 public:
  TPilha(TRLMotor& motor, TRLBanda& banda, double topo = 0) : motor_(motor), banda_(banda), y_(topo) {}

  // A wrapping text at the current height; empty texts take no room.
  TRLItem& Texto(const std::string& nome, const std::string& texto, double x, double largura,
                 const TRLFonte& fonte, TRLAlinhamento alinhamento = TRLAlinhamento::Centro) {
    TRLItem item = Memo(nome, texto, x, y_, largura, 0, fonte, alinhamento, false);
    item.Altura = texto.empty() ? 0 : motor_.AlturaTexto(fonte, largura, texto);
    y_ += item.Altura;
    banda_.Itens.push_back(item);
    if (y_ > banda_.Altura) banda_.Altura = y_;
    return banda_.Itens.back();
  }
  void Espaco(double altura) {
    y_ += altura;
    if (y_ > banda_.Altura) banda_.Altura = y_;
  }
  double Y() const { return y_; }

 private:
  TRLMotor& motor_;
  TRLBanda& banda_;
  double y_;
};

}  // namespace fiscal::rl
