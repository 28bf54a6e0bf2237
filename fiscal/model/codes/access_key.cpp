#include "fiscal/model/codes/access_key.h"

#include <random>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Weights of the 43 digits, left to right (2 to 9 repeating from the right).
constexpr std::string_view kPesosChave = "4329876543298765432987654329876543298765432";

// An integer with leading zeros to `width`; a longer text keeps its first
// characters. Negative values have no place in a key and count as 0.
std::string Campo(long long value, std::size_t width) {
  if (value < 0) value = 0;
  const std::string text = platform::PreencherEsquerda(std::to_string(value), width);
  return text.substr(0, width);
}

// Characters at 1-based `pos`, as many of `len` as the text has.
std::string_view Posicoes(std::string_view text, std::size_t pos, std::size_t len) {
  if (pos == 0 || pos > text.size()) return {};
  return text.substr(pos - 1, len);
}

// The number written by the text, 0 when it is empty or not all digits.
long long Numero(std::string_view text) {
  if (!platform::SoDigitos(text) || text.size() > 18) return 0;
  return std::stoll(std::string(text));
}

bool Entre(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

std::mt19937_64& Gerador() {
  thread_local std::mt19937_64 gerador{[] {
    std::random_device fonte;
    std::seed_seq semente{fonte(), fonte(), fonte(), fonte(), fonte(), fonte()};
    return std::mt19937_64(semente);
  }()};
  return gerador;
}

// The ten repeated-digit codes and the ten ascending runs (1234567...,
// wrapping after 9) of the given length.
bool CodigoProibido(const std::string& codigo) {
  const std::size_t n = codigo.size();
  if (n != 7 && n != 8) return false;
  for (int inicio = 0; inicio <= 9; ++inicio) {
    std::string repetido(n, static_cast<char>('0' + inicio));
    std::string sequencia;
    for (std::size_t i = 0; i < n; ++i)
      sequencia += static_cast<char>('0' + (inicio + static_cast<int>(i)) % 10);
    if (codigo == repetido || codigo == sequencia) return true;
  }
  return false;
}

}  // namespace

std::string GerarChaveAcesso(int cuf, platform::TDateTime issue, std::string_view cnpj_cpf,
                             int serie, int numero, int tp_emis, int codigo, int modelo,
                             int site_digit) {
  const bool com_site = site_digit != -1;
  if (codigo == -1) codigo = 0;
  // A key with a site digit carries a 7-digit code.
  if (codigo == 0) codigo = GerarCodigoNumerico(numero, com_site ? 7 : 8);
  if (codigo < -1) codigo = 0;

  const platform::DateTimeParts data = platform::DecodeDateTime(issue);
  std::string documento = platform::PreencherEsquerda(platform::SomenteNumeros(cnpj_cpf), 14);
  documento.resize(14);

  std::string chave = Campo(cuf, 2) + Campo(data.year % 100, 2) + Campo(data.month, 2) +
                      documento + Campo(modelo, 2) + Campo(serie, 3) + Campo(numero, 9) +
                      Campo(tp_emis, 1);
  chave += com_site ? Campo(site_digit, 1) + Campo(codigo, 7) : Campo(codigo, 8);
  int digito = 0;
  CalcularDigitoChave(digito, chave);
  return chave + static_cast<char>('0' + digito);
}

int GerarCodigoNumerico(int numero, int length) {
  if (length < 1 || length > 9)
    throw EBalcDFeException("Tamanho do código numérico inválido: " + std::to_string(length));
  long long limite = 1;
  for (int i = 0; i < length; ++i) limite *= 10;
  std::uniform_int_distribution<long long> sorteio(0, limite - 2);
  for (;;) {
    const int codigo = static_cast<int>(sorteio(Gerador()));
    if (ValidarCodigoNumerico(codigo, numero, length)) return codigo;
  }
}

bool ValidarCodigoNumerico(int codigo, int numero, int length) {
  if (codigo == numero) return false;
  if (codigo < 0 || length < 1) return true;
  const std::string texto =
      platform::PreencherEsquerda(std::to_string(codigo), static_cast<std::size_t>(length));
  // A code wider than the length is in no list of that length.
  return texto.size() != static_cast<std::size_t>(length) || !CodigoProibido(texto);
}

bool CalcularDigitoChave(int& digito, std::string_view text) {
  const std::string d = platform::SomenteNumeros(text);
  if (d.size() != kPesosChave.size()) return false;
  int soma = 0;
  for (std::size_t i = 0; i < d.size(); ++i) soma += (d[i] - '0') * (kPesosChave[i] - '0');
  const int r = soma % 11;
  digito = r < 2 ? 0 : 11 - r;
  return true;
}

bool ValidarChave(std::string_view text) {
  const std::string d = platform::SomenteNumeros(text);
  if (d.size() != 44) return false;
  int digito = 0;
  if (!CalcularDigitoChave(digito, std::string_view(d).substr(0, 43)) ||
      digito != d[43] - '0')
    return false;
  if (!ValidarCodigoUF(static_cast<int>(Numero(d.substr(0, 2))))) return false;
  if (!ValidarAAMM(d.substr(2, 4))) return false;
  const std::string emitente = ExtrairCNPJCPFChaveAcesso(d);
  return emitente.size() == 11 ? ValidarCPF(emitente) : ValidarCNPJ(emitente);
}

std::string FormatarChaveAcesso(std::string_view text) {
  const std::string d = platform::SomenteNumeros(text);
  std::string out;
  for (std::size_t i = 0; i < d.size(); i += 4) {
    if (!out.empty()) out += ' ';
    out += d.substr(i, 4);
  }
  return out;
}

std::string FormatarNumeroDocumentoFiscal(std::string_view text) {
  const std::string n = platform::PreencherEsquerda(platform::Aparar(text), 9);
  if (n.size() != 9) return n;
  return n.substr(0, 3) + "." + n.substr(3, 3) + "." + n.substr(6, 3);
}

std::string ExtrairModeloChaveAcesso(std::string_view key) {
  return std::string(Posicoes(key, 21, 2));
}

int ExtrairUFChaveAcesso(std::string_view key) {
  const std::string d = platform::SomenteNumeros(key);
  return static_cast<int>(Numero(Posicoes(d, 1, 2)));
}

int ExtrairSerieChaveAcesso(std::string_view key) {
  const std::string d = platform::SomenteNumeros(key);
  if (Posicoes(d, 21, 2) == "59") return static_cast<int>(Numero(Posicoes(d, 23, 9)));
  return static_cast<int>(Numero(Posicoes(d, 23, 3)));
}

int ExtrairCodigoChaveAcesso(std::string_view key) {
  const std::string d = platform::SomenteNumeros(key);
  const std::string_view modelo = Posicoes(d, 21, 2);
  if (modelo == "59") return static_cast<int>(Numero(Posicoes(d, 38, 6)));
  if (modelo == "62" || modelo == "66" || modelo == "99")
    return static_cast<int>(Numero(Posicoes(d, 37, 7)));
  return static_cast<int>(Numero(Posicoes(d, 36, 8)));
}

int ExtrairTipoEmissaoChaveAcesso(std::string_view key) {
  const std::string d = platform::SomenteNumeros(key);
  if (Posicoes(d, 21, 2) == "59") return 0;
  return static_cast<int>(Numero(Posicoes(d, 35, 1)));
}

int ExtrairDigitoChaveAcesso(std::string_view key) {
  const std::string d = platform::SomenteNumeros(key);
  return d.empty() ? 0 : d.back() - '0';
}

std::string ExtrairCNPJCPFChaveAcesso(std::string_view key) {
  const std::string_view modelo = Posicoes(key, 21, 2);
  const std::string_view tp_emis = Posicoes(key, 35, 1);
  const std::string_view serie_texto = Posicoes(key, 23, 3);
  const long long serie = serie_texto.size() == 3 ? Numero(serie_texto) : -1;
  const std::string cpf(Posicoes(key, 10, 11));
  const std::string cnpj(Posicoes(key, 7, 14));
  if (modelo == "55" || modelo == "65") {
    const bool e_cpf = (tp_emis != "3" && Entre(serie, 910, 969)) ||
                       (tp_emis == "3" && Posicoes(key, 30, 1) == "2");
    return e_cpf ? cpf : cnpj;
  }
  if (modelo == "57") return tp_emis == "3" ? cpf : cnpj;
  if (modelo == "58") return Entre(serie, 920, 969) ? cpf : cnpj;
  return std::string(Posicoes(platform::SomenteNumeros(key), 7, 14));
}

}  // namespace fiscal
