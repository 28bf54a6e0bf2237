/*
 * Gathers receipt text, has TraduzirTags turn it into the model's bytes and passes every result
 * through Gravar, the one place that checks for activation and writes. The bytes go to the port
 * file or, when Porta is empty, pile up in saida_. Ativar empties both, so a session starts clean.
 */
#include "platform/pos_printer.h"

#include <fstream>

#include <qrencode.h>

#include "platform/balc_exception.h"
#include "platform/pos_bitmap.h"

namespace platform {

TBalcPosPrinter::~TBalcPosPrinter() = default;

int TBalcPosPrinter::ColunasFonteCondensada() const {
  // Multiplies first to keep the whole-number division exact for longer: 48 columns give 192 / 3 =
  // 64.
  return colunas_condensada_ > 0 ? colunas_condensada_ : ColunasFonteNormal * 4 / 3;
}

int TBalcPosPrinter::ColunasFonteExpandida() const {
  return colunas_expandida_ > 0 ? colunas_expandida_ : ColunasFonteNormal / 2;
}

void TBalcPosPrinter::Ativar() {
  saida_.clear();
  if (!Porta.empty()) {
    // Opened only to empty the file and prove it can be written; Gravar reopens it for each write.
    std::ofstream out(Porta, std::ios::binary | std::ios::trunc);
    if (!out) throw EBalcException("Não foi possível abrir a porta \"" + Porta + "\"");
  }
  ativo_ = true;
}

void TBalcPosPrinter::Desativar() { ativo_ = false; }

void TBalcPosPrinter::Gravar(const std::string& bytes) {
  // With ControlePorta set, writing works without Ativar and then adds to whatever the file
  // already holds.
  if (!ativo_ && !ControlePorta) throw EBalcException("Impressora não está ativa");
  if (Porta.empty()) {
    saida_ += bytes;
    return;
  }
  std::ofstream out(Porta, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a failed write shows in the check that follows.
  out.close();
  if (!out) throw EBalcException("Não foi possível gravar na porta \"" + Porta + "\"");
}

void TBalcPosPrinter::Imprimir(std::string_view AString, bool PulaLinha, bool DecodificarTags,
                               bool CodificarPagina, int Copias) {
  std::string texto;
  for (std::size_t i = 0; i < Buffer.size(); ++i) {
    if (i > 0) texto += '\n';
    texto += Buffer[i];
  }
  // Emptied before translating and writing, so an exception there doesn't leave old lines for the
  // next receipt.
  Buffer.clear();
  texto += AString;
  if (PulaLinha) texto += '\n';
  ultimo_texto_ = texto;
  const std::string corpo = TraduzirTags(texto, DecodificarTags, CodificarPagina);
  // The initialisation goes out once, ahead of all copies; a count below 1 prints one.
  std::string bytes = Inicializacao();
  for (int i = 0; i < (Copias < 1 ? 1 : Copias); ++i) bytes += corpo;
  Gravar(bytes);
}

void TBalcPosPrinter::ImprimirLinha(std::string_view Linha) {
  ultimo_texto_ = std::string(Linha);
  Gravar(TraduzirTags(ultimo_texto_ + "\n"));
}

// Sent as a tag so that TraduzirTags picks the command for the current model.
void TBalcPosPrinter::AbrirGaveta() { Gravar(TraduzirTags("</abre_gaveta>")); }

void TBalcPosPrinter::CortarPapel(bool Parcial) {
  Gravar(TraduzirTags(Parcial ? "</corte_parcial>" : "</corte_total>"));
}

std::string TBalcPosPrinter::ConfigurarRegiaoModoPagina(int AEsquerda, int ATopo, int AAltura,
                                                        int ALargura, int Direcao) const {
  return "<mp_regiao>" + std::to_string(AEsquerda) + "," + std::to_string(ATopo) + "," +
         std::to_string(AAltura) + "," + std::to_string(ALargura) + "," +
         std::to_string(Direcao) + "</mp_regiao>";
}

int TBalcPosPrinter::CalcularAlturaTexto(int Linhas) const {
  // Without a configured spacing a line counts as 30 dots, so 5 lines measure 150.
  const int altura = EspacoEntreLinhas > 0 ? EspacoEntreLinhas : 30;
  return Linhas * altura;
}

// Encodes the text just to learn its width in modules, then scales by the module size: 21 modules
// at 4 dots give 84. Level M is used whatever ConfigQRCode.ErrorLevel says, and text that can't be
// encoded gives 0.
int TBalcPosPrinter::CalcularAlturaQRCodeAlfaNumM(std::string_view Texto) const {
  const std::string dados(Texto);
  QRcode* qr = QRcode_encodeString(dados.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (qr == nullptr) return 0;
  const int modulos = qr->width;
  QRcode_free(qr);
  return modulos * (ConfigQRCode.LarguraModulo > 0 ? ConfigQRCode.LarguraModulo : 1);
}

bool TBalcPosPrinter::ValidaLogoBmp(const std::string& Arquivo) const {
  if (Arquivo.empty()) return false;
  TBitmapMonocromatico bmp;
  // Decodes the whole image and discards it, so the answer follows the reader's own limits on size
  // and format.
  return LerBitmapMonocromatico(Arquivo, bmp);
}

}  // namespace platform
