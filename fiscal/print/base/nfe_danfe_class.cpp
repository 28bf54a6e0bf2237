/*
 * Builds the texts a DANFE prints for its items and in its additional-data block. ManterinfAdProd
 * gathers the details of one item, and ManterInformacoesDadosAdicionais joins the blocks that
 * concern the whole document. The block builders read the document and the options set on this
 * object, and return an empty string when their data or option is absent, so the two gatherers
 * concatenate without testing. Break marks from CaractereQuebraDeLinha stay in the additional data
 * until its last step turns them into CR LF. The other methods work out percentages and decide
 * whether the discount column is shown.
 */
#include "fiscal/print/base/nfe_danfe_class.h"

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"

namespace fiscal {

// Callers choose ptPersonalizado first and set the custom percentage afterwards, since any other
// mode discards the number. Returning to ptPersonalizado later finds 0 until the percentage is set
// again.
void TBalcNFeDANFEClass::SetTributosPercentual(TdocPercentualTributos valor) {
  tributos_percentual_ = valor;
  if (valor != TdocPercentualTributos::ptPersonalizado) tributos_personalizado_ = 0;
}

void TBalcNFeDANFEClass::SetTributosPercentualPersonalizado(double valor) {
  // In another mode the value is dropped without an error: 12.5 given under ptValorNF is stored as
  // 0.
  tributos_personalizado_ =
      tributos_percentual_ == TdocPercentualTributos::ptPersonalizado ? valor : 0;
}

// The detail builders look for their own group in the item, so they are called for every item and
// those without data add nothing. The approximate tax is added before the test, so
// ImprimeDetalhamentoEspecifico does not hide it. The order of the calls is the order on paper.
std::string TBalcNFeDANFEClass::ManterinfAdProd(const TNFe& aNFE, int inItem) {
  std::string r = TBalcDFeDANFeReport::ManterinfAdProd(aNFE, inItem) + ManterValAprox(aNFE, inItem);
  if (ImprimeDetalhamentoEspecifico) {
    r += ManterVeiculos(aNFE, inItem);
    r += ManterMedicamentos(aNFE, inItem);
    r += ManterRastro(aNFE, inItem);
    r += ManterArma(aNFE, inItem);
    r += ManterCombustivel(aNFE, inItem);
  }
  return r;
}

std::string TBalcNFeDANFEClass::ManterValAprox(const TNFe& aNFE, int inItem) {
  // The index has to pass ItemValido before Det.Items is touched; a refused one gives an empty
  // text. The other item builders begin with the same guard.
  if (!ItemValido(aNFE, inItem)) return {};
  const auto& det = aNFE.Det.Items(inItem);
  if (!ExibeTotalTributosItem || det.Imposto.vTotTrib == platform::Currency()) return {};
  std::string r = SeparadorDetalhamentos() + "Val Aprox Tributos: " + FormatarValor(Dbl(det.Imposto.vTotTrib));
  platform::Currency base = det.Prod.vProd;
  // Under ptValorNF the base is what the item adds to the document total, not its product value
  // alone. With vProd 100, vFrete 10, vIPI 5, vICMSST 5 and the rest 0 the base is 120, so a
  // vTotTrib of 30 gives 25 percent; on vProd it would be 30. ptPersonalizado also works on vProd
  // here and does not use the custom percentage.
  if (TributosPercentual() == TdocPercentualTributos::ptValorNF)
    base = det.Prod.vProd + det.Prod.vFrete + det.Prod.vOutro + det.Prod.vSeg +
           det.Imposto.IPI.vIPI + det.Imposto.ICMS.vICMSST;
  // A zero base would mean a division by zero, so the amount is then printed without its
  // percentage.
  if (base != platform::Currency())
    r += " (" + FormatarValor(Dbl(det.Imposto.vTotTrib) * 100 / Dbl(base)) + "%)";
  return r;
}

std::string TBalcNFeDANFEClass::ManterVeiculos(const TNFe& aNFE, int inItem) {
  if (!ItemValido(aNFE, inItem)) return {};
  const TveicProd& v = aNFE.Det.Items(inItem).Prod.veicProd;
  // The chassis number marks the item as a vehicle: without it nothing is printed, even if other
  // vehicle fields are filled. The test does not depend on dv_chassi being chosen.
  if (v.chassi.empty()) return {};
  const std::string sep = SeparadorDetalhamentos();
  std::string r = sep;
  // The set hands out its members sorted by enumerator, whatever the order in which the
  // application added them. A chosen field that is empty still prints its label.
  for (TDetVeiculo membro : DetVeiculos) {
    std::string rotulo, valor;
    switch (membro) {
      case TDetVeiculo::dv_tpOp: rotulo = "TIPO DA OPERAÇÃO: "; valor = VeiculoTipoOperacaoToDescricao(v.tpOP); break;
      case TDetVeiculo::dv_chassi: rotulo = "CHASSI: "; valor = v.chassi; break;
      case TDetVeiculo::dv_cCor: rotulo = "CÓDIGO DA COR: "; valor = v.cCor; break;
      case TDetVeiculo::dv_xCor: rotulo = "NOME DA COR: "; valor = v.xCor; break;
      case TDetVeiculo::dv_pot: rotulo = "POTÊNCIA DO MOTOR: "; valor = v.pot; break;
      case TDetVeiculo::dv_cilin: rotulo = "CILINDRADAS: "; valor = v.Cilin; break;
      case TDetVeiculo::dv_pesoL: rotulo = "PESO LÍQUIDO: "; valor = v.pesoL; break;
      case TDetVeiculo::dv_pesoB: rotulo = "PESO BRUTO: "; valor = v.pesoB; break;
      case TDetVeiculo::dv_nSerie: rotulo = "NÚMERO DE SÉRIE: "; valor = v.nSerie; break;
      case TDetVeiculo::dv_tpComb: rotulo = "COMBUSTÍVEL: "; valor = VeiculoCombustivelToDescricao(v.tpComb); break;
      case TDetVeiculo::dv_nMotor: rotulo = "NÚMERO DO MOTOR: "; valor = v.nMotor; break;
      case TDetVeiculo::dv_CMT: rotulo = "CAP. MÁX. TRAÇÃO: "; valor = v.CMT; break;
      case TDetVeiculo::dv_dist: rotulo = "DISTÂNCIA ENTRE EIXOS: "; valor = v.dist; break;
      case TDetVeiculo::dv_anoMod: rotulo = "ANO DO MODELO: "; valor = std::to_string(v.anoMod); break;
      case TDetVeiculo::dv_anoFab: rotulo = "ANO DE FABRICAÇÃO: "; valor = std::to_string(v.anoFab); break;
      case TDetVeiculo::dv_tpPint: rotulo = "TIPO DE PINTURA: "; valor = v.tpPint; break;
      case TDetVeiculo::dv_tpVeic: rotulo = "TIPO DE VEÍCULO: "; valor = VeiculoTipoToDescricao(v.tpVeic); break;
      case TDetVeiculo::dv_espVeic: rotulo = "ESPÉCIE DO VEÍCULO: "; valor = VeiculoEspecieToDescricao(v.espVeic); break;
      case TDetVeiculo::dv_VIN: rotulo = "VIN (CHASSI): "; valor = VeiculoVINToDescricao(v.VIN); break;
      case TDetVeiculo::dv_condVeic: rotulo = "CONDIÇÃO DO VEÍCULO: "; valor = VeiculoCondicaoToDescricao(v.condVeic); break;
      case TDetVeiculo::dv_cMod: rotulo = "CÓDIGO MARCA MODELO: "; valor = v.cMod; break;
      case TDetVeiculo::dv_cCorDENATRAN: rotulo = "CÓDIGO COR DENATRAN: "; valor = VeiculoCorDENATRANToDescricao(v.cCorDENATRAN); break;
      case TDetVeiculo::dv_lota: rotulo = "CAPACIDADE MÁXIMA DE LOTAÇÃO: "; valor = std::to_string(v.lota); break;
      case TDetVeiculo::dv_tpRest: rotulo = "RESTRIÇÃO: "; valor = VeiculoRestricaoToDescricao(v.tpRest); break;
    }
    r += rotulo + valor + sep;
  }
  return r;
}

std::string TBalcNFeDANFEClass::ManterMedicamentos(const TNFe& aNFE, int inItem) {
  if (!ItemValido(aNFE, inItem)) return {};
  const auto& meds = aNFE.Det.Items(inItem).Prod.med;
  if (meds.Count() == 0) return {};
  const std::string sep = SeparadorDetalhamentos();
  std::string r = sep;
  for (int i = 0; i < meds.Count(); ++i) {
    const auto& m = meds.Items(i);
    // From layout 4 on, the ANVISA registration replaces the batch, quantity and date lines and is
    // printed whatever DetMedicamentos holds; the batches of such an item come from its rastro
    // list, through ManterRastro. The vPMC line stands outside the branch, so it serves both
    // layouts.
    if (aNFE.infNFe.Versao >= 4) {
      r += "Registro ANVISA " + m.cProdANVISA + sep;
    } else {
      if (DetMedicamentos.count(TDetMedicamento::dm_nLote)) r += "LOTE: " + m.nLote + sep;
      if (DetMedicamentos.count(TDetMedicamento::dm_qLote))
        r += "QTD: " + FormatarFloat(Dbl(m.qLote), ",0.000") + sep;
      if (DetMedicamentos.count(TDetMedicamento::dm_dFab)) r += "FAB: " + FormatarData(m.dFab) + sep;
      if (DetMedicamentos.count(TDetMedicamento::dm_dVal)) r += "VAL: " + FormatarData(m.dVal) + sep;
    }
    if (DetMedicamentos.count(TDetMedicamento::dm_vPMC) && m.vPMC > platform::Currency())
      r += "PMC: R$" + FormatarValor(Dbl(m.vPMC)) + sep;
  }
  return r;
}

std::string TBalcNFeDANFEClass::ManterRastro(const TNFe& aNFE, int inItem) {
  // An empty DetRastros is refused up front because the block opens with a separator, which would
  // otherwise be returned with no lines after it.
  if (!ItemValido(aNFE, inItem) || DetRastros.empty()) return {};
  const auto& rastros = aNFE.Det.Items(inItem).Prod.rastro;
  if (rastros.Count() == 0) return {};
  const std::string sep = SeparadorDetalhamentos();
  std::string r = sep;
  for (int i = 0; i < rastros.Count(); ++i) {
    const auto& l = rastros.Items(i);
    if (DetRastros.count(TDetRastro::dr_nLote)) r += "LOTE: " + l.nLote + sep;
    if (DetRastros.count(TDetRastro::dr_qLote)) r += "QTD: " + FormatarFloat(Dbl(l.qLote), ",0.000") + sep;
    if (DetRastros.count(TDetRastro::dr_dFab)) r += "FAB: " + FormatarData(l.dFab) + sep;
    if (DetRastros.count(TDetRastro::dr_dVal)) r += "VAL: " + FormatarData(l.dVal) + sep;
    // The label appears only with a value, while the four lines above have no such test and print
    // whenever they are chosen.
    if (DetRastros.count(TDetRastro::dr_cAgreg) && !l.cAgreg.empty())
      r += "C.AGREGAÇÃO: " + l.cAgreg + sep;
  }
  return r;
}

std::string TBalcNFeDANFEClass::ManterArma(const TNFe& aNFE, int inItem) {
  if (!ItemValido(aNFE, inItem)) return {};
  const auto& armas = aNFE.Det.Items(inItem).Prod.arma;
  if (armas.Count() == 0) return {};
  const std::string sep = SeparadorDetalhamentos();
  std::string r = sep;
  // Each weapon gets its own run of lines: two weapons with all four options chosen give eight
  // lines, after the separator that opens the block.
  for (int i = 0; i < armas.Count(); ++i) {
    const auto& a = armas.Items(i);
    if (DetArmamentos.count(TDetArmamento::da_tpArma))
      r += "TIPO DE ARMA: " + TipoArmaToDescricao(a.tpArma) + sep;
    if (DetArmamentos.count(TDetArmamento::da_nSerie)) r += "No. SÉRIE ARMA: " + a.nSerie + sep;
    if (DetArmamentos.count(TDetArmamento::da_nCano)) r += "No. SÉRIE CANO: " + a.nCano + sep;
    if (DetArmamentos.count(TDetArmamento::da_descr)) r += "DESCRIÇÃO ARMA: " + a.descr + sep;
  }
  return r;
}

std::string TBalcNFeDANFEClass::ManterCombustivel(const TNFe& aNFE, int inItem) {
  if (!ItemValido(aNFE, inItem)) return {};
  const TComb& c = aNFE.Det.Items(inItem).Prod.comb;
  // A positive cProdANP marks the item as fuel. It is required for the whole block, pump readings
  // included, even when dc_cProdANP is not chosen.
  if (c.cProdANP <= 0) return {};
  const std::string sep = SeparadorDetalhamentos();
  const platform::Currency zero;
  std::string r = sep;
  if (DetCombustiveis.count(TDetCombustivel::dc_cProdANP))
    r += "CÓD. PRODUTO ANP: " + std::to_string(c.cProdANP) + sep;
  if (DetCombustiveis.count(TDetCombustivel::dc_CODIF) && !c.CODIF.empty())
    r += "AUTORIZAÇÃO/CODIF: " + c.CODIF + sep;
  if (DetCombustiveis.count(TDetCombustivel::dc_qTemp) && c.qTemp > zero)
    r += "QTD. FATURADA TEMP. AMBIENTE: " + FormatarFloat(Dbl(c.qTemp), ",0.0000") + sep;
  if (DetCombustiveis.count(TDetCombustivel::dc_UFCons)) r += "UF DE CONSUMO: " + c.UFcons + sep;
  // A positive CIDE base opens the three lines together, so a rate or amount of zero still prints
  // once there is a base.
  if (c.CIDE.qBCProd > zero) {
    if (DetCombustiveis.count(TDetCombustivel::dc_qBCProd))
      r += "BASE DE CÁLCULO CIDE: " + FormatarFloat(Dbl(c.CIDE.qBCProd), ",0.0000") + sep;
    if (DetCombustiveis.count(TDetCombustivel::dc_vAliqProd))
      r += "ALÍQUOTA CIDE: " + FormatarFloat(Dbl(c.CIDE.vAliqProd), ",0.0000") + sep;
    if (DetCombustiveis.count(TDetCombustivel::dc_vCIDE))
      r += "VALOR CIDE: " + FormatarValor(Dbl(c.CIDE.vCIDE)) + sep;
  }
  // The pump readings depend on the nozzle number alone; no member of DetCombustiveis hides them.
  // The pump line is left out when nBomba is not positive, while the tank and both readings print
  // regardless.
  if (c.encerrante.nBico > 0) {
    r += "ENCERRANTE" + sep;
    r += "BICO: " + std::to_string(c.encerrante.nBico) + sep;
    if (c.encerrante.nBomba > 0) r += "BOMBA: " + std::to_string(c.encerrante.nBomba) + sep;
    r += "TANQUE: " + std::to_string(c.encerrante.nTanque) + sep;
    r += "NO INÍCIO: " + FormatarFloat(Dbl(c.encerrante.vEncIni), ",0.000") + sep;
    r += "NO FINAL: " + FormatarFloat(Dbl(c.encerrante.vEncFin), ",0.000") + sep;
  }
  return r;
}

// The unit of the result follows ImprimeDescPorPercentual, so the caller has to format it
// accordingly. As a percentage it is the discount over the gross value: dvDesc 5, dVUnCom 10 and
// dQCom 5 give 5 * 100 / 50 = 10. Price and quantity must be positive, which keeps the divisor
// from being zero; otherwise the percentage is 0.
double TBalcNFeDANFEClass::ManterVDesc(platform::Currency dvDesc, double dVUnCom,
                                       double dQCom) const {
  if (!ImprimeDescPorPercentual) return Dbl(dvDesc);
  if (dvDesc > platform::Currency() && dVUnCom > 0 && dQCom > 0)
    return Dbl(dvDesc) * 100 / (dVUnCom * dQCom);
  return 0;
}

// The caller passes both bases and the mode picks one: a tax of 30 on a dVProd of 120 gives 25. A
// base that is zero or negative gives 0 instead of a division. ptPersonalizado ignores all three
// arguments.
double TBalcNFeDANFEClass::ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const {
  switch (TributosPercentual()) {
    case TdocPercentualTributos::ptValorProdutos: return dVProd > 0 ? dVTotTrib * 100 / dVProd : 0;
    case TdocPercentualTributos::ptValorNF: return dVNF > 0 ? dVTotTrib * 100 / dVNF : 0;
    case TdocPercentualTributos::ptPersonalizado: return TributosPercentualPersonalizado();
  }
  return 0;
}

bool TBalcNFeDANFEClass::ManterColunaDesconto(double Value) const {
  switch (ImprimeDescAcrescItem) {
    case TdocImprimeDescAcrescItem::idaiSempre: return true;
    case TdocImprimeDescAcrescItem::idaiNunca: return false;
    case TdocImprimeDescAcrescItem::idaiComValor: return Value > 0;
  }
  // Reached only by a value outside the enumerators; the column is then hidden.
  return false;
}

std::string TBalcNFeDANFEClass::ManterDocreferenciados(const TNFe& aNFE) const {
  const auto& refs = aNFE.Ide.NFref;
  if (!ExibeDadosDocReferenciados || refs.Count() == 0) return {};
  std::string r;
  // Writes a label once and lists further values behind it: two NF-e keys come out as "NFe
  // Ref.:(k1), (k2)", and a CT-e after them adds ", CTe Ref.:(k3)".
  auto juntar = [&r](const std::string& rotulo, const std::string& valor) {
    if (r.empty()) r = rotulo;
    else if (r.find(rotulo) != std::string::npos) r += ", ";
    else r += ", " + rotulo;
    r += "(" + valor + ")";
  };
  for (int i = 0; i < refs.Count(); ++i) {
    const auto& ref = refs.Items(i);
    if (!ref.refNFe.empty()) {
      // The model sits in characters 21 and 22 of an access key, after the state (2), the year and
      // month (4) and the CNPJ (14), hence substr(20, 2). A shorter key gets an empty model and so
      // the NFe label; the size test also keeps substr from throwing when position 20 is past the
      // end.
      const std::string modelo = ref.refNFe.size() >= 22 ? ref.refNFe.substr(20, 2) : "";
      const char* rotulo = modelo == "59" ? "CFe-SAT Ref.:" : modelo == "65" ? "NFCe Ref.:" : "NFe Ref.:";
      juntar(rotulo, FormatarChaveAcesso(ref.refNFe));
    }
    // These tests are not exclusive: an entry with several kinds of reference filled adds one
    // piece for each.
    if (!ref.refCTe.empty()) juntar("CTe Ref.:", FormatarChaveAcesso(ref.refCTe));
    if (ref.RefECF.modelo != TdocECFModRef::ECFModRefVazio)
      juntar("ECF Ref.:", "modelo: " + ECFModRefToStr(ref.RefECF.modelo) + " ECF: " +
                              ref.RefECF.nECF + " COO: " + ref.RefECF.nCOO);
    if (!ref.RefNF.CNPJ.empty())
      juntar("NF Ref.:", "série: " + std::to_string(ref.RefNF.serie) + " número: " +
                             std::to_string(ref.RefNF.nNF) + " emit: " +
                             FormatarCNPJouCPF(ref.RefNF.CNPJ) + " modelo: " +
                             std::to_string(ref.RefNF.modelo));
    if (ref.RefNFP.nNF > 0)
      juntar("NFP Ref.:", "série: " + std::to_string(ref.RefNFP.serie) + " número: " +
                              std::to_string(ref.RefNFP.nNF) + " modelo: " + ref.RefNFP.modelo +
                              " emit: " + FormatarCNPJouCPF(ref.RefNFP.CNPJCPF) + " IE: " +
                              ref.RefNFP.IE + " UF: " + CUFtoUF(ref.RefNFP.cUF));
  }
  if (!r.empty()) r += SeparadorDetalhamentos();
  return r;
}

std::string TBalcNFeDANFEClass::ManterContingencia(const TNFe& aNFE) const {
  const std::string quebra = CaractereQuebraDeLinha();
  switch (aNFE.Ide.tpEmis) {
    case TBalcTipoEmissao::teNormal: return {};
    case TBalcTipoEmissao::teDPEC: {
      // A start time of 0 or an empty reason prints as a space, so both labels keep their lines.
      const std::string inicio = aNFE.Ide.dhCont == 0 ? " " : FormatarDataHora(aNFE.Ide.dhCont);
      const std::string motivo = aNFE.Ide.xJust.empty() ? " " : aNFE.Ide.xJust;
      return "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL "
             "DO BRASIL" + quebra + "DATA/HORA INÍCIO: " + inicio + quebra +
             "MOTIVO CONTINGÊNCIA: " + motivo + quebra;
    }
    // The emission types other than teNormal and teDPEC share this sentence, without start time or
    // reason.
    default:
      return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS" + quebra;
  }
}

std::string TBalcNFeDANFEClass::ManterProtocolo(const TNFe& aNFE) const {
  const auto tp = aNFE.Ide.tpEmis;
  // Both conditions are needed: one of these two emission types, and status 100 in procNFe.
  // Otherwise the block is empty.
  if ((tp == TBalcTipoEmissao::teContingencia || tp == TBalcTipoEmissao::teFSDA) &&
      aNFE.procNFe.cStat == 100)
    return "PROTOCOLO DE AUTORIZAÇÃO DE USO: " + aNFE.procNFe.nProt + " " +
           FormatarDataHora(aNFE.procNFe.dhRecbto) + CaractereQuebraDeLinha();
  return {};
}

std::string TBalcNFeDANFEClass::ManterSuframa(const TNFe& aNFE) const {
  if (aNFE.Dest.ISUF.empty() || !ExibeDadosInscricaoSuframa) return {};
  return "INSCRIÇÃO SUFRAMA: " + aNFE.Dest.ISUF + CaractereQuebraDeLinha();
}

std::string TBalcNFeDANFEClass::ManterPagamentos(const TNFe& aNFE) const {
  if (ExibeCampoDePagamento != TdocInformacoesDePagamento::eipAdicionais || aNFE.pag.Count() == 0)
    return {};
  // An empty payment list was refused above, so the loop runs at least once and the final
  // parenthesis has its opening one. Two payments give "Pagamento(s): (A R$x, B R$y)".
  std::string r;
  for (int i = 0; i < aNFE.pag.Count(); ++i) {
    const auto& p = aNFE.pag.Items(i);
    const std::string valor =
        FormaPagamentoToDescricao(p.tPag, p.xPag) + " R$" + FormatarValor(Dbl(p.vPag));
    r += r.empty() ? "Pagamento(s): (" + valor : ", " + valor;
  }
  return r + ")" + SeparadorDetalhamentos();
}

std::string TBalcNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& aNFE) {
  // The order of the operands is the order on paper; an empty block leaves no gap.
  const std::string texto = ManterProtocolo(aNFE) + ManterSuframa(aNFE) + ManterPagamentos(aNFE) +
                            ManterDocreferenciados(aNFE) + ManterInfAdFisco(aNFE) +
                            ManterObsFisco(aNFE) + ManterProcreferenciado(aNFE) +
                            ManterInfContr(aNFE) + ManterInfCompl(aNFE) + ManterContingencia(aNFE);
  // Converted last, over the joined text, so that marks inside the document's own free texts
  // become line breaks along with those the builders add. A new block should therefore use
  // CaractereQuebraDeLinha for its breaks.
  return TrocarQuebraDeLinha(texto, CaractereQuebraDeLinha(), "\r\n");
}

}  // namespace fiscal
