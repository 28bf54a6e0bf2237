// Schema-file look-up of TBalcDFe: the cached list of the schema folder's
// ".xsd" files and the best file for a name and version.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_dfe.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

long Centesimos(double versao) { return std::lround(versao * 100); }

bool MesmoTexto(std::string_view a, std::string_view b) {
  return platform::MaiusculasASCII(a) == platform::MaiusculasASCII(b);
}

}  // namespace

std::string TBalcDFe::LerVersaoDeNomeSchema(std::string_view NomeArquivo) const {
  // The version starts after the first separator in the name, so a schema name that itself
  // contains "_v" would be split too early.
  const auto inicio = NomeArquivo.find(separador_versao_);
  if (inicio == std::string_view::npos) return {};
  std::string_view resto = NomeArquivo.substr(inicio + separador_versao_.size());
  const auto fim = resto.find(".xsd");
  return std::string(fim == std::string_view::npos ? resto : resto.substr(0, fim));
}

std::string TBalcDFe::VersaoSchemaDoubleToStr(double Versao) const {
  if (Versao <= 0) return {};
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.2f", Versao);
  return texto;
}

double TBalcDFe::VersaoSchemaStrToDouble(std::string_view Versao) const {
  std::string texto = platform::Aparar(Versao);
  std::replace(texto.begin(), texto.end(), ',', '.');
  if (texto.empty()) return 0;
  bool ponto = false;
  // The whole text is checked first because strtod would accept a leading number and ignore the
  // rest, reading "4.00a" as 4. "3,10" gives 3.1, while a sign, an exponent or a second decimal
  // mark gives 0.
  for (char c : texto) {
    if (c == '.' && !ponto)
      ponto = true;
    else if (c < '0' || c > '9')
      return 0;
  }
  if (texto == ".") return 0;
  return std::strtod(texto.c_str(), nullptr);
}

std::string TBalcDFe::AchaArquivoSchema(std::string_view NomeSchema, double& Versao) {
  if (NomeSchema.empty()) return {};
  const std::string pasta = configuracoes_->Arquivos().PathSchemas();
  // The list belongs to one folder and is dropped when the setting names another. Until then it is
  // not read again, so files added later go unnoticed.
  if (pasta != pasta_schemas_) {
    schemas_.clear();
    pasta_schemas_ = pasta;
  }
  if (schemas_.empty()) {
    // With the error code, a folder that is missing or cannot be read does not throw here; if no
    // file was listed, it ends in the same error as a folder without schemas.
    std::error_code erro;
    for (std::filesystem::directory_iterator it(pasta, erro), fim; !erro && it != fim;
         it.increment(erro)) {
      const std::string nome = it->path().filename().string();
      if (nome.size() > 4 && MesmoTexto(std::string_view(nome).substr(nome.size() - 4), ".xsd"))
        schemas_.push_back(nome);
    }
    if (schemas_.empty())
      throw EBalcDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta);
    // Directory order is unspecified; sorting makes the choice between equal versions repeatable.
    std::sort(schemas_.begin(), schemas_.end(), [](const std::string& a, const std::string& b) {
      return platform::MaiusculasASCII(a) < platform::MaiusculasASCII(b);
    });
  }

  const std::string desejado =
      std::string(NomeSchema) +
      (Versao != 0 ? separador_versao_ + VersaoSchemaDoubleToStr(Versao) : std::string()) + ".xsd";
  // An exact name wins and leaves Versao unchanged. With version 0 the name sought has no version
  // part, and no other file is tried after it.
  for (const std::string& nome : schemas_)
    if (MesmoTexto(nome, desejado)) return pasta + nome;

  std::string resultado;
  double encontrada = 0;
  if (Versao > 0) {
    const std::string prefixo = std::string(NomeSchema) + separador_versao_;
    for (const std::string& nome : schemas_) {
      if (!nome.starts_with(prefixo)) continue;
      const double r = VersaoSchemaStrToDouble(LerVersaoDeNomeSchema(nome));
      // Asked for 4.00 with files for 2.00, 3.10 and 5.00, this picks 3.10; a newer schema is
      // never used for an older request.
      if (r > 0 && Centesimos(r) > Centesimos(encontrada) && Centesimos(r) <= Centesimos(Versao)) {
        resultado = nome;
        encontrada = r;
      }
    }
  }
  // With no fitting file, Versao becomes 0 and the path is empty; LerServicoDeParams relies on
  // that 0 to keep the table's version.
  Versao = encontrada;
  return resultado.empty() ? resultado : pasta + resultado;
}

}  // namespace fiscal
