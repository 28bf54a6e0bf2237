// Value texts of the NF-e INI text and the section reader.
#include "fiscal/formats/ini/nfe_ini_values.h"

#include <charconv>
#include <cstdio>

#include "fiscal/formats/exchange_values.h"
#include "platform/text_utils.h"

namespace fiscal::ini_nfe {

namespace {

// Rejects dates before they reach EncodeDateTime. February is allowed 29 days in the table and the
// leap test then removes the 29th where needed: 29/02/2000 passes, 29/02/1900 does not.
bool DataValida(int ano, int mes, int dia) {
  static constexpr int kDias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDias; reordering these terms could read outside the
  // table.
  if (ano < 1 || mes < 1 || mes > 12 || dia < 1 || dia > kDias[mes - 1]) return false;
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return !(mes == 2 && dia == 29 && !bissexto);
}

// Numbers of a text split at any of the separators; false when a part is
// not all digits or the count is outside [minimo, maximo].
bool Partes(std::string_view texto, std::string_view separadores, int minimo, int maximo,
            int (&partes)[4], int (&tamanhos)[4], int& quantidade) {
  // Fills partes and tamanhos from the start; on false they may be partly filled. "10/05/2024"
  // gives 10, 5, 2024 with sizes 2, 2, 4.
  quantidade = 0;
  std::size_t inicio = 0;
  while (true) {
    const std::size_t fim = texto.find_first_of(separadores, inicio);
    const std::string_view parte =
        texto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio);
    // The count test keeps a fifth part from being stored past the arrays, and four digits at most
    // always fit an int. A leading, doubled or trailing separator makes an empty part and fails.
    if (parte.empty() || parte.size() > 4 || quantidade == 4 || !platform::SoDigitos(parte)) {
      return false;
    }
    std::from_chars(parte.data(), parte.data() + parte.size(), partes[quantidade]);
    // Sizes are kept because the number alone loses them: LerDataTexto needs them to find the
    // year.
    tamanhos[quantidade] = static_cast<int>(parte.size());
    ++quantidade;
    if (fim == std::string_view::npos) break;
    inicio = fim + 1;
  }
  return quantidade >= minimo && quantidade <= maximo;
}

// Looks for "+hh:mm" or "-hh:mm" at the end. An earlier colon is also required, so an offset
// counts only after a time: "2024-01-10T10:00-03:00" has one, "2024-01-10-03:00" does not and
// later fails as a date.
bool TemDesvioFinal(std::string_view t) {
  // Keeps size() - 6 below from wrapping around.
  if (t.size() < 7) return false;
  const std::string_view d = t.substr(t.size() - 6);
  return (d[0] == '+' || d[0] == '-') && platform::SoDigitos(d.substr(1, 2)) && d[3] == ':' &&
         platform::SoDigitos(d.substr(4, 2)) && t.find(':') < t.size() - 6;
}

}  // namespace

std::string TextoDecimal(double value) { return exchange::TextoNumero(value); }

std::string TextoFixo(platform::Currency value) { return exchange::TextoNumero(value.to_double()); }

std::string TextoData(platform::TDateTime value) {
  const platform::DateTimeParts p = platform::DecodeDateTime(value);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.day, p.month, p.year);
  return buf;
}

std::string TextoCarimbo(platform::TDateTime value) {
  const platform::DateTimeParts p = platform::DecodeDateTime(value);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour,
                p.minute, p.second);
  return buf;
}

std::string TextoDataHora(platform::TDateTime value) {
  const platform::DateTimeParts p = platform::DecodeDateTime(value);
  // Milliseconds count although they are not printed: half a second past midnight gives a text
  // ending in 00:00:00, not a bare date.
  const bool meia_noite = p.hour == 0 && p.minute == 0 && p.second == 0 && p.millisecond == 0;
  return meia_noite ? TextoData(value) : TextoCarimbo(value);
}

// On false, valor is left unchanged. The steps depend on their order: suffixes go first, then date
// and time are split, and ranges are checked before encoding.
bool LerDataTexto(std::string_view entrada, platform::TDateTime& valor) {
  std::string t = platform::Aparar(entrada);
  if (t.empty() || t == "0") {
    valor = 0;
    return true;
  }
  if (t.back() == 'Z' || t.back() == 'z') t.pop_back();
  // The offset is cut, not applied: 10:00-03:00 is read as 10:00 local.
  if (TemDesvioFinal(t)) t.resize(t.size() - 6);
  // A view into t, so t must not change from here on.
  std::string_view data = t;
  std::string hora_texto;
  if (const std::size_t sep = t.find_first_of(" T"); sep != std::string::npos) {
    data = std::string_view(t).substr(0, sep);
    hora_texto = platform::Aparar(std::string_view(t).substr(sep + 1));
  }
  const std::string_view hora = hora_texto;
  int d[4] = {}, td[4] = {}, n = 0;
  if (!Partes(data, ".-/", 3, 3, d, td, n)) return false;
  int ano = d[2], mes = d[1], dia = d[0];
  // Four digits in front mean year first, as in 2024-05-10; otherwise the day leads. The month is
  // in the middle either way.
  if (td[0] == 4) {
    ano = d[0];
    dia = d[2];
  } else if (td[2] <= 2) {
    // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
    ano += ano < 50 ? 2000 : 1900;
  }
  int h[4] = {}, th[4] = {}, m = 0;
  int milis = 0;
  if (!hora.empty()) {
    std::string_view hms = hora;
    if (const std::size_t ponto = hora.find('.'); ponto != std::string_view::npos) {
      hms = hora.substr(0, ponto);
      const std::string_view ms = hora.substr(ponto + 1);
      if (ms.empty() || ms.size() > 3 || !platform::SoDigitos(ms)) return false;
      std::from_chars(ms.data(), ms.data() + ms.size(), milis);
      // Scales a short fraction to milliseconds: ".5" becomes 500 and ".25" becomes 250.
      for (std::size_t k = ms.size(); k < 3; ++k) milis *= 10;
    }
    // Seconds may be left out; h starts at zero, so 10:30 means 10:30:00.
    if (!Partes(hms, ":", 2, 3, h, th, m)) return false;
    if (h[0] > 23 || h[1] > 59 || h[2] > 59) return false;
  }
  if (!DataValida(ano, mes, dia)) return false;
  valor = platform::EncodeDateTime(ano, mes, dia, h[0], h[1], h[2], milis);
  return true;
}

std::string Secao(std::string_view stem, std::initializer_list<std::pair<int, int>> numeros) {
  std::string nome(stem);
  for (const auto& [numero, largura] : numeros) {
    int maximo = 1;
    for (int i = 0; i < largura; ++i) maximo *= 10;
    // For width 3 maximo is 1000, so 999 passes and 1000 raises. Padding would not shorten a
    // longer number.
    if (numero >= maximo) {
      throw EBalcDFeException("O formato INI comporta até " + std::to_string(maximo - 1) +
                              " ocorrências em [" + std::string(stem) + "]; a NFe tem " +
                              std::to_string(numero));
    }
    nome += platform::PreencherEsquerda(std::to_string(numero), static_cast<std::size_t>(largura));
  }
  return nome;
}

// --- reading ---

std::string_view TLeitorIni::Achada(Chaves chaves) const {
  // Used to name the key in error messages. The list must not be empty, since the fallback takes
  // its first name.
  for (std::string_view chave : chaves) {
    if (ini_.ExisteChave(secao_, chave)) return chave;
  }
  return *chaves.begin();
}

void TLeitorIni::Erro(std::string_view chave, const std::string& mensagem) const {
  throw EBalcDFeException(mensagem + " (seção [" + secao_ + "], chave " + std::string(chave) + ")");
}

std::string TLeitorIni::Texto(Chaves chaves, std::string_view padrao) const {
  for (std::string_view chave : chaves) {
    // Being there decides, not having content: an existing empty key returns "" and hides both
    // later aliases and the default.
    if (ini_.ExisteChave(secao_, chave)) return ini_.Ler(secao_, chave);
  }
  return std::string(padrao);
}

bool TLeitorIni::Presente(Chaves chaves) const {
  // A missing key yields the marker, so a key that literally holds "FIM" counts as missing too.
  const std::string v = Texto(chaves, "FIM");
  return v != "FIM" && !v.empty();
}

int TLeitorIni::Inteiro(Chaves chaves, int padrao) const {
  const std::string texto = Texto(chaves);
  bool fora = false;
  const auto v = exchange::LerInteiro(texto, fora);
  // Tested before the default is applied, so that a number out of range is reported and not
  // replaced by padrao.
  if (fora) Erro(Achada(chaves), "Número grande demais: " + texto);
  return v ? *v : padrao;
}

int TLeitorIni::InteiroEstrito(Chaves chaves) const {
  const std::string texto = Texto(chaves);
  bool fora = false;
  const auto v = exchange::LerInteiro(texto, fora);
  if (fora) Erro(Achada(chaves), "Número grande demais: " + texto);
  if (!v) Erro(Achada(chaves), "'" + texto + "' não é um número inteiro válido");
  // Erro does not return, so v holds a value here.
  return *v;
}

double TLeitorIni::Decimal(Chaves chaves, double padrao) const {
  const auto v = exchange::LerNumero(Texto(chaves));
  return v ? *v : padrao;
}

platform::Currency TLeitorIni::Fixo(Chaves chaves, platform::Currency padrao) const {
  const std::string texto = Texto(chaves);
  const auto v = exchange::LerNumero(texto);
  // Missing, empty and malformed texts all end here; only a number that was read but does not fit
  // goes on to raise.
  if (!v) return padrao;
  const auto raw = exchange::ParaFixo(*v);
  if (!raw) Erro(Achada(chaves), "Número grande demais: " + texto);
  return platform::Currency::from_raw(*raw);
}

platform::Currency TLeitorIni::Fixo(Chaves chaves, double padrao) const {
  // A default that does not fit becomes zero instead of raising, since the failure would not lie
  // in the text being read.
  const auto raw = exchange::ParaFixo(padrao);
  return Fixo(chaves, platform::Currency::from_raw(raw ? *raw : 0));
}

platform::TDateTime TLeitorIni::Data(Chaves chaves, std::string_view padrao) const {
  const std::string texto = Texto(chaves, padrao);
  platform::TDateTime valor = 0;
  // An empty value passes as no date, just like the default "0"; only a non-empty text that cannot
  // be read raises.
  if (!LerDataTexto(texto, valor)) Erro(Achada(chaves), "'" + texto + "' não é uma data válida");
  return valor;
}

}  // namespace fiscal::ini_nfe
