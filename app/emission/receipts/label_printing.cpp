/*
 * Prints product labels from a layout stored in the database: the layout, its items and the field
 * each item shows are read, turned into a print file and spooled to the label printer. An item's
 * text comes from a literal or from a product, client, company or promotion row, formatted by data
 * type. A layout flag decides whether the file is written as ready-made command lines or by the
 * shared label-printer component; both routes resolve texts with the same function. The file is
 * removed before and after a job, and its presence decides whether there is anything to spool.
 */
#include "app/emission/receipts/label_printing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/operation_log.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/raw_spool.h"
#include "app/emission/printing/workstation_printer.h"
#include "app/emission/receipts/sale_rows.h"
#include "platform/balc_exception.h"
#include "platform/labels/label_printer.h"

namespace app {

namespace {

const std::string kSTX = "\x02";

long long ContarLetras(const std::string& texto) {
  long long n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "ção" has 5 bytes
  // and gives 3.
  for (const unsigned char ch : texto)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

// The item's integer column, `padrao` when null.
long long Valor(const TLinhaRecibo& l, const char* coluna, long long padrao) {
  return l.Nulo(coluna) ? padrao : l.Inteiro(coluna);
}

std::string Digitos(long long valor, int n) { return ZerosEsquerda(valor, n); }

struct TFontes {
  std::optional<TLinhaRecibo> produto, cliente, empresa, promocao;
};

std::optional<TLinhaRecibo> Primeira(const std::vector<TLinhaRecibo>& linhas) {
  if (linhas.empty()) return std::nullopt;
  return linhas.front();
}

TFontes LerFontes(const TEtiquetaProduto& e) {
  TFontes f;
  f.produto = Primeira(LinhasDados(
      {"select * from produtos where codigo = :codigo", {{"codigo", Inteiro64(e.produto)}}}));
  // A client code of 0 or less means no client: the row stays absent and items that draw on it
  // have no text.
  if (e.cliente > 0)
    f.cliente = Primeira(LinhasDados(
        {"select * from cliente where codigo = :codigo", {{"codigo", Inteiro64(e.cliente)}}}));
  f.empresa = Primeira(LinhasDados({"select * from sistema", {}}));
  f.promocao = Primeira(LinhasDados(
      {"select * from prod7 where codigo = :codigo", {{"codigo", Inteiro64(e.produto)}}}));
  return f;
}

// The text of an item: its literal or the formatted field of its source.
std::string TextoDoItem(const TLinhaRecibo& item, const TLinhaRecibo* campo, const TFontes& f) {
  const long long fonte = item.Inteiro("dado_fonte");
  std::string texto;
  if (fonte == 0) {
    texto = item.Texto("dado_literal");
  } else {
    // Points at the chosen row, which may itself be absent. Null stays for an unknown source
    // number, and both cases, like a missing field name or a null column, leave the text empty.
    const std::optional<TLinhaRecibo>* registro = nullptr;
    switch (fonte) {
      case 1: registro = &f.produto; break;
      case 2: registro = &f.cliente; break;
      case 3: registro = &f.empresa; break;
      case 4: registro = &f.promocao; break;
      default: break;
    }
    const std::string nome = campo != nullptr ? campo->Texto("dado") : std::string();
    if (registro != nullptr && registro->has_value() && !nome.empty() && !(*registro)->Nulo(nome)) {
      const TLinhaRecibo& r = **registro;
      const std::string mascara = item.Texto("dado_mascara");
      // The field's declared type picks the format, and only numbers and dates use the item's
      // mask. Dates are read as their numeric value; an unlisted type is printed as stored.
      switch (campo->Inteiro("DataType")) {
        case 1:
        case 2: texto = FormataNumeroMascara(r.Numero(nome), mascara); break;
        case 3: texto = TextoParaBool(r.Texto(nome)) ? "True" : "False"; break;
        case 4:
        case 5:
        case 6: texto = FormataDataMascara(r.Numero(nome), mascara); break;
        default: texto = r.Texto(nome); break;
      }
    }
  }
  // Only text items are cut to a range; barcodes and QR codes keep their whole content. Both
  // bounds default to 1, which fails the test below and leaves the text whole.
  if (item.Inteiro("operacao") == 0) {
    const long long inicio = Valor(item, "dado_pinicio", 1), fim = Valor(item, "dado_pfim", 1);
    if (inicio < fim) {
      // Padding with fim spaces guarantees that the range exists in a short text. With inicio 3
      // and fim 6, "ABCDEFG" grows to 13 characters, the right-hand 11 start at "C", and the field
      // is fixed at 3 columns: "CDE".
      const std::string cheio = texto + Espacos(static_cast<int>(fim));
      texto =
          AlinhaEsquerda(CopiaDireita(cheio, static_cast<int>(ContarLetras(cheio) - (inicio - 1))),
                         static_cast<int>(fim - inicio));
    }
  }
  return texto;
}

std::vector<std::string> ComandosScript(const TLinhaRecibo& layout,
                                        const std::vector<TLinhaRecibo>& itens,
                                        const std::vector<std::optional<TLinhaRecibo>>& campos,
                                        const TFontes& f, int copias) {
  std::vector<std::string> c;
  c.push_back(kSTX + "L\r");
  const long long unidade = layout.Inteiro("ETQ_Unidade");
  if (unidade == 0 || unidade == 3) c.push_back(kSTX + "m\r");
  if (unidade == 1 || unidade == 2) c.push_back(kSTX + "n\r");
  c.push_back("H" + layout.Texto("ETQ_Temperatura"));
  c.push_back("D11");
  const long long px = layout.Inteiro("ETQ_PX"), py = layout.Inteiro("ETQ_PY");
  for (std::size_t i = 0; i < itens.size(); ++i) {
    const TLinhaRecibo& it = itens[i];
    // campos runs parallel to itens, so index i must mean the same item in both; null marks an
    // item without a field row.
    const TLinhaRecibo* campo = campos[i] ? &*campos[i] : nullptr;
    const std::string R = Digitos(py + it.Inteiro("Vertical"), 4);
    const std::string C = Digitos(px + it.Inteiro("Horizontal"), 4);
    const std::string orientacao = std::to_string(it.Inteiro("Orientacao") + 1);
    switch (it.Inteiro("operacao")) {
      case 0:
        // Fields follow each other without separators, so order and padding carry the meaning.
        // Orientation 0, font "2", null multipliers, subfont 0, row 35, column 15 and the text
        // "ABC" give "121100000350015ABC".
        c.push_back(orientacao + it.Texto("fonte") +
                    std::to_string(Valor(it, "MultiplicadorH", 1)) +
                    std::to_string(Valor(it, "MultiplicadorV", 1)) +
                    Digitos(it.Inteiro("SubFonte"), 3) + R + C + TextoDoItem(it, campo, f) + "\r");
        break;
      case 1:
        c.push_back(orientacao + Letra_Tipo_Barras(it.Texto("TipoBarras")) +
                    std::to_string(Valor(it, "LarguraBarraLarga", 5)) +
                    std::to_string(Valor(it, "LarguraBarraFina", 5)) +
                    Digitos(Valor(it, "AlturaCodBarras", 90), 3) + R + C +
                    TextoDoItem(it, campo, f) + "\r");
        break;
      case 2:
        c.push_back("1X11000" + R + C + "B" + Digitos(Valor(it, "Largura", 10), 4) +
                    Digitos(Valor(it, "Altura", 10), 4) +
                    Digitos(Valor(it, "EspessuraHorizontal", 3), 3) +
                    Digitos(Valor(it, "EspessuraVertical", 3), 3) + "\r");
        break;
      case 3:
        c.push_back("1X11000" + R + C + "L" + Digitos(Valor(it, "Largura", 10), 4) +
                    Digitos(Valor(it, "EspessuraHorizontal", 3), 3) + "\r");
        break;
      default: break;  // a QR code has no record in this language
    }
  }
  c.push_back(kSTX + "j\r");
  // The copy count goes in four digits, 3 as "Q0003", and has to precede the "E" record that
  // closes the label.
  c.push_back("Q" + Digitos(copias, 4) + "\r");
  c.push_back("E\r");
  c.push_back(kSTX + "f220\r");
  c.push_back(kSTX + "Q\r");
  return c;
}

// The layout through the label-printer component, whose port is the file.
void PeloComponente(const TLinhaRecibo& layout, const std::vector<TLinhaRecibo>& itens,
                    const std::vector<std::optional<TLinhaRecibo>>& campos, const TFontes& f,
                    int copias, const std::string& arquivo) {
  using namespace platform;
  TBalcEtiquetadora& e = Etiquetadora();
  const auto v = [&](const char* coluna) { return static_cast<int>(layout.Inteiro(coluna)); };
  // The component is shared, and an exception in an earlier job skips the Desativar at the end, so
  // each job starts by closing it. The settings that follow replace those of the previous layout
  // before Ativar puts them to use.
  e.Desativar();
  e.Porta = arquivo;
  e.LimparMemoria = true;
  e.Velocidade = layout.Nulo("ETQ_Velocidade") ? -1 : v("ETQ_Velocidade");
  e.PaginaDeCodigo = v("ETQ_PaginaDeCodigo");
  e.Avanco = v("ETQ_Avanco");
  e.BackFeed = TextoParaBool(layout.Texto("ETQ_BackFeed"));
  // Clamping keeps a stored number inside the enum: 5 becomes 2 and -1 becomes 0. The model,
  // origin, unit and orientation casts follow the same rule.
  e.DPI = static_cast<TEtqDPI>(std::clamp(v("ETQ_DPI"), 0, 2));
  e.MargemEsquerda = v("ETQ_MargemEsquerda");
  e.Modelo = static_cast<TEtqModelo>(std::clamp(v("ETQ_Modelo"), 0, 6));
  e.Origem = static_cast<TEtqOrigem>(std::clamp(v("ETQ_Origem"), 0, 2));
  e.Temperatura = v("ETQ_Temperatura");
  e.Unidade = static_cast<TEtqUnidade>(std::clamp(v("ETQ_Unidade"), 0, 3));
  e.Ativar();
  e.IniciarEtiqueta();
  const int px = v("ETQ_PX"), py = v("ETQ_PY");
  for (std::size_t i = 0; i < itens.size(); ++i) {
    const TLinhaRecibo& it = itens[i];
    const TLinhaRecibo* campo = campos[i] ? &*campos[i] : nullptr;
    const int linha = py + static_cast<int>(it.Inteiro("Vertical"));
    const int coluna = px + static_cast<int>(it.Inteiro("Horizontal"));
    // Defaults here are not those of the script route: a null box width is 0 here and 10 there, so
    // a change to one does not carry over.
    const auto c = [&](const char* nome, long long padrao) {
      return static_cast<int>(Valor(it, nome, padrao));
    };
    const auto orientacao = static_cast<TEtqOrientacao>(std::clamp(c("Orientacao", 0), 0, 3));
    switch (it.Inteiro("operacao")) {
      case 0: {
        // ZPLII takes the font text as stored. Other models get a plain number, so "02" becomes
        // "2" and "A" becomes "1"; an empty font is "1" for every model.
        const std::string fonte = e.Modelo == TEtqModelo::ZPLII || it.Texto("fonte").empty()
                                      ? (it.Texto("fonte").empty() ? "1" : it.Texto("fonte"))
                                      : std::to_string(InteiroOuPadrao(it.Texto("fonte"), 1));
        e.ImprimirTexto(orientacao, fonte, c("MultiplicadorH", 0), c("MultiplicadorV", 0), linha,
                        coluna, TextoDoItem(it, campo, f), c("SubFonte", 0),
                        TextoParaBool(it.Texto("ImprimirReverso")));
        break;
      }
      case 1:
        e.ImprimirBarras(orientacao, static_cast<TEtqBarras>(c("TipoBarras", 4)),
                         c("LarguraBarraLarga", 0), c("LarguraBarraFina", 0), linha, coluna,
                         TextoDoItem(it, campo, f), c("AlturaCodBarras", 90),
                         c("ExibeCodigo", 0) != 0);
        break;
      case 2:
        e.ImprimirCaixa(linha, coluna, c("Largura", 0), c("Altura", 0), c("EspessuraVertical", 0),
                        c("EspessuraHorizontal", 0));
        break;
      case 3: e.ImprimirLinha(linha, coluna, c("Largura", 0), c("EspessuraHorizontal", 0)); break;
      case 4:
        e.ImprimirQRCode(linha, coluna, TextoDoItem(it, campo, f), c("LarguraModulo", 1),
                         c("ErrorLevel", 1), c("Tipo", 1));
        break;
      default: break;
    }
  }
  e.FinalizarEtiqueta(copias, e.Avanco);
  e.Desativar();
}
}  // namespace

platform::TBalcEtiquetadora& Etiquetadora() {
  static platform::TBalcEtiquetadora componente;
  return componente;
}

std::string Arquivo_Etiqueta() {
  return (std::filesystem::path(AutomacaoDaImpressao().PastaTrabalho()) / "etq.txt").string();
}

bool Imprimir_Etiquetas(const TEtiquetaProduto& etiqueta) {
  const std::string arquivo = Arquivo_Etiqueta();
  std::error_code erro;
  // The script route adds its command lines to the file one by one, so leftovers of an earlier job
  // would be printed again. The error_code form keeps a failed removal from raising.
  std::filesystem::remove(arquivo, erro);
  const auto layouts = LinhasDados(
      {"select * from etiquetas where codigo = :codigo", {{"codigo", Inteiro64(etiqueta.layout)}}});
  if (layouts.empty())
    throw platform::EBalcException("Layout de etiqueta " + std::to_string(etiqueta.layout) +
                                   " não encontrado");
  const TLinhaRecibo& layout = layouts.front();
  const auto itens = LinhasDados(
      {"select * from etiq1 where numero = :numero", {{"numero", Inteiro64(etiqueta.layout)}}});
  std::vector<std::optional<TLinhaRecibo>> campos;
  for (const auto& it : itens)
    campos.push_back(
        it.Nulo("dado_campo")
            ? std::nullopt
            : Primeira(LinhasDados({"select * from etiq2 where codigo = :codigo",
                                    {{"codigo", Inteiro64(it.Inteiro("dado_campo"))}}})));
  const TFontes fontes = LerFontes(etiqueta);
  if (TextoParaBool(layout.Texto("ETQ_Impressao_por_Script"))) {
    for (const auto& comando : ComandosScript(layout, itens, campos, fontes, etiqueta.copias))
      GravaLinhaArquivo(comando, arquivo);
  } else {
    PeloComponente(layout, itens, campos, fontes, etiqueta.copias, arquivo);
  }
  if (!std::filesystem::exists(arquivo)) return false;
  const bool ok = Spool_raw_Etiqueta(arquivo, true);
  std::filesystem::remove(arquivo, erro);
  return ok;
}

// Masks follow the "#,##0.00" style, comma for grouping and point for decimals, while the result
// uses the Brazilian signs: with that mask 1234.5 gives "1.234,50".
std::string FormataNumeroMascara(double valor, const std::string& mascara) {
  const auto primeiro = mascara.find_first_of("0#");
  // A mask without digit places is only a prefix to the shortest number: "R$ " with 1234.5 goes
  // from "1.234,500000" to "1234,5" and gives "R$ 1234,5".
  if (primeiro == std::string::npos) {
    std::string t = FormataNumeroBR(valor, 6);
    const auto virgula = t.find(',');
    if (virgula != std::string::npos) {
      while (t.back() == '0') t.pop_back();
      if (t.back() == ',') t.pop_back();
    }
    // No thousands points in the shortest text.
    std::string r;
    for (const char ch : t)
      if (ch != '.') r += ch;
    return mascara + r;
  }
  const auto ultimo = mascara.find_last_of("0#");
  const std::string prefixo = mascara.substr(0, primeiro), sufixo = mascara.substr(ultimo + 1);
  const std::string corpo = mascara.substr(primeiro, ultimo - primeiro + 1);
  const auto ponto = corpo.find('.');
  const std::string inteira = corpo.substr(0, ponto);
  const std::string decimal = ponto == std::string::npos ? std::string() : corpo.substr(ponto + 1);
  const int casas = static_cast<int>(decimal.size());
  int minimo = 0;
  for (const char ch : inteira)
    if (ch == '0') ++minimo;
  // Formats the absolute value, so that the sign does not count as a digit in padding or grouping;
  // it is put back at the end.
  std::string t = FormataNumeroBR(std::fabs(valor), casas);
  // FormataNumeroBR puts thousands points; the mask decides.
  std::string parte_inteira = t.substr(0, t.find(','));
  std::string resto = t.find(',') == std::string::npos ? std::string() : t.substr(t.find(','));
  std::string digitos;
  for (const char ch : parte_inteira)
    if (ch != '.') digitos += ch;
  while (static_cast<int>(digitos.size()) < minimo) digitos = "0" + digitos;
  // A mask without a "0" before the point hides a lone zero: 0.5 with "#.00" gives ",50".
  if (minimo == 0 && digitos == "0") digitos.clear();
  if (inteira.find(',') != std::string::npos) {
    std::string agrupado;
    for (std::size_t i = 0; i < digitos.size(); ++i) {
      // A point goes in wherever the number of digits still to come is a multiple of three:
      // 1234567 gets one before the 2 and one before the 5.
      if (i > 0 && (digitos.size() - i) % 3 == 0) agrupado += '.';
      agrupado += digitos[i];
    }
    digitos = agrupado;
  }
  // A value that rounds to zero loses its minus: -0.001 with "0.00" gives "0,00". Otherwise the
  // sign stands after the prefix, as in "R$ -5,00".
  const bool negativo = valor < 0 && (digitos.find_first_not_of("0.") != std::string::npos ||
                                      resto.find_first_not_of(",0") != std::string::npos);
  return prefixo + (negativo ? "-" : "") + digitos + resto + sufixo;
}

std::string FormataDataMascara(platform::TDateTime valor, const std::string& mascara) {
  const auto d = platform::DecodeDateTime(valor);
  std::string m = mascara;
  // Without a mask the time is shown only when the value has a fraction of a day, so a timestamp
  // at exactly midnight prints as a date alone.
  if (m.empty()) m = valor != std::floor(valor) ? "dd/mm/yyyy hh:nn:ss" : "dd/mm/yyyy";
  std::string r;
  const auto dois = [](int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v % 100);
    return std::string(b);
  };
  for (std::size_t i = 0; i < m.size();) {
    const auto vem = [&](const char* t) {
      return m.compare(i, std::char_traits<char>::length(t), t) == 0;
    };
    // The longer pattern is tried first; otherwise "yyyy" would match "yy" twice and 2024 would
    // print as "2424". "mm" is always the month, and minutes are "nn".
    if (vem("yyyy")) {
      r += std::to_string(d.year);
      i += 4;
    } else if (vem("yy")) {
      r += dois(d.year);
      i += 2;
    } else if (vem("dd")) {
      r += dois(d.day);
      i += 2;
    } else if (vem("mm")) {
      r += dois(d.month);
      i += 2;
    } else if (vem("hh")) {
      r += dois(d.hour);
      i += 2;
    } else if (vem("nn")) {
      r += dois(d.minute);
      i += 2;
    } else if (vem("ss")) {
      r += dois(d.second);
      i += 2;
    } else {
      r += m[i++];
    }
  }
  return r;
}

}  // namespace app
