#include "fiscal/print/danfe/danfe_simple_texts.h"

#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/danfe/danfe_form.h"

namespace fiscal {

namespace {

template <class Endereco>
std::string LinhaEndereco(const Endereco& e) {
  std::string r = e.xLgr;
  if (e.nro != "0") r += ", " + e.nro;
  if (!e.xCpl.empty()) r += ", " + e.xCpl;
  if (!e.xBairro.empty()) r += ", " + e.xBairro;
  return r + ", " + e.xMun + "/ " + e.UF;
}

}  // namespace

std::string DescricaoProtocoloSimplificado(const TNFe& nfe) {
  const auto tp = nfe.Ide.tpEmis;
  if (tp == TBalcTipoEmissao::teNormal || tp == TBalcTipoEmissao::teSCAN) {
    const int c = nfe.procNFe.cStat;
    if (c == 100) return "Protocolo de Autorização";
    if (c == 101 || c == 151 || c == 155) return "Protocolo de Homologação de Cancelamento";
    if (c == 110) return "Protocolo de Denegação de Uso";
  }
  return "Protocolo de Autorização:";
}

std::string ProtocoloSimplificado(const TBalcNFeDANFeRL& danfe, const TNFe& nfe) {
  if (!danfe.Protocolo.empty()) return danfe.Protocolo;
  return nfe.procNFe.nProt + " " + FormatarDataHora(nfe.procNFe.dhRecbto);
}

std::string EmitenteSimplificado(const TBalcNFeDANFeRL& danfe, const TNFe& nfe) {
  return danfe.ManterNomeImpresso(nfe.Emit.xNome, nfe.Emit.xFant) + "\n" +
         LinhaEndereco(nfe.Emit.EnderEmit) + "\n" + "CNPJ: " + FormatarCNPJouCPF(nfe.Emit.CNPJCPF) +
         " IE: " + nfe.Emit.IE;
}

std::string DestinatarioSimplificado(const TNFe& nfe) {
  return nfe.Dest.xNome + "\n" + LinhaEndereco(nfe.Dest.EnderDest) + "\n" + "CPF/CNPJ: " +
         FormatarCNPJouCPF(nfe.Dest.CNPJCPF) + " IE: " + nfe.Dest.IE;
}

std::string TipoEmissaoSimplificado(const TNFe& nfe) {
  const auto tp = nfe.Ide.tpEmis;
  return tp == TBalcTipoEmissao::teContingencia || tp == TBalcTipoEmissao::teFSDA ? "CONTINGENCIA FS-DA"
                                                                                  : "EMISSÃO NORMAL";
}

std::string LinhaNumeroSimplificado(const TBalcNFeDANFeRL& danfe, const TNFe& nfe) {
  return "Número: " + NumeroDANFE(nfe, danfe.FormatarNumeroDocumento) +
         " - Série: " + FormatarFloat(nfe.Ide.serie, "000");
}

std::string MensagemSimplificado(const TBalcNFeDANFeRL& danfe, const TNFe& nfe) {
  std::string r;
  if (nfe.Ide.tpAmb == TBalcTipoAmbiente::taHomologacao) r = "HOMOLOGAÇÂO - SEM VALOR FISCAL";
  const int c = nfe.procNFe.cStat;
  if (c > 0) {
    if (danfe.Cancelada || c == 101 || c == 151 || c == 155) r = "NF-e CANCELADA";
    if (c == 110) r = "NF-e DENEGADA";
    if (c != 100 && c != 101 && c != 110 && c != 151 && c != 155) r = nfe.procNFe.xMotivo;
  }
  const auto tp = nfe.Ide.tpEmis;
  if (tp == TBalcTipoEmissao::teContingencia || tp == TBalcTipoEmissao::teFSDA)
    r = "DANFE em Contingencia - impresso em decorrencia de problemas tecnicos";
  return r;
}

std::string TributosSimplificado(const TNFe& nfe) {
  const auto& t = nfe.Total.ICMSTot;
  const double percentual = t.vNF > platform::Currency() ? Dbl(t.vTotTrib) / Dbl(t.vNF) * 100 : 0;
  return "Valor aprox. dos tributos: " + FormatarValor(Dbl(t.vTotTrib)) + "(" + FormatarValor(percentual) +
         "%)(Fonte: IBPT)";
}

}  // namespace fiscal
