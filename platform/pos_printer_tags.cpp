// The tag language of the receipt printer and its translation.
//
// Tags without content: <c> </c> condensed on/off; <n> </n> bold on/off;
// <e> </e> double width on/off; </ce> </ae> </ad> centre, left, right;
// </fn> every style off; </zera> reset the printer (with code page and
// line spacing); </lf> line feed; </logo> the logo stored in the printer;
// </linha_simples> </linha_dupla> a line of "-" or "=" across the current
// font; </pular_linhas> feed the lines between receipts; </corte>
// </corte_total> </corte_parcial> feed them and cut; </abre_gaveta> open
// the drawer; </beep>; <mp> </mp> page mode on, print and leave.
//
// Tags with content: <bmp>file</bmp> a bitmap file; <ean13>12 figures
// </ean13>; <qrcode_tipo>n</qrcode_tipo>, <qrcode_error>n</qrcode_error>
// and <qrcode_largura>n</qrcode_largura> set the QR code that
// <qrcode>data</qrcode> prints; <mp_regiao>left,top,height,width,direction
// </mp_regiao> a page-mode region.
//
// Any other "<" is text. The text model drops every tag and keeps the text
// of <qrcode> and <ean13>; the custom model sends the workstation's own
// sequences and nothing for the tags it has none for.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "platform/pos_bitmap.h"
#include "platform/pos_code_pages.h"
#include "platform/pos_printer.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

// Names as they stand between the brackets, matched exactly and by case, so "<N>" stays text. A
// name added here also needs a branch in Simples; without one the tag is swallowed and nothing is
// sent.
constexpr std::string_view kTagsSimples[] = {
    "c",          "/c",          "n",           "/n",        "e",          "/e",
    "/ce",        "/ae",         "/ad",         "/fn",       "/zera",      "/lf",
    "/logo",      "/linha_simples", "/linha_dupla", "/pular_linhas", "/corte", "/corte_total",
    "/corte_parcial", "/abre_gaveta", "/beep",   "mp",        "/mp"};

// These take effect when their closing tag follows; Conteudo holds a branch for each.
constexpr std::string_view kTagsConteudo[] = {"bmp",        "ean13",          "qrcode_tipo",
                                              "qrcode_error", "qrcode_largura", "qrcode",
                                              "mp_regiao"};

template <std::size_t N>
bool Contem(const std::string_view (&lista)[N], std::string_view nome) {
  for (auto n : lista)
    if (n == nome) return true;
  return false;
}

std::string Byte(int b) { return std::string(1, static_cast<char>(b & 0xFF)); }

// The low byte goes first, as the commands expect their 16-bit numbers: 300 is 0x012C and gives 2C
// 01.
std::string Palavra(int v) { return Byte(v & 0xFF) + Byte((v >> 8) & 0xFF); }

int PaginaNumero(TBalcPosPaginaCodigo pc) {
  switch (pc) {
    case TBalcPosPaginaCodigo::pc437: return 437;
    case TBalcPosPaginaCodigo::pc850: return 850;
    case TBalcPosPaginaCodigo::pc852: return 852;
    case TBalcPosPaginaCodigo::pc860: return 860;
    case TBalcPosPaginaCodigo::pc1252: return 1252;
    // pcUTF8 also ends here, so Descarregar must test for it before it takes 0 to mean ASCII.
    default: return 0;
  }
}

// Translates one text in a single pass. Plain characters gather in pendente_, and a command first
// flushes them to saida_, so text and printer bytes keep the order of the input. Neither buffer is
// cleared at the start of Traduzir, so an object serves one text; TraduzirTags makes a new one per
// call. The printer is held by reference and must outlive the object.
class TTradutor {
 public:
  TTradutor(const TBalcPosPrinter& impressora, bool codificar)
      : p_(impressora),
        c_(ComandosDoModelo(impressora.Modelo)),
        texto_(impressora.Modelo == TBalcPosPrinterModelo::ppTexto),
        custom_(impressora.Modelo == TBalcPosPrinterModelo::ppCustomPos),
        codificar_(codificar),
        qr_(impressora.ConfigQRCode) {}

  std::string Traduzir(std::string_view entrada, bool decodificar) {
    std::size_t i = 0;
    while (i < entrada.size()) {
      if (decodificar && entrada[i] == '<') {
        // The next '>' ends the name, whatever lies between. In "<a <n>" the first try reads the
        // name "a <n", which is in neither list; just that first '<' becomes text, and the scan
        // still finds <n> further on.
        const auto fim = entrada.find('>', i);
        if (fim != std::string_view::npos) {
          const std::string_view nome = entrada.substr(i + 1, fim - i - 1);
          if (Contem(kTagsSimples, nome)) {
            Simples(nome);
            i = fim + 1;
            continue;
          }
          if (Contem(kTagsConteudo, nome)) {
            const std::string fecha = "</" + std::string(nome) + ">";
            // Without its closing tag the opening one falls through and is printed as text. With
            // it, the content is handed over whole and the scan resumes after the closing tag, so
            // tags inside the content are not translated.
            const auto f = entrada.find(fecha, fim + 1);
            if (f != std::string_view::npos) {
              Conteudo(nome, entrada.substr(fim + 1, f - fim - 1));
              i = f + fecha.size();
              continue;
            }
          }
        }
      }
      pendente_ += entrada[i++];
    }
    // Text after the last command is still pending here.
    Descarregar();
    return saida_;
  }

 private:
  void Texto(std::string_view t) { pendente_ += t; }

  void Comando(const std::string& bytes) {
    Descarregar();
    if (!texto_) saida_ += bytes;
  }

  // Pending text: CR LF and LF become the line feed, code page applied.
  void Descarregar() {
    if (pendente_.empty()) return;
    std::string linhas;
    for (char ch : pendente_)
      if (ch != '\r') linhas += ch;
    // The run is encoded as a whole because Traduzir adds single bytes, and a UTF-8 character of
    // several bytes can be converted only when complete.
    const int pagina = PaginaNumero(p_.PaginaDeCodigo);
    if (!codificar_ || p_.PaginaDeCodigo == TBalcPosPaginaCodigo::pcUTF8) saida_ += linhas;
    else if (pagina == 0) saida_ += CodificarASCII(linhas);
    else saida_ += CodificarPaginaCodigo(linhas, pagina);
    pendente_.clear();
  }

  // The styles are tracked here because the width of a drawn line depends on them; double width
  // wins when both are on.
  int ColunasAtuais() const {
    if (expandido_) return p_.ColunasFonteExpandida();
    if (condensado_) return p_.ColunasFonteCondensada();
    return p_.ColunasFonteNormal;
  }

  std::string Avanco(int linhas) const {
    if (linhas <= 0) return {};
    // The count is one byte: 300 lines become 255, where Byte alone would wrap to 44.
    if (linhas > 255) linhas = 255;
    // The literals are split because a hex escape takes in the hex digits after it: "\x1Ba" would
    // be read as one escape.
    if (c_.Avanco == TBalcPosDialeto::Star) return "\x1B" "a" + Byte(linhas);
    return "\x1B" "d" + Byte(linhas);
  }

  void Simples(std::string_view nome) {
    // The text model leaves here for every simple tag, so </lf> and the line tags add nothing to
    // its output either.
    if (texto_) return;
    const auto& cc = p_.ComandosCustom;
    if (nome == "c") {
      condensado_ = true;
      Comando(custom_ ? cc.LigaCondensado : c_.LigaCondensado);
    } else if (nome == "/c") {
      condensado_ = false;
      Comando(custom_ ? cc.DesligaCondensado : c_.DesligaCondensado);
    } else if (nome == "n") {
      Comando(custom_ ? cc.LigaNegrito : c_.LigaNegrito);
    } else if (nome == "/n") {
      Comando(custom_ ? cc.DesligaNegrito : c_.DesligaNegrito);
    } else if (nome == "e") {
      expandido_ = true;
      Comando(custom_ ? cc.LigaExpandido : c_.LigaExpandido);
    } else if (nome == "/e") {
      expandido_ = false;
      Comando(custom_ ? cc.DesligaExpandido : c_.DesligaExpandido);
    } else if (nome == "/ce") {
      if (!custom_) Comando(c_.AlinhadoCentro);
    } else if (nome == "/ae") {
      if (!custom_) Comando(c_.AlinhadoEsquerda);
    } else if (nome == "/ad") {
      if (!custom_) Comando(c_.AlinhadoDireita);
    } else if (nome == "/fn") {
      // The flags are cleared along with the styles so that a later </linha_simples> spans the
      // normal font's columns. Alignment stays as it was.
      condensado_ = expandido_ = false;
      if (custom_) Comando(cc.DesligaCondensado + cc.DesligaNegrito + cc.DesligaExpandido);
      else Comando(c_.DesligaCondensado + c_.DesligaNegrito + c_.DesligaExpandido);
    } else if (nome == "/zera") {
      condensado_ = expandido_ = false;
      Comando(p_.Inicializacao());
    } else if (nome == "/lf") {
      Texto("\n");
    } else if (nome == "/logo") {
      if (custom_) return;
      const std::string n = Byte(p_.ConfigLogo.KeyCode1) + Byte(p_.ConfigLogo.KeyCode2);
      Comando(c_.Logo == TBalcPosDialeto::Star ? "\x1B\x1C" "p" + n : "\x1C" "p" + n);
    } else if (nome == "/linha_simples" || nome == "/linha_dupla") {
      // Goes out as text, with no line feed added.
      Texto(std::string(static_cast<std::size_t>(ColunasAtuais()), nome == "/linha_simples" ? '-' : '='));
    } else if (nome == "/pular_linhas") {
      // The custom model gets plain line feeds, since c_ holds Epson's bytes for it. The max keeps
      // a negative count from turning into a huge size_t.
      if (custom_) Texto(std::string(static_cast<std::size_t>(std::max(p_.LinhasEntreCupons, 0)), '\n'));
      else Comando(Avanco(p_.LinhasEntreCupons));
    } else if (nome == "/corte" || nome == "/corte_total" || nome == "/corte_parcial") {
      if (custom_) {
        Texto(std::string(static_cast<std::size_t>(std::max(p_.LinhasEntreCupons, 0)), '\n'));
        Comando(cc.Guilhotina);
        return;
      }
      // Plain </corte> follows the printer's setting; the other two names decide by themselves.
      const bool parcial = nome == "/corte_parcial" || (nome == "/corte" && p_.CortaParcial);
      Comando(Avanco(p_.LinhasEntreCupons) + (parcial ? c_.CorteParcial : c_.CorteTotal));
    } else if (nome == "/abre_gaveta") {
      Comando(custom_ ? cc.Gaveta : c_.AbreGaveta);
    } else if (nome == "/beep") {
      if (!custom_) Comando(c_.Beep);
    } else if (nome == "mp") {
      if (!custom_) Comando(c_.ModoPagina);
    } else if (nome == "/mp") {
      if (!custom_) Comando(c_.FimModoPagina);
    }
  }

  void Conteudo(std::string_view nome, std::string_view conteudo) {
    // atoi turns text without a number into 0, which QRCode later brings into range: type 2, width
    // 1, level 0. The values hold for the later codes of this text and leave the printer's own
    // configuration alone, as qr_ is a copy.
    if (nome == "qrcode_tipo") {
      qr_.Tipo = std::atoi(std::string(conteudo).c_str());
    } else if (nome == "qrcode_error") {
      qr_.ErrorLevel = std::atoi(std::string(conteudo).c_str());
    } else if (nome == "qrcode_largura") {
      qr_.LarguraModulo = std::atoi(std::string(conteudo).c_str());
    } else if (nome == "qrcode") {
      if (texto_) Texto(conteudo);
      else if (!custom_) Comando(QRCode(conteudo));
    } else if (nome == "ean13") {
      std::string d = SomenteNumeros(conteudo);
      if (texto_) {
        Texto(d);
      } else if (custom_) {
        Comando(p_.ComandosCustom.Barras + d);
      } else {
        // A 13-figure code loses its last figure: "7891234567895" is sent as "789123456789", and
        // the printer works out the check digit itself. The 0x0C in the command below is this
        // length of 12, so the two must change together.
        d = PreencherEsquerda(d.substr(0, 12), 12);
        std::string cmd = "\x1D" "H" + Byte(p_.ConfigBarras.MostrarCodigo ? 2 : 0);
        // Zero or less leaves the command out, so the printer keeps the height it has; the width
        // below works the same way.
        if (p_.ConfigBarras.Altura > 0) cmd += "\x1D" "h" + Byte(p_.ConfigBarras.Altura);
        if (p_.ConfigBarras.LarguraLinha > 0) cmd += "\x1D" "w" + Byte(p_.ConfigBarras.LarguraLinha);
        Comando(cmd + "\x1D" "k" "\x43\x0C" + d);
      }
    } else if (nome == "bmp") {
      if (!texto_ && !custom_) Comando(Bitmap(std::string(conteudo)));
    } else if (nome == "mp_regiao") {
      if (!texto_ && !custom_) Comando(Regiao(conteudo));
    }
  }

  std::string QRCode(std::string_view dados) const {
    const int tipo = qr_.Tipo == 1 ? 1 : 2;
    const int largura = std::clamp(qr_.LarguraModulo, 1, 16);
    const int erro = std::clamp(qr_.ErrorLevel, 0, 3);
    if (c_.QRCode == TBalcPosDialeto::Star) {
      const std::string y = "\x1B\x1D" "y";
      // Type, error level and module width are set first, then the data is stored with its 16-bit
      // length, and the last command prints it. Byte(0) is appended separately because a zero
      // inside a literal would end the string there.
      return y + "S0" + Byte(tipo) + y + "S1" + Byte(erro) + y + "S2" + Byte(largura) + y +
             "D1" + Byte(0) + Palavra(static_cast<int>(dados.size())) + std::string(dados) + y +
             "P";
    }
    const std::string k = "\x1D(k";
    // The word after "(k" counts the bytes that follow it: 4 for "1A" and two parameters, 3 for
    // "1C" and one, and the data length plus 3 for "1P0". Twenty bytes of data give 23, sent as 17
    // 00.
    return k + Palavra(4) + "1A" + Byte(0x30 + tipo) + Byte(0) + k + Palavra(3) + "1C" +
           Byte(largura) + k + Palavra(3) + "1E" + Byte(0x30 + erro) + k +
           Palavra(static_cast<int>(dados.size()) + 3) + "1P0" + std::string(dados) + k +
           Palavra(3) + "1Q0";
  }

  std::string Bitmap(const std::string& arquivo) const {
    TBitmapMonocromatico bmp;
    // A file that cannot be read gives an empty command, so Comando just flushes the text before
    // it.
    if (!LerBitmapMonocromatico(arquivo, bmp)) return {};
    // Rows are padded to whole bytes: 100 dots take 13. The header announces this number times
    // Altura, so Bits must hold that many bytes; with fewer, the printer would take the text that
    // follows as image data.
    const int bytes_linha = (bmp.Largura + 7) / 8;
    return "\x1D" "v0" + Byte(0) + Palavra(bytes_linha) + Palavra(bmp.Altura) +
           std::string(bmp.Bits.begin(), bmp.Bits.end());
  }

  std::string Regiao(std::string_view conteudo) const {
    int v[5] = {0, 0, 0, 0, 0};
    std::stringstream ss{std::string(conteudo)};
    std::string parte;
    // Parts that are missing stay 0.
    for (int i = 0; i < 5 && std::getline(ss, parte, ','); ++i) v[i] = std::atoi(parte.c_str());
    std::string r;
    if (v[4] != 0) r += "\x1B" "T" + Byte(v[4]);
    // The tag gives height before width, the command wants width first, hence v[3] before v[2].
    // "10,20,300,400,0" sends the words 10, 20, 400, 300, and no direction command, as the
    // direction is 0.
    return r + "\x1B" "W" + Palavra(v[0]) + Palavra(v[1]) + Palavra(v[3]) + Palavra(v[2]);
  }

  const TBalcPosPrinter& p_;
  const TBalcPosComandos& c_;
  const bool texto_;
  const bool custom_;
  const bool codificar_;
  TBalcConfigQRCode qr_;
  bool condensado_ = false;
  bool expandido_ = false;
  std::string pendente_;
  std::string saida_;
};

}  // namespace

std::string TBalcPosPrinter::TraduzirTags(std::string_view texto, bool DecodificarTags,
                                          bool CodificarPagina) const {
  return TTradutor(*this, CodificarPagina).Traduzir(texto, DecodificarTags);
}

std::string TBalcPosPrinter::Inicializacao() const {
  switch (Modelo) {
    case TBalcPosPrinterModelo::ppTexto: return {};
    case TBalcPosPrinterModelo::ppCustomPos: return ComandosCustom.Inicializar;
    default: break;
  }
  // The reset must come first: it drops the code page and line spacing, so sent later it would
  // undo both.
  std::string r = ComandosDoModelo(Modelo).Zera;
  const int n = NumeroPaginaCodigoEpson(PaginaNumero(PaginaDeCodigo));
  // Page 852 sends 18; a page without a number gives -1 and sends nothing.
  if (n >= 0) r += "\x1B" "t" + Byte(n);
  if (EspacoEntreLinhas > 0) r += "\x1B" "3" + Byte(std::min(EspacoEntreLinhas, 255));
  return r;
}

// For the text model the list also names <qrcode> and <ean13>, though their content is still
// printed as text.
std::vector<std::string> TBalcPosPrinter::TagsNaoSuportadas() const {
  std::vector<std::string> r;
  auto tag = [](std::string_view nome) { return "<" + std::string(nome) + ">"; };
  if (Modelo == TBalcPosPrinterModelo::ppTexto) {
    for (auto n : kTagsSimples) r.push_back(tag(n));
    for (auto n : kTagsConteudo) r.push_back(tag(n));
    return r;
  }
  // No command table fills Beep, and Simples skips the tag for the custom model.
  r.push_back("</beep>");
  if (Modelo == TBalcPosPrinterModelo::ppCustomPos) {
    for (auto n : {"/ce", "/ae", "/ad", "/logo", "mp", "/mp", "bmp", "qrcode", "qrcode_tipo",
                   "qrcode_error", "qrcode_largura", "mp_regiao"})
      r.push_back(tag(n));
    const auto& cc = ComandosCustom;
    // Pairs a custom sequence with the tags that send it; an empty one puts its tags on the list.
    // Keep it in step with the fields that Simples and Conteudo pick.
    const std::pair<const std::string*, std::vector<const char*>> vazios[] = {
        {&cc.LigaNegrito, {"n", "/n"}},        {&cc.LigaCondensado, {"c", "/c"}},
        {&cc.LigaExpandido, {"e", "/e"}},      {&cc.Guilhotina, {"/corte", "/corte_total", "/corte_parcial"}},
        {&cc.Gaveta, {"/abre_gaveta"}},        {&cc.Barras, {"ean13"}},
        {&cc.Inicializar, {"/zera"}}};
    for (const auto& [seq, tags] : vazios)
      if (seq->empty())
        for (auto n : tags) r.push_back(tag(n));
  }
  return r;
}

}  // namespace platform
