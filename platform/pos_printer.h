// TBalcPosPrinter: the receipt-printer component. Lines written in its tag
// language ("<n>bold</n>", "</ce>", "</corte>", "<qrcode>...</qrcode>" and
// the rest listed in pos_printer_tags.cpp) are added to Buffer; Imprimir
// translates the tags into the command set of the chosen model, converts
// the text to the chosen code page and writes the bytes to the port file
// (or keeps them in Saida when there is no port).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pos_printer_commands.h"

namespace platform {

enum class TBalcPosPaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

struct TBalcConfigQRCode {
  int Tipo = 2;           // model 1 or 2
  int LarguraModulo = 4;  // dots per module
  int ErrorLevel = 0;     // 0 L, 1 M, 2 Q, 3 H
};

struct TBalcConfigBarras {
  bool MostrarCodigo = false;
  int LarguraLinha = 0;  // 0: the printer's default
  int Altura = 0;        // 0: the printer's default
  int Margem = 0;
};

// The logo stored in the printer's memory.
struct TBalcConfigLogo {
  int KeyCode1 = 1;
  int KeyCode2 = 0;
};

class TBalcPosPrinter {
 public:
  TBalcPosPrinter() = default;
  TBalcPosPrinter(const TBalcPosPrinter&) = delete;
  TBalcPosPrinter& operator=(const TBalcPosPrinter&) = delete;
  ~TBalcPosPrinter();

  TBalcPosPrinterModelo Modelo = TBalcPosPrinterModelo::ppTexto;
  // The port: a file that Ativar rewrites; empty keeps the bytes in Saida.
  std::string Porta;
  TBalcPosPaginaCodigo PaginaDeCodigo = TBalcPosPaginaCodigo::pc850;
  int ColunasFonteNormal = 48;
  // 0: derived from the normal font (4/3 of it, and half of it).
  int ColunasFonteCondensada() const;
  void SetColunasFonteCondensada(int valor) { colunas_condensada_ = valor; }
  int ColunasFonteExpandida() const;
  void SetColunasFonteExpandida(int valor) { colunas_expandida_ = valor; }
  // The column count of the current (normal) font.
  int Colunas() const { return ColunasFonteNormal; }
  int LinhasEntreCupons = 0;
  // Line spacing in dots; 0 keeps the printer's default.
  int EspacoEntreLinhas = 0;
  // "</corte>" cuts (with a partial cut when CortaParcial), or only feeds.
  bool CortaPapel = true;
  bool CortaParcial = false;
  // The component opens and closes its port by itself at each Imprimir,
  // so printing needs no Ativar.
  bool ControlePorta = false;
  TBalcConfigQRCode ConfigQRCode;
  TBalcConfigBarras ConfigBarras;
  TBalcConfigLogo ConfigLogo;
  // The workstation's escape sequences of the custom model.
  TBalcPosComandosCustom ComandosCustom;

  // Entries (lines) waiting for Imprimir.
  std::vector<std::string> Buffer;

  // The tags this model leaves out.
  std::vector<std::string> TagsNaoSuportadas() const;

  // Opens the port: the port file is created afresh.
  void Ativar();
  void Desativar();
  bool Ativo() const { return ativo_; }

  // Prints the Buffer entries (one line each) followed by AString, a line
  // feed when PulaLinha, Copias times. Refuses ("Impressora não está
  // ativa") when not active and the component does not control its port.
  // The Buffer is emptied, also on failure.
  void Imprimir(std::string_view AString = {}, bool PulaLinha = false, bool DecodificarTags = true,
                bool CodificarPagina = true, int Copias = 1);
  // Prints one line now: its tags translated, its text in the code page,
  // then a line feed; no initialisation (same rules as Imprimir).
  void ImprimirLinha(std::string_view Linha);
  // Sends one command now (same rules as Imprimir).
  void AbrirGaveta();
  void CortarPapel(bool Parcial = false);

  // The tag text of a page-mode region, in the printer's dots.
  std::string ConfigurarRegiaoModoPagina(int AEsquerda, int ATopo, int AAltura, int ALargura,
                                         int Direcao = 0) const;
  // Height in dots of n lines of text, and of the QR code of a text.
  int CalcularAlturaTexto(int Linhas) const;
  int CalcularAlturaQRCodeAlfaNumM(std::string_view Texto) const;
  // True when the file is a bitmap the printer can print.
  bool ValidaLogoBmp(const std::string& Arquivo) const;

  // The bytes of a tagged text for this model (no initialisation).
  std::string TraduzirTags(std::string_view texto, bool DecodificarTags = true,
                           bool CodificarPagina = true) const;
  // The initialisation sent at the start of each Imprimir.
  std::string Inicializacao() const;

  // Bytes written since Ativar when there is no port file.
  const std::string& Saida() const { return saida_; }
  // The tagged text of the last Imprimir (one copy), for logs and checks.
  const std::string& UltimoTexto() const { return ultimo_texto_; }

 private:
  void Gravar(const std::string& bytes);

  bool ativo_ = false;
  int colunas_condensada_ = 0;
  int colunas_expandida_ = 0;
  std::string saida_;
  std::string ultimo_texto_;
};

}  // namespace platform
