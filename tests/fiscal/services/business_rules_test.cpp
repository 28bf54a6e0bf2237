// Business-rule pre-validation: the reference NF-e and NFC-e pass; then a
// table of rules, each shown by the same document broken in one place,
// with the exact text of the rule; the header and item-number forms of the
// messages; and the cases where a rule must stay silent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/services/nfe_business_rules.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "platform/date_time.h"
#include "tests/fiscal/services/temp_folder.h"

namespace fiscal {
namespace {

using balcora_test::TempFolder;
using platform::Currency;

// Ends with a slash because Ler appends the bare file name to it.
const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";

// The note is on the heap and handed to the caller, so it outlives the reader, which works on it
// through a plain pointer only during this call.
std::unique_ptr<TNFe> Ler(const std::string& nome) {
  auto nfe = std::make_unique<TNFe>();
  TNFeXmlReader leitor(nfe.get());
  // Takes the content of the file, not its path, and must be set before LerXml parses it.
  leitor.Arquivo = TempFolder::Read(kGolden + nome);
  leitor.LerXml();
  return nfe;
}

// The component's settings and the moment of the check, taken from the
// reference document before it is broken.
struct TAmbiente {
  // The moment of the check is passed in rather than read from the clock, so rules about late or
  // future dates give the same result on whatever day the tests run.
  platform::TDateTime agora;
  TBalcTipoAmbiente ambiente;
  int cUF;
};

TAmbiente AmbienteDe(const TNFe& nfe, double minutos_depois = 1) {
  // Dates count in days, so minutes are divided by 1440. By default the check happens one minute
  // after issue, which is neither early nor late for the reference documents.
  return {nfe.Ide.dEmi + minutos_depois / (24 * 60), nfe.Ide.tpAmb, nfe.Ide.cUF};
}

// Runs the rules with the given settings and returns the collected messages; an empty string means
// that no rule objected. tpEmis is the component's emission type, separate from the one inside the
// document, and a test of contingency has to set both.
std::string Validar(const TNFe& nfe, const TAmbiente& a, int tpEmis = 1) {
  TNFeValidarRegras regras(nfe);
  regras.Ambiente = a.ambiente;
  regras.CodigoUF = a.cUF;
  regras.tpEmis = tpEmis;
  regras.Validar(a.agora);
  return regras.Erros;
}

// Takes the settings from the document under test, so a change to its date, environment or state
// moves the expected values along with it. To show such a rule breaking, take the settings first
// and use the other form.
std::string Validar(const TNFe& nfe) { return Validar(nfe, AmbienteDe(nfe)); }

// A reference document with a key whose check digit is right and a valid
// state registration (the samples' own are not), without instalments.
std::unique_ptr<TNFe> Corrigido(const std::string& nome) {
  auto nfe = Ler(nome);
  const TIde& ide = nfe->Ide;
  // The key is computed from the fields as they are now. Editing the date, number or series
  // afterwards does not update it, so a test that needs a matching key has to build it again.
  nfe->infNFe.ID = "NFe" + GerarChaveAcesso(ide.cUF, ide.dEmi, nfe->Emit.CNPJCPF, ide.serie,
                                            ide.nNF, std::stoi(TpEmisToStr(ide.tpEmis)), ide.cNF,
                                            ide.modelo);
  nfe->Emit.IE = "2243658792";
  // Starting with no instalments and an empty invoice lets the rows about billing add exactly the
  // values they need, without leftovers from the sample.
  nfe->Cobr.Dup.Clear();
  nfe->Cobr.Fat = TFat();
  return nfe;
}

std::unique_ptr<TNFe> NFe55() { return Corrigido("nfe55.signed.xml"); }
std::unique_ptr<TNFe> NFCe65() { return Corrigido("nfce65.signed.xml"); }

// The other tests lean on this one: a message after a change proves something only if the
// unchanged document gives none.
TEST(BusinessRules, ReferenceDocumentsPass) {
  EXPECT_EQ(Validar(*NFe55()), "");
  EXPECT_EQ(Validar(*NFCe65()), "");
}

struct TRegra {
  // Chooses the sample to start from: "55" is the NF-e, and other values give the NFC-e.
  const char* modelo;
  // Changes a fresh copy of the document, so rows do not affect one another and their order does
  // not matter.
  std::function<void(TNFe&)> quebrar;
  // The full line as the rules write it, without its line breaks. It is compared byte for byte, so
  // the blank at the end of message 897 counts, as does the " [nItem: 1]" that item rules add.
  std::string mensagem;
};

using F = TdocFinalidadeNFe;
using P = TdocPresencaComprador;
using D = TdocDestinoOperacao;
using TE = TBalcTipoEmissao;

// Marks the note as a return but adds no reference, which is what rule 321 objects to.
void ComDevolucao(TNFe& n) { n.Ide.finNFe = F::fnDevolucao; }

// Date changes are in days, and the check stays one minute after the original issue. Adding 7.0 /
// 1440 puts the issue six minutes after the check, which raises 703. Taking away 11.0 / 1440 makes
// the NFC-e twelve minutes old, which raises 704. Taking away 31 makes the NF-e a month old, which
// raises 228. When adding a row, make sure the change still breaks its rule with that one minute
// included.
const TRegra kRegras[] = {
    // both models
    {"65", [](TNFe& n) { n.Emit.EnderEmit.cMun = 3304557; n.Emit.EnderEmit.UF = "RJ"; },
     "226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"},
    {"55", [](TNFe& n) { n.Ide.dEmi -= 31; }, "228-Rejeição: Data de Emissão muito atrasada"},
    {"55", [](TNFe& n) { n.infNFe.Versao = 3.00; }, "701-Rejeição: Versão inválida"},
    {"55", [](TNFe& n) { n.Ide.dEmi += 7.0 / 1440; },
     "703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"},
    {"65", [](TNFe& n) { n.Ide.cNF = 12345678; },
     "897-Rejeição: Código numérico em formato inválido "},
    // NF-e
    {"55", ComDevolucao, "321-Rejeição: NF-e devolução não possui NF referenciada"},
    {"55", [](TNFe& n) { n.Ide.dSaiEnt = n.Ide.dEmi + 31; },
     "504-Rejeição: Data de Entrada/Saída posterior ao permitido"},
    {"55", [](TNFe& n) { n.Ide.dSaiEnt = n.Ide.dEmi - 0.5; },
     "506-Rejeição: Data de Saída menor que a Data de Emissão"},
    {"55", [](TNFe& n) { n.Ide.tpImp = TBalcTipoImpressao::tiNFCe; },
     "710-Rejeição: NF-e com formato de DANFE inválido"},
    {"55", [](TNFe& n) { n.Ide.tpEmis = TE::teOffLine; n.Ide.xJust = "sem internet no local"; },
     "711-Rejeição: NF-e com contingência off-line"},
    {"55", [](TNFe& n) { n.Ide.finNFe = F::fnComplementar; },
     "254-Rejeição: NF-e complementar não possui NF referenciada"},
    {"55",
     [](TNFe& n) {
       n.Ide.finNFe = F::fnComplementar;
       // With a reference present, rule 254 has nothing to say and the check goes on to compare
       // its CNPJ with the issuer's, which differs.
       n.Ide.NFref.New().RefNF.CNPJ = "11111111000191";
     },
     "269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"},
    {"55",
     [](TNFe& n) {
       n.Ide.finNFe = F::fnComplementar;
       // Must be a reference: with plain auto the number and state would go into a copy and the
       // note would keep an empty entry.
       auto& ref = n.Ide.NFref.New().RefNF;
       ref.nNF = 5;
       // 35 is the code of São Paulo, which is not the state of the sample's issuer.
       ref.cUF = 35;
     },
     "678-Rejeição: NF referenciada com UF diferente da NF-e complementar"},
    {"55", [](TNFe& n) { n.Ide.indPres = P::pcEntregaDomicilio; },
     "794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"},
    {"55", [](TNFe& n) { n.Dest.CNPJCPF = "12345678900"; },
     "237-Rejeição: CPF do destinatário inválido"},
    {"55", [](TNFe& n) { n.Dest.CNPJCPF = ""; },
     "721-Rejeição: Operação interestadual deve informar CNPJ ou CPF"},
    {"55", [](TNFe& n) { n.Dest.xNome = " "; }, "724-Rejeição: NF-e sem o nome do destinatário"},
    {"55", [](TNFe& n) { n.Dest.EnderDest.xLgr = ""; },
     "726-Rejeição: NF-e sem a informação de endereço do destinatário"},
    {"55", [](TNFe& n) { n.Dest.EnderDest.UF = "ex"; },
     "509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o "
     "exterior"},
    {"55", [](TNFe& n) { n.Ide.idDest = D::doExterior; },
     "727-Rejeição: Operação com Exterior e UF diferente de EX"},
    {"55", [](TNFe& n) { n.Dest.EnderDest.UF = "EX"; n.Dest.EnderDest.cMun = 9999999; },
     "771-Rejeição: Operação Interestadual e UF de destino com EX"},
    {"55", [](TNFe& n) { n.Ide.idDest = D::doInterna; n.Ide.indPres = P::pcInternet; },
     "773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial"},
    {"55", [](TNFe& n) { n.pag.Clear(); },
     "769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento"},
    {"55", [](TNFe& n) { n.Ide.indPres = P::pcPresencialForaEstabelecimento; },
     "864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não "
     "informada NF referenciada"},
    {"55", [](TNFe& n) { n.Transp.veicTransp.placa = "ABC1234"; },
     "868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados"},
    {"55", [](TNFe& n) { n.Cobr.Fat.vOrig = Currency::parse("10"); n.Cobr.Fat.vDesc = Currency::parse("11"); },
     "895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura"},
    {"55", [](TNFe& n) { n.Cobr.Fat.vOrig = Currency::parse("10"); },
     "902-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto"},
    {"55", [](TNFe& n) { n.Cobr.Dup.New().dVenc = n.Ide.dEmi + 30; },
     "857-Rejeição: Número da parcela inválido ou não informado"},
    {"55", [](TNFe& n) { n.Cobr.Dup.New().nDup = "001"; },
     "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão"},
    {"55",
     [](TNFe& n) {
       auto& a = n.Cobr.Dup.New();
       a.nDup = "001";
       // Both due dates lie after the issue and the numbers run 001, 002, so the fault is in the
       // order alone: the first falls due after 60 days, the second after 30.
       a.dVenc = n.Ide.dEmi + 60;
       auto& b = n.Cobr.Dup.New();
       b.nDup = "002";
       b.dVenc = n.Ide.dEmi + 30;
     },
     "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de "
     "vencimento da parcela anterior"},
    {"55",
     [](TNFe& n) {
       // Original and net value are equal and there is no discount, so 100 - 0 = 100 satisfies
       // rule 902 and leaves only the sum of the instalments wrong.
       n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = Currency::parse("100");
       auto& a = n.Cobr.Dup.New();
       a.nDup = "001";
       a.dVenc = n.Ide.dEmi + 30;
       // One instalment of 99.98 against a net value of 100.00 leaves 0.02 uncovered.
       a.vDup = Currency::parse("99.98");
     },
     "851-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura"},
    // NFC-e
    {"65", [](TNFe& n) { n.Dest.indIEDest = TindIEDest::inContribuinte; },
     "789-Rejeição: NFC-e para destinatário contribuinte de ICMS"},
    {"65", [](TNFe& n) { n.Ide.dEmi -= 11.0 / 1440; },
     "704-Rejeição: NFC-e com Data-Hora de emissão atrasada"},
    {"65", [](TNFe& n) { n.Ide.dSaiEnt = n.Ide.dEmi; },
     "705-Rejeição: NFC-e com data de entrada/saída"},
    {"65", [](TNFe& n) { n.Ide.tpNF = TTipoNFe::tnEntrada; },
     "706-Rejeição: NFC-e para operação de entrada"},
    {"65", [](TNFe& n) { n.Ide.idDest = D::doInterestadual; },
     "707-NFC-e para operação interestadual ou com o exterior"},
    {"65", [](TNFe& n) { n.Ide.tpImp = TBalcTipoImpressao::tiRetrato; },
     "709-Rejeição: NFC-e com formato de DANFE inválido"},
    {"65", [](TNFe& n) { n.Ide.finNFe = F::fnAjuste; },
     "715-Rejeição: Rejeição: NFC-e com finalidade inválida"},
    {"65", [](TNFe& n) { n.Ide.indFinal = TdocConsumidorFinal::cfNao; },
     "716-Rejeição: NFC-e em operação não destinada a consumidor final"},
    {"65", [](TNFe& n) { n.Ide.indPres = P::pcInternet; },
     "717-Rejeição: NFC-e em operação não presencial"},
    {"65", [](TNFe& n) { n.Ide.NFref.New().refNFe = "x"; },
     "708-Rejeição: NFC-e não pode referenciar documento fiscal"},
    {"65", [](TNFe& n) { n.Emit.IEST = "123"; },
     "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário"},
    {"65", [](TNFe& n) { n.Ide.indPres = P::pcEntregaDomicilio; },
     "787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário"},
    {"65", [](TNFe& n) { n.Dest.IE = "123"; },
     "729-Rejeição: NFC-e com informação da IE do destinatário"},
    {"65", [](TNFe& n) { n.Transp.modFrete = TdocModalidadeFrete::mfContaEmitente; },
     "753-Rejeição: NFC-e com Frete"},
    {"65", [](TNFe& n) { n.Transp.Transporta.xNome = "TRANSPORTES"; },
     "754-Rejeição: NFC-e com dados do Transportador"},
    {"65", [](TNFe& n) { n.Transp.retTransp.CFOP = "5353"; },
     "755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte"},
    {"65", [](TNFe& n) { n.Transp.vagao = "V1"; },
     "758-Rejeição: NFC-e com dados do Vagão de Transporte"},
    {"65", [](TNFe& n) { n.Cobr.Fat.nFat = "1"; },
     "760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)"},
    {"65", [](TNFe& n) { n.compra.xPed = " 7 "; },
     "762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)"},
    {"65", [](TNFe& n) { n.cana.fordia.New(); },
     "763-Rejeição: NFC-e com dados de aquisição de Cana"},
    // identification, parties and transport
    {"65", [](TNFe& n) { n.infNFe.ID.back() = n.infNFe.ID.back() == '0' ? '1' : '0'; },
     "253-Rejeição: Digito Verificador da chave de acesso composta inválida"},
    {"65", [](TNFe& n) { n.Ide.cMunFG = 3304557; },
     "271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente"},
    {"65", [](TNFe& n) { n.Ide.tpAmb = TBalcTipoAmbiente::taProducao; },
     "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da "
     "NF-e difere do ambiente do Web Service)"},
    {"55", [](TNFe& n) { n.Ide.xJust = "queda de energia eletrica"; },
     "556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão "
     "normal"},
    {"55", [](TNFe& n) { n.Ide.tpEmis = TE::teFSDA; },
     "557-A Justificativa de entrada em contingência deve ser informada"},
    {"55", [](TNFe& n) { n.Emit.CNPJCPF = "06929383000100"; },
     "207-Rejeição: CNPJ do emitente inválido"},
    {"55", [](TNFe& n) { n.Emit.IE = ""; }, "229-Rejeição: IE do emitente não informada"},
    {"55", [](TNFe& n) { n.Dest.CNPJCPF = "11111111000100"; },
     "208-Rejeição: CNPJ do destinatário inválido"},
    {"55", [](TNFe& n) { n.Entrega.UF = "EX"; n.Entrega.cMun = 3550308; },
     "515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = "
     "\"EX\""},
    {"55", [](TNFe& n) { n.Retirada.UF = "SP"; n.Retirada.cMun = 4314902; },
     "277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada"},
    {"55", [](TNFe& n) { n.Transp.Transporta.CNPJCPF = "12345678900"; },
     "543-Rejeição: CPF do Transportador inválido"},
    {"55", [](TNFe& n) { n.Transp.Transporta.IE = "2243658792"; },
     "559-Rejeição: UF do Transportador não informada"},
    {"55", [](TNFe& n) { n.autXML.New().CNPJCPF = "11111111000100"; },
     "323-Rejeição: CNPJ autorizado para download inválido"},
    // items
    {"55", [](TNFe& n) { n.Det.Items(0).Prod.NCM = "1234"; },
     "777-Rejeição: Obrigatória a informação do NCM completo [nItem: 1]"},
    {"65", [](TNFe& n) { n.Det.Items(0).Prod.CFOP = "5929"; },
     "725-Rejeição: NFC-e com CFOP inválido [nItem: 1]"},
    {"65", [](TNFe& n) { n.Det.Items(0).Prod.nRECOPI = "1"; },
     "348-Rejeição: NFC-e com grupo RECOPI [nItem: 1]"},
    {"65", [](TNFe& n) { n.Det.Items(0).Imposto.IPI.cEnq = "999"; },
     "742-Rejeição: NFC-e com grupo do IPI [nItem: 1]"},
    {"55", [](TNFe& n) { n.Det.Items(0).Prod.cEAN = "7891234567890"; },
     "611-Rejeição: GTIN (cEAN) inválido [nItem: 1]"},
    {"55", [](TNFe& n) { n.Det.Items(0).Prod.cEAN = ""; },
     "889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: 1]"},
    {"55", [](TNFe& n) { n.Det.Items(0).Prod.indEscala = TdocIndEscala::ieNaoRelevante; },
     "879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do "
     "Fabricante [nItem: 1]"},
    {"55",
     [](TNFe& n) {
       auto& lote = n.Det.Items(0).Prod.rastro.New();
       // Made two days after issue but valid only until one day after it, so the lot expires a day
       // before it is made.
       lote.dFab = n.Ide.dEmi + 2;
       lote.dVal = n.Ide.dEmi + 1;
     },
     "870-Rejeição: Data de validade incompatível com data de fabricação [nItem: 1]"},
    {"55", [](TNFe& n) { n.Det.Items(0).Prod.comb.cProdANP = 210203001; },
     "854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: 1]"},
    // totals and payments
    {"55", [](TNFe& n) { n.Total.ICMSTot.vProd += Currency::parse("0.01"); },
     "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
    {"65", [](TNFe& n) { n.Total.ICMSTot.vTotTrib += Currency::parse("1"); },
     "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
    {"65", [](TNFe& n) { n.Total.ICMSTot.vNF += Currency::parse("0.01"); },
     "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
    {"65", [](TNFe& n) { n.pag.Items(0).vPag -= Currency::parse("0.01"); },
     "865-Rejeição: Total dos pagamentos menor que o total da nota"},
    {"65", [](TNFe& n) { n.pag.Items(0).vPag += Currency::parse("1"); n.pag.vTroco = {}; },
     "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o "
     "total da nota"},
    {"65", [](TNFe& n) { n.pag.Items(0).tPag = TdocFormaPagamento::fpSemPagamento; },
     "899-Rejeição: Informado incorretamente o campo meio de pagamento"},
    {"55",
     [](TNFe& n) {
       n.Ide.finNFe = F::fnDevolucao;
       // The referenced key satisfies rule 321. What remains is the sample's ordinary means of
       // payment, which a return may not have; RulesThatMustStaySilent shows the accepted form.
       n.Ide.NFref.New().refNFe = "43180906929383000163550010000000261000010301";
     },
     "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"},
};

TEST(BusinessRules, EachRuleBreaksWithItsText) {
  for (const TRegra& r : kRegras) {
    // The model is turned into a string first, because comparing two char pointers with == would
    // compare addresses instead of text.
    auto nfe = std::string(r.modelo) == "55" ? NFe55() : NFCe65();
    // Must be taken before the change. Otherwise the check time would follow a shifted issue date
    // and the expected environment would follow a changed one, and rules such as 228, 252, 703 and
    // 704 would find nothing wrong.
    const TAmbiente ambiente = AmbienteDe(*nfe);
    r.quebrar(*nfe);
    const std::string erros = Validar(*nfe, ambiente);
    // The line breaks on both sides make this a match of a whole line, not of part of a longer
    // message; the header line supplies the break before the first message. It searches instead of
    // comparing everything because one change may break several rules, as the next test shows.
    EXPECT_NE(erros.find("\r\n" + r.mensagem + "\r\n"), std::string::npos)
        << r.mensagem << "\n got: " << erros;
  }
}

TEST(BusinessRules, MessageFormAndOrder) {
  auto nfce = NFCe65();
  nfce->Det.Items(0).Imposto.ICMS.CST = TCSTIcms::cst51;
  // Clearing the CSOSN leaves CST 51 as the item's only tax code, so the messages come from the
  // CST alone.
  nfce->Det.Items(0).Imposto.ICMS.CSOSN = TCSOSNIcms::csosnVazio;
  // Compares the whole text: a header with the note's number, then one line per message, with CR
  // LF after the last one too. A single wrong CST raises two rules, 766 before 740, and the item
  // at index 0 is reported as nItem 1.
  EXPECT_EQ(Validar(*nfce),
            "Erro(s) nas Regras de negócios da NF-e: " + std::to_string(nfce->Ide.nNF) +
                "\r\n766-Rejeição: NFC-e Item com CST indevido [nItem: 1]\r\n740-Rejeição: "
                "NFC-e com CST 51-Diferimento [nItem: 1]\r\n");
}

TEST(BusinessRules, RulesThatMustStaySilent) {
  // Offline contingency may be issued late.
  auto offline = NFCe65();
  offline->Ide.tpEmis = TE::teOffLine;
  offline->Ide.xJust = "sem comunicacao com a sefaz";
  offline->Ide.dhCont = offline->Ide.dEmi;
  // Eleven minutes after issue, with 9 as the component's emission type to match the offline
  // document. The table shows an ordinary NFC-e rejected with 704 when it is twelve minutes old.
  EXPECT_EQ(Validar(*offline, AmbienteDe(*offline, 11), 9), "");
  // CFOP 5405 is an NFC-e CFOP; change makes payments above the total right.
  auto nfce = NFCe65();
  nfce->Det.Items(0).Prod.CFOP = "5405";
  nfce->pag.Items(0).vPag += Currency::parse("7.50");
  // In the sample the payment equals the total, since one cent less raises 865. Paying 7.50 more
  // and giving 7.50 back balances again; without the change, rule 866 would object.
  nfce->pag.vTroco = Currency::parse("7.50");
  EXPECT_EQ(Validar(*nfce), "");
  // An import item skips the total check.
  auto importacao = NFe55();
  // A CFOP starting with 3 marks a purchase from abroad, which is what makes the item an import.
  importacao->Det.Items(0).Prod.CFOP = "3102";
  importacao->Total.ICMSTot.vNF += Currency::parse("5");
  // Looks only for rule 610, since the other rules may still object to this altered note. The
  // total is 5.00 too high, while the NFC-e row in the table is rejected for a single cent.
  EXPECT_EQ(Validar(*importacao).find("610-"), std::string::npos);
  // A return paid "without payment" passes 871.
  auto devolucao = NFe55();
  devolucao->Ide.finNFe = F::fnDevolucao;
  // The reference is needed to keep rule 321 quiet, because the final check accepts no message at
  // all.
  devolucao->Ide.NFref.New().refNFe = "43180906929383000163550010000000261000010301";
  // Changes each payment of the sample, however many it has, so that none is left with an ordinary
  // means of payment that would raise 871.
  for (int i = 0; i < devolucao->pag.Count(); ++i) {
    devolucao->pag.Items(i).tPag = TdocFormaPagamento::fpSemPagamento;
  }
  EXPECT_EQ(Validar(*devolucao), "");
}

}  // namespace
}  // namespace fiscal
