// The business rules of the identification, the parties, transport and
// invoices, by model.
#include "fiscal/services/nfe_business_rules.h"

#include <cmath>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/services/nfe_business_rules_util.h"
#include "platform/text_utils.h"

namespace fiscal {

using namespace regras;

// Builds the rejection report for one NF-e or NFC-e by running groups of independent tests over a
// document it only reads. Validar is the way in: it stores the current time, empties the old
// report, runs the general rules, then the group for model 55 or 65, then the rules both models
// share. A broken rule does not stop the run, so one call can report many. The groups share two
// private fields: agora_, which must be set before any date test, and mensagens_, which Regra and
// RegraItem extend by one CR LF line per call. An empty mensagens_ at the end is what makes
// Validar return true.
void TNFeValidarRegras::Regra(std::string_view mensagem) {
  mensagens_ += std::string(mensagem) + "\r\n";
}

// Closes the bracket that the caller's text leaves open, so a message passed here has to end in
// "[nItem: ". For item 3 the line then ends in "[nItem: 3]".
void TNFeValidarRegras::RegraItem(std::string_view mensagem, int nItem) {
  mensagens_ += std::string(mensagem) + std::to_string(nItem) + "]\r\n";
}

// Gathers the lines in mensagens_ and copies them to Erros behind a heading once all groups have
// run. Both strings are cleared first, so the same validator can be run again after the document
// has been corrected without repeating old lines. A model other than 55 or 65 gets just the
// general, identification and item rules.
bool TNFeValidarRegras::Validar(platform::TDateTime Agora) {
  agora_ = Agora;
  Erros.clear();
  mensagens_.clear();
  RegrasGerais();
  if (NFe.Ide.modelo == 55) RegrasNFe();
  if (NFe.Ide.modelo == 65) RegrasNFCe();
  RegrasIdentificacao();
  RegrasItensTotaisPagamentos();
  if (mensagens_.empty()) return true;
  Erros = "Erro(s) nas Regras de negócios da NF-e: " + std::to_string(NFe.Ide.nNF) + "\r\n" +
          mensagens_;
  return false;
}

// Rules that hold for both models and need nothing from the other groups. The first one compares
// the state prefix of the emitter's municipality code with CodigoUF, so CodigoUF has to be set
// before Validar; its default of 0 stands for no state.
void TNFeValidarRegras::RegrasGerais() {
  const TIde& ide = NFe.Ide;
  if (DoisDigitos(NFe.Emit.EnderEmit.cMun) != CodigoUF) {
    Regra("226-Rejeição: Código da UF do Emitente diverge da UF autorizadora");
  }
  // Dates are counted in days, with the time of day as the fraction, so the limit is 30 times 24
  // hours and not 30 calendar dates: a document issued 30.5 days ago breaks the rule, one issued
  // exactly 30 days ago does not.
  if (agora_ - ide.dEmi > 30) Regra("228-Rejeição: Data de Emissão muito atrasada");
  // The 1e-9 keeps a version of 3.10 from being refused because of floating-point rounding.
  if (NFe.infNFe.Versao < 3.10 - 1e-9) Regra("701-Rejeição: Versão inválida");
  // Leaves five minutes of slack for a workstation clock that runs ahead of the time passed to
  // Validar.
  if (ide.dEmi > agora_ + kMinuto * 5) {
    Regra("703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento");
  }
  if (!ValidarCodigoNumerico(ide.cNF, ide.nNF, 8)) {
    Regra("897-Rejeição: Código numérico em formato inválido ");
  }
}

void TNFeValidarRegras::RegrasNFe() {
  const TIde& ide = NFe.Ide;
  const TDest& dest = NFe.Dest;
  const bool v4 = NFe.infNFe.Versao >= 4.00 - 1e-9;

  // A return may name its source document on an item instead of in the document's reference list.
  // One item with a referenced key is enough to satisfy rule 321.
  bool item_referencia = false;
  for (int i = 0; i < NFe.Det.Count(); ++i) {
    if (!Vazio(NFe.Det.Items(i).DFeReferenciado.chaveAcesso)) item_referencia = true;
  }
  if (!item_referencia && ide.finNFe == TdocFinalidadeNFe::fnDevolucao && ide.NFref.Count() == 0) {
    Regra("321-Rejeição: NF-e devolução não possui NF referenciada");
  }
  // An exit date that was not given is 0, which gives a large negative difference here and passes.
  // The two tests below look the other way, where 0 would seem very old, so they have to exclude
  // it first.
  if (ide.dSaiEnt - agora_ > 30) Regra("504-Rejeição: Data de Entrada/Saída posterior ao permitido");
  if (ide.dSaiEnt != 0 && agora_ - ide.dSaiEnt > 30) {
    Regra("505-Rejeição: Data de Entrada/Saída anterior ao permitido");
  }
  // Compares the time as well as the date: an exit at 08:00 on the day of an emission at 10:00
  // breaks the rule.
  if (ide.dSaiEnt != 0 && ide.dSaiEnt < ide.dEmi) {
    Regra("506-Rejeição: Data de Saída menor que a Data de Emissão");
  }
  if (ide.tpImp == TBalcTipoImpressao::tiNFCe || ide.tpImp == TBalcTipoImpressao::tiMsgEletronica) {
    Regra("710-Rejeição: NF-e com formato de DANFE inválido");
  }
  if (ide.tpEmis == TBalcTipoEmissao::teOffLine) Regra("711-Rejeição: NF-e com contingência off-line");

  // A complementary document must reference exactly one other. The count picks one of three paths:
  // none gives 254, several give 255, and a single reference goes on to be compared with the
  // emitter.
  if (ide.finNFe == TdocFinalidadeNFe::fnComplementar) {
    if (ide.NFref.Count() == 0) Regra("254-Rejeição: NF-e complementar não possui NF referenciada");
    if (ide.NFref.Count() > 1) {
      Regra("255-Rejeição: NF-e complementar possui mais de uma NF referenciada");
    }
    if (ide.NFref.Count() == 1) {
      const TNFrefCollectionItem& ref = ide.NFref.Items(0);
      const std::string emitente = platform::MaiusculasASCII(NFe.Emit.CNPJCPF);
      // The RefNF group takes precedence, and RefNFP is looked at when RefNF has no CNPJ. When
      // neither holds a number the expression is false and the rule passes, since there is nothing
      // to compare. Both sides are put in upper case so that letter case does not count as a
      // difference.
      if (!ref.RefNF.CNPJ.empty() ? platform::MaiusculasASCII(ref.RefNF.CNPJ) != emitente
                                  : !ref.RefNFP.CNPJCPF.empty() &&
                                        platform::MaiusculasASCII(ref.RefNFP.CNPJCPF) != emitente) {
        Regra("269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada");
      }
      const int uf_emitente = UFtoCUF(NFe.Emit.EnderEmit.UF);
      // Same precedence as above, this time decided by the document number: a group whose nNF is 0
      // counts as not filled in, and its state code is not compared.
      if (ref.RefNF.nNF > 0 ? ref.RefNF.cUF != uf_emitente
                            : ref.RefNFP.nNF > 0 && ref.RefNFP.cUF != uf_emitente) {
        Regra("678-Rejeição: NF referenciada com UF diferente da NF-e complementar");
      }
    }
  }
  if (ide.indPres == TdocPresencaComprador::pcEntregaDomicilio) {
    Regra("794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio");
  }
  // Handles the numbers short enough to be a CPF. A 14-digit recipient number is tested as a CNPJ
  // in RegrasIdentificacao.
  const std::string doc_dest = Digitos(dest.CNPJCPF);
  if (!doc_dest.empty() && doc_dest.size() < 12 && !ValidarCPF(doc_dest)) {
    Regra("237-Rejeição: CPF do destinatário inválido");
  }
  if (ide.idDest == TdocDestinoOperacao::doInterestadual && Vazio(dest.CNPJCPF)) {
    Regra("721-Rejeição: Operação interestadual deve informar CNPJ ou CPF");
  }
  // A foreign identification inside an internal operation is accepted when the buyer is the final
  // consumer, so all three conditions are needed to break the rule.
  if (ide.idDest == TdocDestinoOperacao::doInterna && !Vazio(dest.idEstrangeiro) &&
      ide.indFinal != TdocConsumidorFinal::cfConsumidorFinal) {
    Regra("723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor "
          "final");
  }
  if (Vazio(dest.xNome)) Regra("724-Rejeição: NF-e sem o nome do destinatário");
  if (Vazio(dest.EnderDest.xLgr)) {
    Regra("726-Rejeição: NF-e sem a informação de endereço do destinatário");
  }
  const bool exterior = IgualSemCaixa(dest.EnderDest.UF, "EX");
  if (exterior && dest.EnderDest.cMun != 9999999) {
    Regra("509-Rejeição: Informado código de município diferente de \"9999999\" para operação "
          "com o exterior");
  }
  if (ide.idDest == TdocDestinoOperacao::doExterior && dest.EnderDest.UF != "EX") {
    Regra("727-Rejeição: Operação com Exterior e UF diferente de EX");
  }
  if (ide.idDest == TdocDestinoOperacao::doInterestadual && dest.EnderDest.UF == "EX") {
    Regra("771-Rejeição: Operação Interestadual e UF de destino com EX");
  }
  // A recipient from another state is accepted in an internal operation when the buyer is
  // physically present; any other presence indicator breaks the rule.
  if (ide.idDest == TdocDestinoOperacao::doInterna &&
      dest.EnderDest.UF != NFe.Emit.EnderEmit.UF &&
      ide.indPres != TdocPresencaComprador::pcPresencial) {
    Regra("773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não "
          "presencial");
  }
  if (ide.idDest == TdocDestinoOperacao::doExterior &&
      dest.indIEDest != TindIEDest::inNaoContribuinte) {
    Regra("790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS");
  }
  if (v4 && NFe.pag.Count() == 0) {
    Regra("769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento");
  }
  if (!v4 && NFe.pag.Count() > 0) {
    Regra("768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento");
  }
  // Rules added below this line are skipped for layouts before 4.00, and so is RegrasFatura. A
  // rule meant for all versions has to go above it.
  if (!v4) return;

  if (ide.indPres == TdocPresencaComprador::pcPresencialForaEstabelecimento &&
      ide.NFref.Count() == 0) {
    Regra("864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e "
          "não informada NF referenciada");
  }
  const TveicTransp& veiculo = NFe.Transp.veicTransp;
  // One filled vehicle field or one trailer is enough to break the rule in an interstate
  // operation.
  if (ide.idDest == TdocDestinoOperacao::doInterestadual &&
      (!Vazio(veiculo.placa) || !Vazio(veiculo.UF) || !Vazio(veiculo.RNTC) ||
       NFe.Transp.Reboque.Count() > 0)) {
    Regra("868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados");
  }
  if (ide.finNFe == TdocFinalidadeNFe::fnNormal || ide.finNFe == TdocFinalidadeNFe::fnComplementar) {
    RegrasFatura();
  }
}

// Checks the invoice amounts against each other, then the instalments against the emission date,
// against the one before and against the net amount. RegrasNFe calls it for normal and
// complementary documents from layout 4.00 on.
void TNFeValidarRegras::RegrasFatura() {
  const TFat& fat = NFe.Cobr.Fat;
  const double orig = fat.vOrig.to_double();
  const double desc = fat.vDesc.to_double();
  const double liq = fat.vLiq.to_double();
  if (desc - orig > kTolerancia) {
    Regra("895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura");
  }
  // With an original amount of 100.00 and a discount of 10.00 the net must be 90.00; a net of
  // 95.00 breaks the rule. An invoice whose three amounts are zero passes.
  if (Difere(liq, orig - desc)) {
    Regra("902-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do "
          "Desconto");
  }
  // The time of day is dropped so that an instalment due on the day of emission is accepted: a due
  // date at midnight would otherwise lie before an emission at 10:00.
  const platform::TDateTime emissao = std::trunc(NFe.Ide.dEmi);
  // Starting from the emission date means a first instalment due earlier, or with no date, breaks
  // both 894 and 867.
  platform::TDateTime anterior = emissao;
  double soma = 0;
  for (int i = 0; i < NFe.Cobr.Dup.Count(); ++i) {
    const TDupCollectionItem& dup = NFe.Cobr.Dup.Items(i);
    if (Vazio(dup.nDup)) Regra("857-Rejeição: Número da parcela inválido ou não informado");
    if (dup.dVenc < emissao) {
      Regra("894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de "
            "Emissão");
    }
    if (dup.dVenc < anterior) {
      Regra("867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de "
            "vencimento da parcela anterior");
    }
    // The date moves on even when it has just failed, so each instalment is compared with its
    // direct neighbour. With due days 20, 15 and 18 the second one breaks 867 and the third,
    // compared with 15, passes.
    anterior = dup.dVenc;
    soma += dup.vDup.to_double();
  }
  if (NFe.Cobr.Dup.Count() > 0) {
    constexpr std::string_view k851 =
        "851-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura";
    // The declared net amount is the reference when there is one; otherwise original minus
    // discount takes its place. The rule fires on a shortfall: with a net of 90.00, instalments of
    // 45.00 and 44.00 are 1.00 short and give 851.
    if (liq > kTolerancia) {
      if (liq - soma > kTolerancia) Regra(k851);
    } else if (orig - desc - soma > kTolerancia) {
      Regra(k851);
    }
  }
}

// Rules for model 65, most of which forbid groups that a consumer sale does not carry. Several
// conditions turn on the home delivery flag, so a change to it affects presence, freight, carrier
// and address together.
void TNFeValidarRegras::RegrasNFCe() {
  const TIde& ide = NFe.Ide;
  const TDest& dest = NFe.Dest;
  const TTransp& transp = NFe.Transp;
  // Home delivery lifts the bans on a sale without presence, on freight and on carrier data, and
  // in exchange makes the carrier's document and name and a delivery address mandatory.
  const bool entrega = ide.indPres == TdocPresencaComprador::pcEntregaDomicilio;
  using TE = TBalcTipoEmissao;

  if (dest.indIEDest != TindIEDest::inNaoContribuinte) {
    Regra("789-Rejeição: NFC-e para destinatário contribuinte de ICMS");
  }
  // The ten-minute limit covers the normal, SCAN and SVC emission forms. Other forms, such as
  // off-line contingency, are left out because those documents are issued first and sent later.
  if (ide.dEmi < agora_ - kMinuto * 10 &&
      (ide.tpEmis == TE::teNormal || ide.tpEmis == TE::teSCAN || ide.tpEmis == TE::teSVCAN ||
       ide.tpEmis == TE::teSVCRS)) {
    Regra("704-Rejeição: NFC-e com Data-Hora de emissão atrasada");
  }
  if (ide.dSaiEnt != 0) Regra("705-Rejeição: NFC-e com data de entrada/saída");
  if (ide.tpNF == TTipoNFe::tnEntrada) Regra("706-Rejeição: NFC-e para operação de entrada");
  if (ide.idDest != TdocDestinoOperacao::doInterna) {
    Regra("707-NFC-e para operação interestadual ou com o exterior");
  }
  if (ide.tpImp != TBalcTipoImpressao::tiNFCe && ide.tpImp != TBalcTipoImpressao::tiMsgEletronica) {
    Regra("709-Rejeição: NFC-e com formato de DANFE inválido");
  }
  if (ide.tpEmis == TE::teSCAN) Regra("782-Rejeição: NFC-e não é autorizada pelo SCAN");
  if (ide.tpEmis == TE::teSVCAN || ide.tpEmis == TE::teSVCRS) {
    Regra("783-Rejeição: NFC-e não é autorizada pela SVC");
  }
  if (ide.finNFe != TdocFinalidadeNFe::fnNormal) {
    Regra("715-Rejeição: Rejeição: NFC-e com finalidade inválida");
  }
  if (ide.indFinal == TdocConsumidorFinal::cfNao) {
    Regra("716-Rejeição: NFC-e em operação não destinada a consumidor final");
  }
  if (ide.indPres != TdocPresencaComprador::pcPresencial && !entrega) {
    Regra("717-Rejeição: NFC-e em operação não presencial");
  }
  // No state refuses home delivery today; the list keeps its placeholder.
  constexpr std::string_view kUFsSemEntrega = "XX";
  // The length test is needed because searching for an empty string succeeds at position 0, so an
  // emitter without a state would count as listed. A state such as "SP" is not found in the list
  // and passes.
  if (entrega && kUFsSemEntrega.find(NFe.Emit.EnderEmit.UF) != std::string_view::npos &&
      NFe.Emit.EnderEmit.UF.size() == 2) {
    Regra("785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF");
  }
  if (ide.NFref.Count() > 0) Regra("708-Rejeição: NFC-e não pode referenciar documento fiscal");
  if (!Vazio(NFe.Emit.IEST)) {
    Regra("718-Rejeição: NFC-e não deve informar IE de Substituto Tributário");
  }
  // Either address will do: the delivery place or the recipient's own. The rule breaks when both
  // streets are blank.
  if (entrega && Vazio(NFe.Entrega.xLgr) && Vazio(dest.EnderDest.xLgr)) {
    Regra("787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário");
  }
  if (!Vazio(dest.IE)) Regra("729-Rejeição: NFC-e com informação da IE do destinatário");
  if (!Vazio(dest.ISUF)) Regra("730-Rejeição: NFC-e com Inscrição Suframa");
  if (transp.modFrete != TdocModalidadeFrete::mfSemFrete && !entrega) {
    Regra("753-Rejeição: NFC-e com Frete");
  }
  const TTransporta& t = transp.Transporta;
  // Without home delivery a single filled carrier field breaks the rule. The next test is its
  // counterpart for home delivery, where a missing document or name is the error.
  if (!entrega && (!Vazio(t.CNPJCPF) || !Vazio(t.xNome) || !Vazio(t.IE) || !Vazio(t.xEnder) ||
                   !Vazio(t.xMun) || !Vazio(t.UF))) {
    Regra("754-Rejeição: NFC-e com dados do Transportador");
  }
  if (entrega && (Vazio(t.CNPJCPF) || Vazio(t.xNome))) {
    Regra("786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador");
  }
  const TretTransp& ret = transp.retTransp;
  if (Positivo(ret.vServ) || Positivo(ret.vBCRet) || Positivo(ret.pICMSRet) ||
      Positivo(ret.vICMSRet) || !Vazio(ret.CFOP) || ret.cMunFG > 0) {
    Regra("755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte");
  }
  if (!Vazio(transp.veicTransp.placa) || !Vazio(transp.veicTransp.UF) ||
      !Vazio(transp.veicTransp.RNTC)) {
    Regra("756-Rejeição: NFC-e com dados do veículo de Transporte");
  }
  if (transp.Reboque.Count() > 0) {
    Regra("757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte");
  }
  if (!Vazio(transp.vagao)) Regra("758-Rejeição: NFC-e com dados do Vagão de Transporte");
  if (!Vazio(transp.balsa)) Regra("759-Rejeição: NFC-e com dados da Balsa de Transporte");
  const TFat& fat = NFe.Cobr.Fat;
  if (!Vazio(fat.nFat) || Positivo(fat.vOrig) || Positivo(fat.vDesc) || Positivo(fat.vLiq) ||
      NFe.Cobr.Dup.Count() > 0) {
    Regra("760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)");
  }
  // Applies to every layout version, unlike the rule with the same number in RegrasNFe, which
  // starts at 4.00.
  if (NFe.pag.Count() == 0) Regra("769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento");
  // The three fields are trimmed and joined, so fields holding nothing but blanks count as empty
  // and any one with text breaks the rule.
  if (!(platform::Aparar(NFe.compra.xNEmp) + platform::Aparar(NFe.compra.xPed) +
        platform::Aparar(NFe.compra.xCont))
           .empty()) {
    Regra("762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)");
  }
  if (!Vazio(NFe.cana.safra) || !Vazio(NFe.cana.ref) || NFe.cana.fordia.Count() > 0 ||
      NFe.cana.deduc.Count() > 0) {
    Regra("763-Rejeição: NFC-e com dados de aquisição de Cana");
  }
}

// Rules run for every model: the access key, the emission form and contingency data, and the
// registrations and municipality codes of the parties. Two emission forms meet here: ide.tpEmis is
// what the document says, while the member tpEmis is what the component is configured for.
void TNFeValidarRegras::RegrasIdentificacao() {
  const TIde& ide = NFe.Ide;
  const TEmit& emit = NFe.Emit;
  using TE = TBalcTipoEmissao;

  if (!ValidarChave(NFe.infNFe.ID)) {
    Regra("253-Rejeição: Digito Verificador da chave de acesso composta inválida");
  }
  if (!ValidarMunicipio(ide.cMunFG)) {
    Regra("270-Rejeição: Código Município do Fato Gerador: dígito inválido");
  }
  if (DoisDigitos(ide.cMunFG) != UFtoCUF(emit.EnderEmit.UF)) {
    Regra("271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente");
  }
  // The document claims SCAN or SVC while the component is configured for normal emission. The two
  // tests below cover the opposite case, where the component is in contingency and the document
  // says something else.
  if ((ide.tpEmis == TE::teSCAN || ide.tpEmis == TE::teSVCAN || ide.tpEmis == TE::teSVCRS) &&
      tpEmis == 1) {
    Regra("570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC");
  }
  if (tpEmis == 3 && ide.tpEmis != TE::teSCAN) {
    Regra("571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN");
  }
  // Either SVC form is accepted for both configured codes: with tpEmis 6 a document marked teSVCRS
  // passes this test.
  if ((tpEmis == 6 || tpEmis == 7) && ide.tpEmis != TE::teSVCAN && ide.tpEmis != TE::teSVCRS) {
    Regra("713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada");
  }
  if (ide.tpAmb != Ambiente) {
    Regra("252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente "
          "da NF-e difere do ambiente do Web Service)");
  }
  if ((ide.procEmi == TBalcProcessoEmissao::peAvulsaFisco ||
       ide.procEmi == TBalcProcessoEmissao::peAvulsaContribuinte) &&
      ide.tpEmis != TE::teNormal) {
    Regra("370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido");
  }
  // Justification and contingency date are both forbidden in normal emission; one of them is
  // enough to break the rule.
  if (ide.tpEmis == TE::teNormal && (!Vazio(ide.xJust) || ide.dhCont != 0)) {
    Regra("556-Justificativa de entrada em contingência não deve ser informada para tipo de "
          "emissão normal");
  }
  if ((ide.tpEmis == TE::teContingencia || ide.tpEmis == TE::teFSDA ||
       ide.tpEmis == TE::teOffLine) &&
      Vazio(ide.xJust)) {
    Regra("557-A Justificativa de entrada em contingência deve ser informada");
  }
  // Compares whole days, so a contingency that starts later today passes. A date that was not
  // given is 0 and passes as well, which is why this test needs no guard while the next one does.
  if (std::trunc(ide.dhCont) > std::trunc(agora_)) {
    Regra("558-Rejeição: Data de entrada em contingência posterior a data de recebimento");
  }
  if (ide.dhCont != 0 && agora_ - ide.dhCont > 30) {
    Regra("569-Rejeição: Data de entrada em contingência muito atrasada");
  }
  if (!ValidarCNPJouCPF(emit.CNPJCPF)) Regra("207-Rejeição: CNPJ do emitente inválido");
  if (!ValidarMunicipio(emit.EnderEmit.cMun)) {
    Regra("272-Rejeição: Código Município do Emitente: dígito inválido");
  }
  if (DoisDigitos(emit.EnderEmit.cMun) != UFtoCUF(emit.EnderEmit.UF)) {
    Regra("273-Rejeição: Código Município do Emitente: difere da UF do emitente");
  }
  if (Vazio(emit.IE)) Regra("229-Rejeição: IE do emitente não informada");
  if (!ValidarIE(emit.IE, emit.EnderEmit.UF)) Regra("209-Rejeição: IE do emitente inválida ");
  const std::string doc_dest = Digitos(NFe.Dest.CNPJCPF);
  if (doc_dest.size() > 13 && !ValidarCNPJ(doc_dest)) {
    Regra("208-Rejeição: CNPJ do destinatário inválido");
  }

  // Applies the same three tests to a pick-up or delivery place, with the messages supplied by the
  // caller. A place left empty (no state, code 0, no name) breaks none of them. The lambda reports
  // through Regra, so its lines keep their place in the report.
  const auto local = [&](const std::string& uf, int cMun, const std::string& xMun, bool ex_exato,
                         std::string_view r9999, std::string_view rdigito,
                         std::string_view ruf) {
    // ex_exato affects the first test alone: when set, "ex" in lower case is not taken as abroad
    // there. The other two tests ignore case for both callers.
    const bool ex = ex_exato ? uf == "EX" : IgualSemCaixa(uf, "EX");
    if (ex && cMun != 9999999) Regra(r9999);
    if (!IgualSemCaixa(uf, "EX") && !Vazio(xMun) && !ValidarMunicipio(cMun)) Regra(rdigito);
    // The first two digits of the code must be the state's own code, or 99 for abroad, which fits
    // 9999999. State SP (35) with code 3304557 gives 33 and breaks the rule. Without a state or a
    // code there is nothing to compare.
    if (!Vazio(uf) && cMun > 0 &&
        DoisDigitos(cMun) != (IgualSemCaixa(uf, "EX") ? 99 : UFtoCUF(uf))) {
      Regra(ruf);
    }
  };
  local(NFe.Retirada.UF, NFe.Retirada.cMun, NFe.Retirada.xMun, false,
        "513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = "
        "\"EX\"",
        "276-Rejeição: Código Município do Local de Retirada: dígito inválido",
        "277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada");
  local(NFe.Entrega.UF, NFe.Entrega.cMun, NFe.Entrega.xMun, true,
        "515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = "
        "\"EX\"",
        "278-Rejeição: Código Município do Local de Entrega: dígito inválido",
        "279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega");

  const TTransporta& t = NFe.Transp.Transporta;
  const std::string doc_transp = Digitos(t.CNPJCPF);
  if (!Vazio(t.CNPJCPF) && doc_transp.size() > 13 && !ValidarCNPJ(doc_transp)) {
    Regra("542-Rejeição: CNPJ do Transportador inválido");
  }
  if (!Vazio(t.CNPJCPF) && doc_transp.size() < 12 && !ValidarCPF(doc_transp)) {
    Regra("543-Rejeição: CPF do Transportador inválido");
  }
  if (!Vazio(t.IE) && Vazio(t.UF)) Regra("559-Rejeição: UF do Transportador não informada");
  // A state registration is checked by the rules of its state. When the state is blank, 559 is
  // reported above and this check still runs with the blank state.
  if (!Vazio(t.IE) && !ValidarIE(t.IE, t.UF)) Regra("544-Rejeição: IE do Transportador inválida");

  for (int i = 0; i < NFe.autXML.Count(); ++i) {
    const std::string doc = Digitos(NFe.autXML.Items(i).CNPJCPF);
    // The length alone decides how a number is judged: up to 11 digits as a CPF, more as a CNPJ.
    // The messages carry no index, so two bad entries produce the same line twice.
    if (doc.size() <= 11 && !ValidarCPF(doc)) {
      Regra("325-Rejeição: CPF autorizado para download inválido");
    }
    if (doc.size() > 11 && !ValidarCNPJ(doc)) {
      Regra("323-Rejeição: CNPJ autorizado para download inválido");
    }
  }
}

}  // namespace fiscal
