// TBalcNFeDANFEClass: the options of the NF-e DANFE forms and the builders
// of the item details (vehicle, medicine, weapon, fuel, batch, approximate
// tax) and of the additional-data block.
#pragma once

#include <set>
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/print/base/danfe_report.h"

namespace fiscal {

// Moving an enumerator moves its line on paper, because ManterVeiculos prints in this order. A new
// one also needs a case there, or it yields just a separator.
enum class TDetVeiculo {
  dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie,
  dv_tpComb, dv_nMotor, dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic,
  dv_espVeic, dv_VIN, dv_condVeic, dv_cMod, dv_cCorDENATRAN, dv_lota, dv_tpRest
};
// The members from dm_nLote to dm_dVal act on documents below layout 4, dm_vPMC on every layout.
enum class TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum class TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum class TDetCombustivel {
  dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE
};
enum class TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };

using TDetVeiculos = std::set<TDetVeiculo>;
using TDetMedicamentos = std::set<TDetMedicamento>;
using TDetArmamentos = std::set<TDetArmamento>;
using TDetCombustiveis = std::set<TDetCombustivel>;
using TDetRastros = std::set<TDetRastro>;

class TBalcNFeDANFEClass : public TBalcDFeDANFeReport {
 public:
  TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
  // Chooses what ManterVDesc returns: a percentage when true, the discount amount when false.
  bool ImprimeDescPorPercentual = false;
  // Switches the five detail blocks off together; the Det sets below choose lines inside each
  // block.
  bool ImprimeDetalhamentoEspecifico = true;
  // Read by ManterColunaDesconto, where idaiComValor shows the column only for a value above 0.
  TdocImprimeDescAcrescItem ImprimeDescAcrescItem = TdocImprimeDescAcrescItem::idaiSempre;
  TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
  TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
  bool ExibeResumoCanhoto = true;
  std::string TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeDadosISSQN = false;
  bool ExibeDadosDocReferenciados = true;
  bool ExibeDadosInscricaoSuframa = true;
  // Removing dv_chassi hides that line alone; the others still print for an item that has a
  // chassis number.
  TDetVeiculos DetVeiculos = {TDetVeiculo::dv_chassi, TDetVeiculo::dv_xCor,
                              TDetVeiculo::dv_nSerie, TDetVeiculo::dv_tpComb,
                              TDetVeiculo::dv_nMotor, TDetVeiculo::dv_anoMod,
                              TDetVeiculo::dv_anoFab};
  TDetMedicamentos DetMedicamentos = {TDetMedicamento::dm_nLote, TDetMedicamento::dm_qLote,
                                      TDetMedicamento::dm_dFab, TDetMedicamento::dm_dVal,
                                      TDetMedicamento::dm_vPMC};
  TDetArmamentos DetArmamentos = {TDetArmamento::da_tpArma, TDetArmamento::da_nSerie,
                                  TDetArmamento::da_nCano, TDetArmamento::da_descr};
  TDetCombustiveis DetCombustiveis = {
      TDetCombustivel::dc_cProdANP, TDetCombustivel::dc_CODIF,   TDetCombustivel::dc_qTemp,
      TDetCombustivel::dc_UFCons,   TDetCombustivel::dc_CIDE,    TDetCombustivel::dc_qBCProd,
      TDetCombustivel::dc_vAliqProd, TDetCombustivel::dc_vCIDE};
  // An empty set suppresses the whole batch block.
  TDetRastros DetRastros = {TDetRastro::dr_nLote, TDetRastro::dr_qLote, TDetRastro::dr_dFab,
                            TDetRastro::dr_dVal, TDetRastro::dr_cAgreg};

  // Any value but ptPersonalizado also resets the custom percentage.
  TdocPercentualTributos TributosPercentual() const { return tributos_percentual_; }
  void SetTributosPercentual(TdocPercentualTributos valor);
  // Kept only while TributosPercentual is ptPersonalizado (0 otherwise).
  double TributosPercentualPersonalizado() const { return tributos_personalizado_; }
  void SetTributosPercentualPersonalizado(double valor);

  bool ExpandirDadosAdicionaisAuto = false;
  // Payments join the additional data only under eipAdicionais, so the default leaves them out.
  TdocInformacoesDePagamento ExibeCampoDePagamento = TdocInformacoesDePagamento::eipNunca;
  bool Etiqueta = false;
  bool FormatarNumeroDocumento = true;
  bool ExibeCampoDuplicata = true;

  // The base rule, the approximate tax and, with ImprimeDetalhamentoEspecifico,
  // the vehicle, medicine, batch, weapon and fuel details.
  std::string ManterinfAdProd(const TNFe& aNFE, int inItem) override;
  // The five detail builders share one contract: inItem is an index into Det, and the text is
  // empty without data or else begins and ends with SeparadorDetalhamentos. An override has to
  // keep to it, because ManterinfAdProd joins the blocks as they come.
  virtual std::string ManterVeiculos(const TNFe& aNFE, int inItem);
  virtual std::string ManterMedicamentos(const TNFe& aNFE, int inItem);
  virtual std::string ManterArma(const TNFe& aNFE, int inItem);
  virtual std::string ManterCombustivel(const TNFe& aNFE, int inItem);
  virtual std::string ManterRastro(const TNFe& aNFE, int inItem);
  // dvDesc is the discount of the whole item, not of one unit, since the percentage divides it by
  // price times quantity.
  virtual double ManterVDesc(platform::Currency dvDesc, double dVUnCom, double dQCom) const;
  // Ends with SeparadorDetalhamentos when it is not empty, as ManterPagamentos does.
  virtual std::string ManterDocreferenciados(const TNFe& aNFE) const;
  virtual std::string ManterContingencia(const TNFe& aNFE) const;
  // A result of 0 may mean no tax, a base that is not positive, or a custom percentage that was
  // not set.
  virtual double ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const;
  // Takes its base from the item itself, whereas ManterVTribPerc receives its bases from the
  // caller; a change to the percentage rule has to consider both.
  virtual std::string ManterValAprox(const TNFe& aNFE, int inItem);
  bool ManterColunaDesconto(double Value) const;
  std::string ManterProtocolo(const TNFe& aNFE) const;
  std::string ManterSuframa(const TNFe& aNFE) const;
  std::string ManterPagamentos(const TNFe& aNFE) const;
  // Every block of the additional data in order, the line-break mark turned
  // into CR LF.
  std::string ManterInformacoesDadosAdicionais(const TNFe& aNFE);

 private:
  TdocPercentualTributos tributos_percentual_ = TdocPercentualTributos::ptValorProdutos;
  // Other than 0 only while tributos_percentual_ is ptPersonalizado. The two setters maintain this
  // together, so neither field should be written around them.
  double tributos_personalizado_ = 0;
};

}  // namespace fiscal
