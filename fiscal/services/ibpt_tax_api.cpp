// The rate provider's web interface: the rates and approximate taxes of
// one product or service.
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>

#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/services/ibpt_tax.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using nlohmann::json;

// The answer's field of that name (any case) as text; empty when absent.
std::string Texto(const json& resposta, std::string_view nome) {
  for (auto it = resposta.begin(); it != resposta.end(); ++it) {
    if (platform::MaiusculasASCII(it.key()) != platform::MaiusculasASCII(nome)) continue;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_null()) return {};
    return it->dump();
  }
  return {};
}

double Numero(const json& resposta, std::string_view nome) {
  return NumeroIBPTax(Texto(resposta, nome));
}

platform::TDateTime Data(const json& resposta, std::string_view nome) {
  return DataIBPTax(Texto(resposta, nome));
}

// "0.##" with a point.
std::string ValorUnitario(double valor) {
  char texto[40];
  std::snprintf(texto, sizeof texto, "%.2f", valor);
  std::string out = texto;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

void LerComum(const json& resposta, TBalcIBPTaxDTO& dto) {
  dto.Codigo = Texto(resposta, "Codigo");
  dto.UF = Texto(resposta, "UF");
  dto.Descricao = Texto(resposta, "Descricao");
  dto.Nacional = Numero(resposta, "Nacional");
  dto.Estadual = Numero(resposta, "Estadual");
  dto.Municipal = Numero(resposta, "Municipal");
  dto.Importado = Numero(resposta, "Importado");
  dto.VigenciaInicio = Data(resposta, "VigenciaInicio");
  dto.VigenciaFim = Data(resposta, "VigenciaFim");
  dto.Chave = Texto(resposta, "Chave");
  dto.Versao = Texto(resposta, "Versao");
  dto.Fonte = Texto(resposta, "Fonte");
  dto.Valor = Numero(resposta, "Valor");
  dto.ValorTributoNacional =
      platform::Currency::from_double(Numero(resposta, "ValorTributoNacional"));
  dto.ValorTributoEstadual =
      platform::Currency::from_double(Numero(resposta, "ValorTributoEstadual"));
  dto.ValorTributoMunicipal =
      platform::Currency::from_double(Numero(resposta, "ValorTributoMunicipal"));
  dto.ValorTributoImportado =
      platform::Currency::from_double(Numero(resposta, "ValorTributoImportado"));
}

void Parametro(std::string& consulta, std::string_view nome, std::string_view valor) {
  consulta += (consulta.empty() ? "?" : "&") + std::string(nome) + "=" +
              platform::TBalcHTTP::URLEncode(valor);
}

}  // namespace

void TBalcIBPTax::ConferirCredenciais() const {
  if (platform::Aparar(Token).empty())
    throw EBalcIBPTax("Token não foi configurado no componente BalcIBPTax.");
  if (platform::Aparar(CNPJEmpresa).empty())
    throw EBalcIBPTax("CNPJ não foi configurado no componente BalcIBPTax.");
  if (!ValidarCNPJ(CNPJEmpresa)) throw EBalcIBPTax("CNPJ configurado é inválido.");
}

std::string TBalcIBPTax::ObterJSON(std::string_view caminho, const std::string& consulta) {
  std::string base = platform::Aparar(URLAPI);
  if (base.empty()) throw EBalcIBPTax("Endereço da API do BalcIBPTax não foi informado.");
  while (!base.empty() && base.back() == '/') base.pop_back();
  HTTPGet(base + std::string(caminho) + consulta);
  return RespData();
}

TBalcIBPTaxProdutoDTO TBalcIBPTax::API_ConsultarProduto(
    std::string_view ANCM, std::string_view AUF, int AExcecao, std::string_view ACodigoProprio,
    std::string_view ADescricaoProduto, std::string_view AUnidadeMedida, double AValorUnitario,
    std::string_view AGtin) {
  ConferirCredenciais();
  if (platform::Aparar(ANCM).empty()) throw EBalcIBPTax("NCM não foi informado.");
  if (platform::Aparar(AUF).empty()) throw EBalcIBPTax("UF não foi informado.");
  if (AExcecao < 0)
    throw EBalcIBPTax("Informe 0 quando não houver exceção ou o código da exceção.");

  std::string consulta;
  Parametro(consulta, "token", Token);
  Parametro(consulta, "cnpj", platform::SomenteNumeros(CNPJEmpresa));
  Parametro(consulta, "codigo", ANCM);
  Parametro(consulta, "uf", AUF);
  Parametro(consulta, "ex", std::to_string(AExcecao));
  Parametro(consulta, "descricao", ADescricaoProduto);
  Parametro(consulta, "unidadeMedida", AUnidadeMedida);
  Parametro(consulta, "valor", ValorUnitario(AValorUnitario));
  Parametro(consulta, "gtin", AGtin);
  if (!platform::Aparar(ACodigoProprio).empty())
    Parametro(consulta, "codigoInterno", ACodigoProprio);

  TBalcIBPTaxProdutoDTO dto;
  dto.JSON = ObterJSON("/api/v1/produtos", consulta);
  const json resposta = json::parse(dto.JSON, nullptr, false);
  if (!resposta.is_object())
    throw EBalcIBPTax("Resposta inválida do serviço IBPT (HTTP " + std::to_string(ResultCode()) +
                      ")");
  LerComum(resposta, dto);
  int ex = 0;
  const std::string texto_ex = platform::Aparar(Texto(resposta, "EX"));
  const auto [ptr, ec] = std::from_chars(texto_ex.data(), texto_ex.data() + texto_ex.size(), ex);
  dto.EX = ec == std::errc() && ptr == texto_ex.data() + texto_ex.size() ? ex : 0;
  return dto;
}

TBalcIBPTaxServicoDTO TBalcIBPTax::API_ConsultarServico(std::string_view ANBS_LC116,
                                                        std::string_view AUF,
                                                        std::string_view ADescricaoServico,
                                                        std::string_view AUnidadeMedida,
                                                        double AValorUnitario) {
  ConferirCredenciais();
  if (platform::Aparar(ANBS_LC116).empty())
    throw EBalcIBPTax("Código NBS/LC-116 não foi informado.");
  if (platform::Aparar(AUF).empty()) throw EBalcIBPTax("UF não foi informado.");

  std::string consulta;
  Parametro(consulta, "token", Token);
  Parametro(consulta, "cnpj", platform::SomenteNumeros(CNPJEmpresa));
  Parametro(consulta, "codigo", ANBS_LC116);
  Parametro(consulta, "uf", AUF);
  Parametro(consulta, "descricao", ADescricaoServico);
  Parametro(consulta, "unidadeMedida", AUnidadeMedida);
  Parametro(consulta, "valor", ValorUnitario(AValorUnitario));

  TBalcIBPTaxServicoDTO dto;
  dto.JSON = ObterJSON("/api/v1/servicos", consulta);
  const json resposta = json::parse(dto.JSON, nullptr, false);
  if (!resposta.is_object())
    throw EBalcIBPTax("Resposta inválida do serviço IBPT (HTTP " + std::to_string(ResultCode()) +
                      ")");
  LerComum(resposta, dto);
  dto.Tipo = Texto(resposta, "Tipo");
  return dto;
}

}  // namespace fiscal
