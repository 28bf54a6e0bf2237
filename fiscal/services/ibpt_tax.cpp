// Loading and look-up of the approximate-tax table.
#include "fiscal/services/ibpt_tax.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fiscal/model/xmlkit/xml_text.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr std::size_t kColunas = 13;

// The table's text is UTF-8 or, as published, Windows-1252.
std::string EmUTF8(std::string_view texto) {
  return IsValidUtf8(texto) ? std::string(texto) : Cp1252ToUtf8(texto);
}

std::string Formatar(const char* modelo, int a) {
  char texto[256];
  std::snprintf(texto, sizeof texto, modelo, a);
  return texto;
}

bool MesmoTexto(std::string_view a, std::string_view b) {
  return platform::MaiusculasASCII(a) == platform::MaiusculasASCII(b);
}

bool CodigoCombina(std::string_view codigo_linha, std::string_view procurado, bool parcial) {
  const std::string linha = platform::Aparar(codigo_linha);
  const std::string codigo = platform::Aparar(procurado);
  return parcial ? linha.find(codigo) != std::string::npos : MesmoTexto(linha, codigo);
}

}  // namespace

double NumeroIBPTax(std::string_view texto) {
  std::string t = platform::Aparar(texto);
  for (char& c : t)
    if (c == ',') c = '.';
  double valor = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), valor);
  return ec == std::errc() && ptr == t.data() + t.size() ? valor : 0;
}

platform::TDateTime DataIBPTax(std::string_view texto) {
  int dia = 0;
  int mes = 0;
  int ano = 0;
  char resto = 0;
  const std::string t = platform::Aparar(texto);
  if (std::sscanf(t.c_str(), "%2d/%2d/%4d%c", &dia, &mes, &ano, &resto) != 3) return 0;
  if (mes < 1 || mes > 12 || dia < 1 || dia > 31 || ano < 1) return 0;
  const platform::TDateTime data = platform::EncodeDate(ano, mes, dia);
  const auto volta = platform::DecodeDateTime(data);
  return volta.day == dia && volta.month == mes ? data : 0;
}

std::vector<std::string> SepararCamposIBPTax(std::string_view linha) {
  std::vector<std::string> campos;
  if (linha.empty()) return campos;
  std::size_t i = 0;
  const std::size_t n = linha.size();
  for (;;) {
    while (i < n && static_cast<unsigned char>(linha[i]) <= ' ') ++i;
    std::string campo;
    if (i < n && linha[i] == '"') {
      ++i;
      while (i < n) {
        if (linha[i] == '"') {
          if (i + 1 < n && linha[i + 1] == '"') {
            campo += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        campo += linha[i++];
      }
    }
    while (i < n && linha[i] != ';') campo += linha[i++];
    campos.push_back(std::move(campo));
    if (i >= n) break;
    ++i;  // the separator
    if (i >= n) {
      campos.emplace_back();
      break;
    }
  }
  return campos;
}

void TBalcIBPTax::Reportar(const std::string& linha, const std::string& erro) const {
  if (OnErroImportacao) OnErroImportacao(linha, erro);
}

int TBalcIBPTax::PopularItens() {
  if (Arquivo.empty()) throw EBalcIBPTax("Arquivo de itens não foi baixado!");
  versao_arquivo_.clear();
  Fonte.clear();
  chave_arquivo_.clear();
  vigencia_inicio_ = 0;
  vigencia_fim_ = 0;
  itens_.clear();

  if (Arquivo.size() > 1) {
    const auto campos = SepararCamposIBPTax(EmUTF8(Arquivo[1]));
    if (campos.size() == kColunas) {
      vigencia_inicio_ = DataIBPTax(campos[8]);
      vigencia_fim_ = DataIBPTax(campos[9]);
      chave_arquivo_ = campos[10];
      versao_arquivo_ = campos[11];
      Fonte = campos[12];
    }
  }

  for (std::size_t n = 1; n < Arquivo.size(); ++n) {
    const std::string& original = Arquivo[n];
    const std::string linha = EmUTF8(original);
    auto campos = SepararCamposIBPTax(platform::Aparar(linha));
    if (campos.size() != kColunas) {
      std::string outra = linha;
      if (const auto p = outra.find("\"Ex\""); p != std::string::npos) outra.replace(p, 4, "Ex");
      campos = SepararCamposIBPTax(outra);
    }
    if (campos.empty()) break;  // an empty line ends the table
    const int numero = static_cast<int>(n);
    if (campos.size() < 3 || platform::Aparar(campos[2]).empty()) {
      Reportar(original, Formatar("Linha %d: Registro inválido, registro em branco!", numero));
      continue;
    }
    if (campos.size() != kColunas) {
      char texto[160];
      std::snprintf(texto, sizeof texto,
                    "Linha %d: Registro inválido, quantidade de colunas \"%d\" diferente do "
                    "esperado \"%d\"!",
                    numero, static_cast<int>(campos.size()), static_cast<int>(kColunas));
      Reportar(original, texto);
      continue;
    }
    // A line whose table kind is no number (or no kind) adds no row: a row
    // with zero rates would be found by the look-ups.
    const std::string tipo = platform::Aparar(campos[2]);
    int tabela = -1;
    const auto [ptr, ec] = std::from_chars(tipo.data(), tipo.data() + tipo.size(), tabela);
    if (ec != std::errc() || ptr != tipo.data() + tipo.size()) {
      Reportar(original,
               Formatar("Linha %d: ", numero + 1) + "'" + tipo + "' is not a valid integer value");
      continue;
    }
    if (tabela < 0 || tabela > static_cast<int>(TBalcIBPTaxTabela::tabLST)) {
      Reportar(original,
               Formatar("Linha %d: ", numero + 1) + "Tipo de tabela \"" + tipo + "\" inválido");
      continue;
    }
    TBalcIBPTaxRegistro registro;
    registro.NCM = platform::Aparar(campos[0]);
    registro.Excecao = platform::Aparar(campos[1]);
    registro.Tabela = static_cast<TBalcIBPTaxTabela>(tabela);
    registro.Descricao = platform::Aparar(campos[3]);
    registro.FederalNacional = NumeroIBPTax(campos[4]);
    registro.FederalImportado = NumeroIBPTax(campos[5]);
    registro.Estadual = NumeroIBPTax(campos[6]);
    registro.Municipal = NumeroIBPTax(campos[7]);
    itens_.push_back(std::move(registro));
  }
  return static_cast<int>(itens_.size());
}

bool TBalcIBPTax::AbrirTabela(std::string_view AFileName) {
  const std::string nome = platform::Aparar(AFileName);
  if (!nome.empty()) {
    if (!std::filesystem::is_regular_file(nome))
      throw EBalcIBPTax("Arquivo informado \"" + nome + "\" não encontrando!");
    std::ifstream in(nome, std::ios::binary);
    return AbrirTabela(in);
  }
  if (Arquivo.empty()) {
    if (platform::Aparar(URLDownload).empty())
      throw EBalcIBPTax("URL para download da tabela IBPT não foi informada!");
    DownloadTabela();
  }
  return !itens_.empty();
}

bool TBalcIBPTax::AbrirTabela(std::istream& AConteudoArquivo) {
  const std::string texto{std::istreambuf_iterator<char>(AConteudoArquivo),
                          std::istreambuf_iterator<char>()};
  Arquivo = platform::DividirLinhas(texto);
  PopularItens();
  return !itens_.empty();
}

bool TBalcIBPTax::AbrirTabela(const std::vector<std::string>* AConteudoArquivo) {
  if (AConteudoArquivo == nullptr) throw EBalcIBPTax("TStringList não pode ser vazio!");
  Arquivo = *AConteudoArquivo;
  PopularItens();
  return !itens_.empty();
}

bool TBalcIBPTax::DownloadTabela() {
  if (platform::Aparar(URLDownload).empty())
    throw EBalcIBPTax("URL do arquivo .csv não foi informado em \"URLDownload!\"");
  HTTPGet(URLDownload);
  // An error page is no table.
  if (ResultCode() < 200 || ResultCode() > 299)
    throw EBalcIBPTax("Erro ao baixar a tabela IBPT: HTTP " + std::to_string(ResultCode()));
  Arquivo = platform::DividirLinhas(RespIsUTF8() ? RespData() : EmUTF8(RespData()));
  PopularItens();
  return true;
}

bool TBalcIBPTax::Procurar(std::string_view ACodigo, std::string& ex, std::string& descricao,
                           TBalcIBPTaxTabela& tabela, double& aliqFedNac, double& aliqFedImp,
                           double& aliqEstadual, double& aliqMunicipal, bool BuscaParcial) const {
  if (itens_.empty()) throw EBalcIBPTax("Tabela de itens ainda não foi aberta!");
  for (const TBalcIBPTaxRegistro& r : itens_) {
    if (!CodigoCombina(r.NCM, ACodigo, BuscaParcial)) continue;
    ex = r.Excecao;
    descricao = r.Descricao;
    tabela = r.Tabela;
    aliqFedNac = r.FederalNacional;
    aliqFedImp = r.FederalImportado;
    aliqEstadual = r.Estadual;
    aliqMunicipal = r.Municipal;
    return true;
  }
  return false;
}

const TBalcIBPTaxRegistro* TBalcIBPTax::Procurar(std::string_view ACodigo, std::string_view AEX,
                                                 TBalcIBPTaxTabela ATabela,
                                                 bool BuscaParcial) const {
  if (itens_.empty()) throw EBalcIBPTax("Tabela de itens ainda não foi aberta!");
  for (const TBalcIBPTaxRegistro& r : itens_)
    if (CodigoCombina(r.NCM, ACodigo, BuscaParcial) &&
        MesmoTexto(platform::Aparar(r.Excecao), platform::Aparar(AEX)) && r.Tabela == ATabela)
      return &r;
  return nullptr;
}

}  // namespace fiscal
