// The services table of TBalcDFe: building it, the versioned key look-up
// and the full resolution through redirections.
#include <cmath>
#include <cstdlib>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_dfe.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Versions compare in hundredths, as they are written.
long Centesimos(double versao) { return std::lround(versao * 100); }

// Keys carry two decimals, so 4 must become "4.00" for the direct look-up to hit.
std::string Formatar(double versao) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.2f", versao);
  return texto;
}

std::string Aspas(std::string_view texto) { return "\"" + std::string(texto) + "\""; }

}  // namespace

void TBalcDFe::LerParamsIni(bool SomenteSeNaoLido) {
  // Once built, the table is reused, and a later change to Params takes effect only after a call
  // with false. The flag is set last, so a read that throws is tried again at the next call.
  if (SomenteSeNaoLido && servicos_lidos_) return;
  TWebServicesConf& ws = configuracoes_->WebServices();
  if (ws.Params.empty()) ws.LerParams();
  servicos_ini_.SetStrings(ws.Params);
  servicos_lidos_ = true;
}

void TBalcDFe::LerServicoChaveDeParams(std::string_view NomeSessao, std::string_view NomeServico,
                                       double& Versao, std::string& URL) {
  URL.clear();
  double encontrada = 0;
  LerParamsIni(true);
  // A missing section empties URL but leaves Versao as it was, unlike a section without a fitting
  // key, which sets it to 0.
  if (!servicos_ini_.SectionExists(NomeSessao)) return;

  const std::string prefixo = platform::MaiusculasASCII(NomeServico) + "_";
  std::string chave = prefixo + Formatar(Versao);
  // A key with an empty value does not count as found, so the search goes on to lower versions.
  if (!servicos_ini_.ReadString(NomeSessao, chave, "").empty()) encontrada = Versao;

  if (encontrada == 0) {
    chave.clear();
    // The highest version not above the one asked; the first of equals.
    for (const std::string& k : servicos_ini_.ReadSection(NomeSessao)) {
      const std::string maiuscula = platform::MaiusculasASCII(k);
      if (!maiuscula.starts_with(prefixo)) continue;
      // The prefix length also fits the key as written, since ASCII upper-casing keeps the byte
      // count. A remainder that is no number reads as 0 and is never chosen: for service "AB", the
      // key "AB_CD_4.00" leaves "CD_4.00".
      const double r = VersaoSchemaStrToDouble(std::string_view(k).substr(prefixo.size()));
      // Asked for 4.00 with keys for 2.00, 3.10 and 5.00, this settles on 3.10.
      if (Centesimos(r) > Centesimos(encontrada) && Centesimos(r) <= Centesimos(Versao)) {
        chave = k;
        encontrada = r;
      }
    }
  }
  Versao = encontrada;
  URL = servicos_ini_.ReadString(NomeSessao, encontrada > 0 ? chave : std::string(NomeServico), "");
}

void TBalcDFe::LerDeParams(std::string_view NomeSessao, std::string_view NomeServico,
                           double& Versao, std::string& Servico) {
  LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
}

void TBalcDFe::LerServicoDeParams(std::string_view ModeloDFe, std::string_view UF,
                                  TBalcTipoAmbiente TipoAmbiente, std::string_view NomeServico,
                                  double& Versao, std::string& URL, std::string& Servico,
                                  std::string& SoapAction) {
  if (ModeloDFe.empty()) throw EBalcDFeException("ModeloDFe não pode ser vazio");
  if (UF.empty()) throw EBalcDFeException("UF não pode ser vazia");
  LerParamsIni(true);
  const std::string& recurso = configuracoes_->WebServices().ResourceName;

  // Model "NFe", state "SP" and production give "NFe_SP_P"; every other environment value gives
  // "H".
  std::string sessao = std::string(ModeloDFe) + "_" + std::string(UF) + "_" +
                       (TipoAmbiente == TBalcTipoAmbiente::taProducao ? "P" : "H");
  double versao = Versao;
  // Address, WSDL name and SOAP action share the working version, each
  // starting from what the one before left.
  auto ler = [&]() {
    // The version can only stay or fall from one look-up to the next. Asked for 4.00 with an
    // address only for 3.10, the WSDL name and SOAP action are sought from 3.10 down. If the
    // address came from the plain key, the version is 0 and the other two can come only from plain
    // keys as well.
    LerServicoChaveDeParams(sessao, NomeServico, versao, URL);
    LerDeParams(servicos_ini_.ReadString(sessao, "WSDL", ""), NomeServico, versao, Servico);
    LerDeParams(servicos_ini_.ReadString(sessao, "SoapAction", ""), NomeServico, versao,
                SoapAction);
  };
  ler();

  std::string visitadas;
  // Only a missing address leads on to the section named by "Usar"; a missing WSDL name or SOAP
  // action does not.
  while (URL.empty()) {
    if (!sessao.empty()) {
      // Sections already tried are remembered, so a chain such as A to B and back to A ends in an
      // error instead of looping for ever.
      if (visitadas.find(sessao) != std::string::npos)
        throw EBalcDFeException("Redirecionamento circular detectado: Sessão " + Aspas(sessao) +
                                " no arquivo " + Aspas(recurso));
      visitadas += ";" + sessao;
    }
    if (!servicos_ini_.SectionExists(sessao))
      throw EBalcDFeException("Sessão " + Aspas(sessao) + ", não encontrada no arquivo " +
                              Aspas(recurso));
    const std::string usar = servicos_ini_.ReadString(sessao, "Usar", "");
    if (usar.empty())
      throw EBalcDFeException("URL para o serviço " + Aspas(NomeServico) +
                              " não encontrada na sessão " + Aspas(sessao) + " no arquivo " +
                              Aspas(recurso));
    sessao = usar;
    // The look-ups in the section just left may have lowered the version to 0, so each new section
    // starts again from the version the caller asked for. Without this, the redirected section
    // could offer only its plain key.
    versao = Versao;
    ler();
  }

  // The schema folder settles the version of a service that has a schema.
  const std::string schema = NomeServicoToNomeSchema(NomeServico);
  if (!schema.empty()) {
    // The search starts from the version asked for, not the one found in the table, and only the
    // resulting version is used, not the path. Asked for 4.00 with an address for 3.10 and a 4.00
    // schema, Versao ends as 4.00 and URL stays the 3.10 one. A folder without schema files makes
    // this call throw, even though the address was found.
    double versao_schema = Versao;
    AchaArquivoSchema(schema, versao_schema);
    if (versao_schema > 0) versao = versao_schema;
  }
  // 0 means that only a plain key served and no schema fitted; the caller's version is then left
  // as asked.
  if (versao > 0) Versao = versao;
}

void TBalcDFe::LerServicoDeParams(std::string_view ModeloDFe, std::string_view UF,
                                  TBalcTipoAmbiente TipoAmbiente, std::string_view NomeServico,
                                  double& Versao, std::string& URL) {
  std::string servico;
  std::string soap_action;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, soap_action);
}

double TBalcDFe::LerVersaoDeParams(std::string_view ModeloDFe, std::string_view UF,
                                   TBalcTipoAmbiente TipoAmbiente, std::string_view NomeServico,
                                   double VersaoBase) {
  std::string url;
  // VersaoBase is a copy, so it can take the resolved version without changing the caller's
  // variable. Resolution errors pass through to the caller.
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
  return VersaoBase;
}

std::string TBalcDFe::LerURLDeParams(std::string_view ModeloDFe, std::string_view UF,
                                     TBalcTipoAmbiente TipoAmbiente, std::string_view NomeServico,
                                     double VersaoBase) {
  std::string url;
  // The version settled here is dropped; a caller that needs both should use LerServicoDeParams,
  // which returns them from one resolution.
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
  return url;
}

}  // namespace fiscal
