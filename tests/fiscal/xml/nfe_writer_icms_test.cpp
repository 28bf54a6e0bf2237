/*
 * Runs a table of ICMS settings through the XML writer and compares the exact text of the group
 * built for one item, together with the alerts raised. Each row gives a layout version, a tax
 * regime, a function that fills the model and the expected result. The parameterized test at the
 * end prepares a new invoice and writer, sets the number formats, applies the row and generates
 * just the ICMS group. Because the comparison is textual, tag order, decimal places and left-out
 * tags all count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/currency.h"
#include "tests/support/writer_alerts.h"

namespace fiscal {
namespace {

using platform::Currency;
using C = TCSTIcms;
using S = TCSOSNIcms;

Currency V(double v) { return Currency::from_double(v); }

using test_support::Alert;

// The number formats GerarXml derives from the layout version.
void Formatos(TNFeXmlWriter& w, double versao) {
  // The test generates one group without calling GerarXml, so the version must be stored here
  // before the formats are derived from it. The effect shows in pICMS: 18.00 under 3.00, but
  // 18.0000 under 3.10 and 4.00.
  w.NFe.infNFe.Versao = versao;
  w.DefinirFormatosDaVersao();
}

// What a row may change. The members are references to the test's own objects, so edits reach the
// writer directly, and a Ctx must not outlive the test body that made it.
struct Ctx {
  TNFe& nfe;
  TICMS& icms;
  TNFeXmlWriterOptions& opcoes;
};

// One table row. Rows are initialized by position, so adding or moving a field means changing
// every row.
struct Case {
  // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  double versao;
  TdocCRT crt;
  // Runs after the test has set its defaults (state 35, production, the row's regime), so a row
  // can override them.
  std::function<void(Ctx&)> fill;
  const char* xml;  // the inner group of ICMS
  // Compared as a whole list, so an empty one asserts that the writer raised no alert.
  std::vector<std::string> alerts;
};

// Frequent settings.
void Proprio(TICMS& i) {
  // Own tax: 18% of 100 = 18. This mode comes out as modBC 3.
  i.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
  i.vBC = V(100);
  i.pICMS = V(18);
  i.vICMS = V(18);
}

// Substitution tax: 18% of 140 = 25.20, less the own tax of 18, leaves 7.20. Rows that leave out
// Proprio still expect 7.20, which shows that the writer copies the amount and does not work it
// out.
void SubstTrib(TICMS& i) {
  i.modBCST = TdocDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
  i.vBCST = V(140);
  i.pICMSST = V(18);
  i.vICMSST = V(7.20);
}

// The regime picks the code the writer reads: kNormal rows are written from CST and kSimples rows
// from CSOSN, apart from the cst02 row, where CST wins.
constexpr auto kNormal = TdocCRT::crtRegimeNormal;
constexpr auto kSimples = TdocCRT::crtSimplesNacional;

// The table is a function-local static, built on the first call, so it is ready when the suite is
// instantiated, whatever the order in which globals are initialized.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"cst00_fcp",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst00;
         Proprio(c.icms);
         // FCP of 2% on the base of 100 = 2. Layout 4.00 writes it after vICMS.
         c.icms.pFCP = V(2);
         c.icms.vFCP = V(2);
       },
       "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00>",
       {}},
      {"cst00_layout300_two_decimals_no_fcp",
       3.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst00;
         Proprio(c.icms);
         // The same FCP input as the row above, but under layout 3.00 both tags are dropped
         // without an alert.
         c.icms.pFCP = V(2);
         c.icms.vFCP = V(2);
       },
       "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS00>",
       {}},
      {"cst00_layout310_four_decimals",
       3.10,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst00;
         Proprio(c.icms);
       },
       "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS></ICMS00>",
       {}},
      {"cst10_st_fcpst_deson",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst10;
         Proprio(c.icms);
         SubstTrib(c.icms);
         // A 40% margin takes the base from 100 to 140, and 2% of 140 gives the FCP ST of 2.80.
         // The margin has four decimals in ICMS10, while the ICMS90 rows below expect two.
         c.icms.pMVAST = V(40);
         c.icms.vBCFCPST = V(140);
         c.icms.pFCPST = V(2);
         c.icms.vFCPST = V(2.80);
         c.icms.vICMSSTDeson = V(1.50);
         c.icms.motDesICMSST = TdocMotivoDesoneracaoICMS::mdiOutros;
       },
       "<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST>"
       "<pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
       "<vICMSST>7.20</vICMSST><vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST>"
       "<vFCPST>2.80</vFCPST><vICMSSTDeson>1.50</vICMSSTDeson><motDesICMSST>9</motDesICMSST>"
       "</ICMS10>",
       {}},
      {"cst10_with_ufst_keeps_icms10_and_reports",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst10;
         Proprio(c.icms);
         SubstTrib(c.icms);
         // Expected with two decimals (10.00) in ICMS10, unlike the 10.0000 of ICMS20 and ICMS70.
         c.icms.pRedBC = V(10);
         // Sharing fields under plain cst10 do not switch the group: they are written at the end
         // of ICMS10 and the writer reports an alert. Under cstPart10, in the next row, the same
         // two fields go into ICMSPart with no alert.
         c.icms.pBCOp = V(50);
         c.icms.UFST = "RJ";
       },
       "<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pRedBC>10.00</pRedBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST>"
       "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>"
       "<pBCOp>50.0000</pBCOp><UFST>RJ</UFST></ICMS10>",
       {Alert("N24", "UFST", "UF para qual é devido o ICMS ST",
              "Partilha do ICMS informada fora do grupo ICMSPart")}},
      {"part10_has_no_own_fcp",
       4.00,
       kNormal,
       [](Ctx& c) {
         // The Part codes change the group name but not the code written: cstPart10 still gives
         // CST 10.
         c.icms.CST = C::cstPart10;
         Proprio(c.icms);
         SubstTrib(c.icms);
         // These three own FCP values are filled in to prove they are ignored: ICMSPart has no tag
         // for them here, and no alert is expected.
         c.icms.vBCFCP = V(100);
         c.icms.pFCP = V(2);
         c.icms.vFCP = V(2);
         c.icms.pBCOp = V(50);
         c.icms.UFST = "RJ";
       },
       "<ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST>"
       "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>"
       "<pBCOp>50.0000</pBCOp><UFST>RJ</UFST></ICMSPart>",
       {}},
      {"cst20_deson",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst20;
         c.icms.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
         // A 10% reduction takes the base from 100 to 90, and 18% of 90 = 16.20. The relief of
         // 1.80 is what is missing from the full 18.
         c.icms.pRedBC = V(10);
         c.icms.vBC = V(90);
         c.icms.pICMS = V(18);
         c.icms.vICMS = V(16.20);
         c.icms.vICMSDeson = V(1.80);
         c.icms.motDesICMS = TdocMotivoDesoneracaoICMS::mdiOutros;
         c.icms.indDeduzDeson = TIndicadorEx::tieSim;
       },
       "<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC>"
       "<vBC>90.00</vBC><pICMS>18.0000</pICMS><vICMS>16.20</vICMS>"
       "<vICMSDeson>1.80</vICMSDeson><motDesICMS>9</motDesICMS>"
       "<indDeduzDeson>1</indDeduzDeson></ICMS20>",
       {}},
      {"cst30",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst30;
         SubstTrib(c.icms);
       },
       "<ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST><vBCST>140.00</vBCST>"
       "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST></ICMS30>",
       {}},
      {"cst41_without_relief",
       4.00,
       kNormal,
       [](Ctx& c) { c.icms.CST = C::cst41; },
       "<ICMS40><orig>0</orig><CST>41</CST></ICMS40>",
       {}},
      {"cst40_relief",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst40;
         c.icms.vICMSDeson = V(5);
         c.icms.motDesICMS = TdocMotivoDesoneracaoICMS::mdiTaxi;
         // An explicit "no" is written as 0. The cst70 row leaves the indicator unset and expects
         // no tag, so unset and "no" are different states.
         c.icms.indDeduzDeson = TIndicadorEx::tieNao;
       },
       "<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>5.00</vICMSDeson>"
       "<motDesICMS>1</motDesICMS><indDeduzDeson>0</indDeduzDeson></ICMS40>",
       {}},
      {"cst50_layout300",
       3.00,
       kNormal,
       [](Ctx& c) {
         // Code 50 shares the ICMS40 group. Under layout 3.00 the relieved amount is taken from
         // vICMS and written in a vICMS tag, where the 4.00 row above uses vICMSDeson.
         c.icms.CST = C::cst50;
         c.icms.vICMS = V(5);
         c.icms.motDesICMS = TdocMotivoDesoneracaoICMS::mdiTaxi;
       },
       "<ICMS40><orig>0</orig><CST>50</CST><vICMS>5.00</vICMS><motDesICMS>1</motDesICMS>"
       "</ICMS40>",
       {}},
      {"cst51_rio_all_fields_even_zero",
       4.00,
       kNormal,
       [](Ctx& c) {
         // State 33 replaces the default 35 and makes the writer output the ICMS51 value tags even
         // at zero. The FCP deferral tags are still left out.
         c.nfe.Ide.cUF = 33;
         c.icms.CST = C::cst51;
         c.icms.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
       },
       "<ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>0.0000</pRedBC>"
       "<vBC>0.00</vBC><pICMS>0.0000</pICMS><vICMSOp>0.00</vICMSOp><pDif>0.0000</pDif>"
       "<vICMSDif>0.00</vICMSDif><vICMS>0.00</vICMS></ICMS51>",
       {}},
      {"cst51_rio_without_modbc",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.nfe.Ide.cUF = 33;
         c.icms.CST = C::cst51;
         // With no base mode, modBC disappears while the zero values stay, so the two are decided
         // separately.
         c.icms.modBC = TdocDeterminacaoBaseIcms::dbiNenhum;
       },
       "<ICMS51><orig>0</orig><CST>51</CST><pRedBC>0.0000</pRedBC>"
       "<vBC>0.00</vBC><pICMS>0.0000</pICMS><vICMSOp>0.00</vICMSOp><pDif>0.0000</pDif>"
       "<vICMSDif>0.00</vICMSDif><vICMS>0.00</vICMS></ICMS51>",
       {}},
      {"cst51_sao_paulo_zeros_left_out",
       4.00,
       kNormal,
       [](Ctx& c) {
         // The same input as the row above except for the state, and here each zero value is
         // dropped, leaving just origin and code.
         c.nfe.Ide.cUF = 35;
         c.icms.CST = C::cst51;
         c.icms.modBC = TdocDeterminacaoBaseIcms::dbiNenhum;
       },
       "<ICMS51><orig>0</orig><CST>51</CST></ICMS51>",
       {}},
      {"cst51_deferral_and_fcp_deferral",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.nfe.Ide.cUF = 35;
         c.icms.CST = C::cst51;
         Proprio(c.icms);
         // 33.33% of 18 is 5.9994, entered as 6, which leaves 12 due. vICMS must be set after
         // Proprio, which would otherwise put it back to 18.
         c.icms.vICMSOp = V(18);
         c.icms.pDif = V(33.33);
         c.icms.vICMSDif = V(6);
         c.icms.vICMS = V(12);
         c.icms.pFCPDif = V(1);
         c.icms.vFCPDif = V(0.50);
       },
       "<ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp><pDif>33.3300</pDif>"
       "<vICMSDif>6.00</vICMSDif><vICMS>12.00</vICMS><pFCPDif>1.0000</pFCPDif>"
       "<vFCPDif>0.50</vFCPDif></ICMS51>",
       {}},
      {"cst60_zeros_never_forced",
       4.00,
       kNormal,
       [](Ctx& c) { c.icms.CST = C::cst60; },
       "<ICMS60><orig>0</orig><CST>60</CST></ICMS60>",
       {}},
      {"cst60_forced_938",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst60;
         // Forcing adds four retained-tax tags at zero. The retained FCP tags are not part of the
         // forced set and stay out.
         c.opcoes.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
       },
       "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
       "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMS60>",
       {}},
      {"cst60_forced_938_only_in_production",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst60;
         // The test defaults to production, so the row has to switch the environment to show that
         // fgtSomenteProducao forces nothing outside it.
         c.nfe.Ide.tpAmb = TBalcTipoAmbiente::taHomologacao;
         c.opcoes.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteProducao;
       },
       "<ICMS60><orig>0</orig><CST>60</CST></ICMS60>",
       {}},
      {"cst60_forced_906_final_consumer",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst60;
         // The forced effective-tax tags depend on two conditions, the option and a final
         // consumer. The next row keeps the option and changes the consumer, and the tags vanish.
         c.nfe.Ide.indFinal = TdocConsumidorFinal::cfConsumidorFinal;
         c.opcoes.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSempre;
       },
       "<ICMS60><orig>0</orig><CST>60</CST><pRedBCEfet>0.0000</pRedBCEfet>"
       "<vBCEfet>0.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet>"
       "</ICMS60>",
       {}},
      {"cst60_forced_906_not_final_consumer",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst60;
         c.nfe.Ide.indFinal = TdocConsumidorFinal::cfNao;
         c.opcoes.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSempre;
       },
       "<ICMS60><orig>0</orig><CST>60</CST></ICMS60>",
       {}},
      {"cst60_retained",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst60;
         // Real values need no forcing option. 18% of 100 is 18, split into 10 from the substitute
         // and 8 retained.
         c.icms.vBCSTRet = V(100);
         c.icms.pST = V(18);
         c.icms.vICMSSubstituto = V(10);
         c.icms.vICMSSTRet = V(8);
         c.icms.vBCFCPSTRet = V(100);
         c.icms.pFCPSTRet = V(2);
         c.icms.vFCPSTRet = V(2);
       },
       "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><pST>18.0000</pST>"
       "<vICMSSubstituto>10.00</vICMSSubstituto><vICMSSTRet>8.00</vICMSSTRet>"
       "<vBCFCPSTRet>100.00</vBCFCPSTRet><pFCPSTRet>2.0000</pFCPSTRet>"
       "<vFCPSTRet>2.00</vFCPSTRet></ICMS60>",
       {}},
      {"cst70_relief",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst70;
         c.icms.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
         c.icms.pRedBC = V(10);
         c.icms.vBC = V(90);
         c.icms.pICMS = V(18);
         c.icms.vICMS = V(16.20);
         // Must run before the lines below, which replace its 140 and 7.20. The margin applies to
         // the reduced base: 90 x 1.40 = 126, and 18% of 126 = 22.68, less 16.20, leaves 6.48.
         SubstTrib(c.icms);
         c.icms.pMVAST = V(40);
         c.icms.vBCST = V(126);
         c.icms.vICMSST = V(6.48);
         c.icms.vICMSDeson = V(1.80);
         c.icms.motDesICMS = TdocMotivoDesoneracaoICMS::mdiOutros;
       },
       "<ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC>"
       "<vBC>90.00</vBC><pICMS>18.0000</pICMS><vICMS>16.20</vICMS><modBCST>4</modBCST>"
       "<pMVAST>40.0000</pMVAST><vBCST>126.00</vBCST><pICMSST>18.0000</pICMSST>"
       "<vICMSST>6.48</vICMSST><vICMSDeson>1.80</vICMSDeson><motDesICMS>9</motDesICMS>"
       "</ICMS70>",
       {}},
      {"cst90_own_only",
       4.00,
       kNormal,
       [](Ctx& c) {
         // ICMS90 treats own tax and substitution as separate blocks, and a block with nothing in
         // it is left out. This row fills the first, the next row the second, and cst90_empty
         // neither.
         c.icms.CST = C::cst90;
         Proprio(c.icms);
       },
       "<ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS></ICMS90>",
       {}},
      {"cst90_st_only_mva_two_decimals",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst90;
         SubstTrib(c.icms);
         c.icms.pMVAST = V(40);
       },
       "<ICMS90><orig>0</orig><CST>90</CST><modBCST>4</modBCST><pMVAST>40.00</pMVAST>"
       "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST></ICMS90>",
       {}},
      {"cst90_empty",
       4.00,
       kNormal,
       [](Ctx& c) { c.icms.CST = C::cst90; },
       "<ICMS90><orig>0</orig><CST>90</CST></ICMS90>",
       {}},
      {"part90",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cstPart90;
         Proprio(c.icms);
         SubstTrib(c.icms);
         // As in ICMS90, the margin has two decimals here (40.00), while the rates around it keep
         // four.
         c.icms.pMVAST = V(40);
         c.icms.pBCOp = V(60);
         c.icms.UFST = "MG";
       },
       "<ICMSPart><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST><pMVAST>40.00</pMVAST>"
       "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>"
       "<pBCOp>60.0000</pBCOp><UFST>MG</UFST></ICMSPart>",
       {}},
      {"part90_zero_values_still_complete",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cstPart90;
         // With both modes set and the amounts at zero, base, rate and tax are still written for
         // both blocks. The optional pRedBC and pMVAST are not.
         c.icms.modBC = TdocDeterminacaoBaseIcms::dbiValorOperacao;
         c.icms.modBCST = TdocDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
         c.icms.pBCOp = V(60);
         c.icms.UFST = "MG";
       },
       "<ICMSPart><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>0.00</vBC>"
       "<pICMS>0.0000</pICMS><vICMS>0.00</vICMS><modBCST>4</modBCST>"
       "<vBCST>0.00</vBCST><pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST>"
       "<pBCOp>60.0000</pBCOp><UFST>MG</UFST></ICMSPart>",
       {}},
      {"rep41",
       4.00,
       kNormal,
       [](Ctx& c) {
         // The Rep codes go to ICMSST and are written with the plain number, here 41. The plain
         // cst41 goes to ICMS40 instead.
         c.icms.CST = C::cstRep41;
         c.icms.vBCSTRet = V(100);
         c.icms.vICMSSTRet = V(18);
         c.icms.vBCSTDest = V(100);
         c.icms.vICMSSTDest = V(12);
       },
       "<ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>100.00</vBCSTRet>"
       "<vICMSSTRet>18.00</vICMSSTRet><vBCSTDest>100.00</vBCSTDest>"
       "<vICMSSTDest>12.00</vICMSSTDest></ICMSST>",
       {}},
      {"rep60_layout400",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cstRep60;
         // The destination amounts are not filled in, yet both appear as 0.00: ICMSST keeps its
         // four values together even at zero.
         c.icms.vBCSTRet = V(100);
         c.icms.vICMSSTRet = V(18);
       },
       "<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet>"
       "<vICMSSTRet>18.00</vICMSSTRet><vBCSTDest>0.00</vBCSTDest>"
       "<vICMSSTDest>0.00</vICMSSTDest></ICMSST>",
       {}},
      {"rep60_layout310_named_icms60",
       3.10,
       kNormal,
       [](Ctx& c) {
         // The same data as the row above. Under layout 3.10 only the group's name changes, to
         // ICMS60; the contents are identical, destination tags included.
         c.icms.CST = C::cstRep60;
         c.icms.vBCSTRet = V(100);
         c.icms.vICMSSTRet = V(18);
       },
       "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet>"
       "<vICMSSTRet>18.00</vICMSSTRet><vBCSTDest>0.00</vBCSTDest>"
       "<vICMSSTDest>0.00</vICMSSTDest></ICMS60>",
       {}},
      {"cst02_even_for_simples_nacional",
       4.00,
       kSimples,
       [](Ctx& c) {
         // CSOSN is also filled and the regime would normally select it, but this single-phase
         // code takes priority and gives ICMS02. The tax is 100 x 1.2345 = 123.45.
         c.icms.CST = C::cst02;
         c.icms.CSOSN = S::csosn102;
         c.icms.qBCMono = V(100);
         c.icms.adRemICMS = V(1.2345);
         c.icms.vICMSMono = V(123.45);
       },
       "<ICMS02><orig>0</orig><CST>02</CST><qBCMono>100.0000</qBCMono>"
       "<adRemICMS>1.2345</adRemICMS><vICMSMono>123.45</vICMSMono></ICMS02>",
       {}},
      {"cst15_reduction",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst15;
         c.icms.qBCMono = V(100);
         c.icms.adRemICMS = V(1.2);
         c.icms.vICMSMono = V(120);
         // The withheld part has its own quantity and rate: 50 x 1.1 = 55. The reduction follows
         // it, with two decimals, unlike the four of the per-unit rates.
         c.icms.qBCMonoReten = V(50);
         c.icms.adRemICMSReten = V(1.1);
         c.icms.vICMSMonoReten = V(55);
         c.icms.pRedAdRem = V(10);
         c.icms.motRedAdRem = TmotRedAdRem::motTranspColetivo;
       },
       "<ICMS15><orig>0</orig><CST>15</CST><qBCMono>100.0000</qBCMono>"
       "<adRemICMS>1.2000</adRemICMS><vICMSMono>120.00</vICMSMono>"
       "<qBCMonoReten>50.0000</qBCMonoReten><adRemICMSReten>1.1000</adRemICMSReten>"
       "<vICMSMonoReten>55.00</vICMSMonoReten><pRedAdRem>10.00</pRedAdRem>"
       "<motRedAdRem>1</motRedAdRem></ICMS15>",
       {}},
      {"cst15_no_reduction_without_quantity",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst15;
         c.icms.qBCMonoReten = V(50);
         c.icms.adRemICMSReten = V(1.1);
         c.icms.vICMSMonoReten = V(55);
         // A reduction given with neither qBCMono nor a reason is dropped without an alert, while
         // the qBCMono, adRemICMS and vICMSMono tags are still written at zero.
         c.icms.pRedAdRem = V(10);
       },
       "<ICMS15><orig>0</orig><CST>15</CST><qBCMono>0.0000</qBCMono>"
       "<adRemICMS>0.0000</adRemICMS><vICMSMono>0.00</vICMSMono>"
       "<qBCMonoReten>50.0000</qBCMonoReten><adRemICMSReten>1.1000</adRemICMSReten>"
       "<vICMSMonoReten>55.00</vICMSMonoReten></ICMS15>",
       {}},
      {"cst53_full_deferral_two_decimals",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst53;
         c.icms.qBCMono = V(100);
         // A deferral of exactly 100 is written with two decimals, 100.00; the 40 in the next row
         // gets four. The rate, operation and due amounts are zero and left out.
         c.icms.pDif = V(100);
         c.icms.vICMSMonoDif = V(120);
       },
       "<ICMS53><orig>0</orig><CST>53</CST><qBCMono>100.0000</qBCMono><pDif>100.00</pDif>"
       "<vICMSMonoDif>120.00</vICMSMonoDif></ICMS53>",
       {}},
      {"cst53_partial_deferral_four_decimals_and_size_alert",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst53;
         c.icms.qBCMono = V(100);
         c.icms.adRemICMS = V(1.2);
         c.icms.vICMSMonoOp = V(120);
         // 40% of 120 = 48 is deferred, leaving 72. The writer reports the size of pDif but still
         // writes 40.0000, so an alert does not suppress the tag.
         c.icms.pDif = V(40);
         c.icms.vICMSMonoDif = V(48);
         c.icms.vICMSMono = V(72);
       },
       "<ICMS53><orig>0</orig><CST>53</CST><qBCMono>100.0000</qBCMono>"
       "<adRemICMS>1.2000</adRemICMS><vICMSMonoOp>120.00</vICMSMonoOp><pDif>40.0000</pDif>"
       "<vICMSMonoDif>48.00</vICMSMonoDif><vICMSMono>72.00</vICMSMono></ICMS53>",
       {Alert("N15", "pDif", "Percentual do diferimento",
              "Tamanho maior que o máximo permitido [40]")}},
      {"cst61",
       4.00,
       kNormal,
       [](Ctx& c) {
         c.icms.CST = C::cst61;
         // 10 x 1.5 = 15, taxed earlier in the chain and carried in its own Ret fields.
         c.icms.qBCMonoRet = V(10);
         c.icms.adRemICMSRet = V(1.5);
         c.icms.vICMSMonoRet = V(15);
       },
       "<ICMS61><orig>0</orig><CST>61</CST><qBCMonoRet>10.0000</qBCMonoRet>"
       "<adRemICMSRet>1.5000</adRemICMSRet><vICMSMonoRet>15.00</vICMSMonoRet></ICMS61>",
       {}},
      {"csosn101",
       4.00,
       kSimples,
       [](Ctx& c) {
         c.icms.CSOSN = S::csosn101;
         c.icms.pCredSN = V(2.5);
         c.icms.vCredICMSSN = V(2.5);
       },
       "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.5000</pCredSN>"
       "<vCredICMSSN>2.50</vCredICMSSN></ICMSSN101>",
       {}},
      {"csosn102_without_origin",
       4.00,
       kSimples,
       [](Ctx& c) {
         c.icms.CSOSN = S::csosn102;
         // In this CSOSN group an empty origin just drops the tag. The last row of the table shows
         // the CST groups being stricter: an empty tag and an alert.
         c.icms.orig = TOrigemMercadoria::oeVazio;
       },
       "<ICMSSN102><CSOSN>102</CSOSN></ICMSSN102>",
       {}},
      {"csosn300_in_icmssn102",
       4.00,
       kSimples,
       [](Ctx& c) { c.icms.CSOSN = S::csosn300; },
       "<ICMSSN102><orig>0</orig><CSOSN>300</CSOSN></ICMSSN102>",
       {}},
      {"mei_uses_csosn_groups",
       4.00,
       TdocCRT::crtMEI,
       [](Ctx& c) {
         // Both codes are filled so that the regime has to decide: crtMEI reads CSOSN and ignores
         // the CST. Code 400 shares the ICMSSN102 group.
         c.icms.CSOSN = S::csosn400;
         c.icms.CST = C::cst00;
       },
       "<ICMSSN102><orig>0</orig><CSOSN>400</CSOSN></ICMSSN102>",
       {}},
      {"simples_over_limit_uses_cst_groups",
       4.00,
       TdocCRT::crtSimplesExcessoReceita,
       [](Ctx& c) {
         // The reverse of the MEI row: crtSimplesExcessoReceita reads the CST, and the CSOSN
         // leaves no trace in the output.
         c.icms.CSOSN = S::csosn102;
         c.icms.CST = C::cst00;
         Proprio(c.icms);
       },
       "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS></ICMS00>",
       {}},
      {"csosn201",
       4.00,
       kSimples,
       [](Ctx& c) {
         c.icms.CSOSN = S::csosn201;
         SubstTrib(c.icms);
         // Four decimals for the margin here, as in ICMS10. The credit tags close the group.
         c.icms.pMVAST = V(40);
         c.icms.pCredSN = V(2);
         c.icms.vCredICMSSN = V(2);
       },
       "<ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><modBCST>4</modBCST>"
       "<pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
       "<vICMSST>7.20</vICMSST><pCredSN>2.0000</pCredSN><vCredICMSSN>2.00</vCredICMSSN>"
       "</ICMSSN201>",
       {}},
      {"csosn203_in_icmssn202",
       4.00,
       kSimples,
       [](Ctx& c) {
         // Code 203 shares the ICMSSN202 group, and the CSOSN tag keeps the real code. FCP ST is
         // again 2% of 140 = 2.80.
         c.icms.CSOSN = S::csosn203;
         SubstTrib(c.icms);
         c.icms.vBCFCPST = V(140);
         c.icms.pFCPST = V(2);
         c.icms.vFCPST = V(2.80);
       },
       "<ICMSSN202><orig>0</orig><CSOSN>203</CSOSN><modBCST>4</modBCST>"
       "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>"
       "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>2.80</vFCPST></ICMSSN202>",
       {}},
      {"csosn500_retained",
       4.00,
       kSimples,
       [](Ctx& c) {
         c.icms.CSOSN = S::csosn500;
         // vICMSSubstituto is left at zero and expected to be absent, so the retained tags are
         // written here without it.
         c.icms.vBCSTRet = V(100);
         c.icms.pST = V(18);
         c.icms.vICMSSTRet = V(18);
       },
       "<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>100.00</vBCSTRet>"
       "<pST>18.0000</pST><vICMSSTRet>18.00</vICMSSTRet></ICMSSN500>",
       {}},
      {"csosn500_zeros",
       4.00,
       kSimples,
       [](Ctx& c) { c.icms.CSOSN = S::csosn500; },
       "<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN></ICMSSN500>",
       {}},
      {"csosn900_own",
       4.00,
       kSimples,
       [](Ctx& c) {
         c.icms.CSOSN = S::csosn900;
         Proprio(c.icms);
       },
       "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>100.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS></ICMSSN900>",
       {}},
      {"csosn900_credit_only",
       4.00,
       kSimples,
       [](Ctx& c) {
         c.icms.CSOSN = S::csosn900;
         // Neither own tax nor substitution is filled in, so only the credit block remains, and
         // the empty origin is dropped as in ICMSSN102.
         c.icms.orig = TOrigemMercadoria::oeVazio;
         c.icms.pCredSN = V(1.25);
         c.icms.vCredICMSSN = V(1.25);
       },
       "<ICMSSN900><CSOSN>900</CSOSN><pCredSN>1.2500</pCredSN>"
       "<vCredICMSSN>1.25</vCredICMSSN></ICMSSN900>",
       {}},
      // Codes with no group of their own.
      {"cst80_orig_and_cst_only",
       4.00,
       kNormal,
       [](Ctx& c) { c.icms.CST = C::cst80; },
       "<ICMS80><orig>0</orig><CST>80</CST></ICMS80>",
       {}},
      {"cst45_without_suffix",
       4.00,
       kNormal,
       [](Ctx& c) { c.icms.CST = C::cst45; },
       "<ICMS><orig>0</orig><CST>45</CST></ICMS>",
       {}},
      {"empty_cst",
       4.00,
       kNormal,
       [](Ctx& c) { c.icms.CST = C::cstVazio; },
       "<ICMS><orig>0</orig><CST/></ICMS>",
       {Alert("N12", "CST", "Código da situação tributária", "Nenhum valor informado")}},
      {"empty_csosn",
       4.00,
       kSimples,
       [](Ctx& c) { c.icms.CSOSN = S::csosnVazio; },
       "<ICMSSN><orig>0</orig><CSOSN/></ICMSSN>",
       {Alert("N12a", "CSOSN", "Código de Situação da Operação – Simples Nacional",
              "Nenhum valor informado")}},
      {"empty_origin_required_in_cst_group",
       4.00,
       kNormal,
       [](Ctx& c) {
         // A group that requires the origin gets an empty orig tag plus an alert, so the gap stays
         // visible in the XML.
         c.icms.CST = C::cst41;
         c.icms.orig = TOrigemMercadoria::oeVazio;
       },
       "<ICMS40><orig/><CST>41</CST></ICMS40>",
       {Alert("N11", "orig", "Origem da mercadoria", "Nenhum valor informado")}},
  };
  return cases;
}

// Holds no state: each case builds its own invoice and writer in the test body, so rows cannot
// affect each other.
class IcmsGroup : public ::testing::TestWithParam<Case> {};

TEST_P(IcmsGroup, WritesTheLayoutFragment) {
  const Case& c = GetParam();
  TNFe nfe;
  // The writer is created before the invoice is filled. This works because it keeps hold of the
  // same object, so later changes to nfe appear in what it generates.
  TNFeXmlWriter w(nfe);
  Formatos(w, c.versao);
  // Set before fill runs, so that rows can override them. State 35 also keeps ICMS51 from writing
  // zeros unless a row asks for 33.
  nfe.Ide.cUF = 35;
  nfe.Ide.tpAmb = TBalcTipoAmbiente::taProducao;
  nfe.Emit.CRT = c.crt;
  TDetCollectionItem& det = nfe.Det.New();
  det.Prod.nItem = 1;
  // Binds to the item just added and to the writer's live options. Changing a copy of the options
  // would have no effect on the output.
  Ctx ctx{nfe, det.Imposto.ICMS, w.Opcoes()};
  c.fill(ctx);

  // The argument is the item's position, counted from 0, not its nItem, which is 1.
  auto icms = w.GerarDetImpostoICMS(0);
  // Stops the case here if no group was built, since the next line dereferences the pointer.
  ASSERT_TRUE(icms);
  // The rows leave out the outer ICMS element, so it is added here around the inner group.
  EXPECT_EQ(icms->OuterXml(), std::string("<ICMS>") + c.xml + "</ICMS>");
  EXPECT_EQ(w.ListaDeAlertas, c.alerts);
}

// Each row becomes a separate test named after it, so a new row in Cases needs no further
// registration and a failure names its row.
INSTANTIATE_TEST_SUITE_P(AllSituations, IcmsGroup, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fiscal
