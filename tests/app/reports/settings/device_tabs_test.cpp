// The printing, scale, camera/TEF, pin-pad and PIX tabs and the
// transmission dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/forms/keys.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/automation_setup.h"
#include "app/reports/settings/transmission_dialog.h"
#include "tests/app/reports/settings/settings_shop.h"

namespace app {
namespace {

// Drives the device tabs as a user would: show a tab, set its controls, click its save button,
// then compare the stored rows and the screen. ConfereAba does this in one call, taking the values
// to type, the expected columns of sistema, confignf and path in that order, and the tab the save
// moves to; "*" stands where no literal value is given. Ports, printers and addresses come from
// callbacks, and dialog answers are queued beforehand, so no test needs a device. Here the
// printing tab is saved, then shown again to check how stored values come back.
TEST(SettingsDeviceTabs, PrintingSaveWritesThePathColumns) {
  TLojaConfig loja;
  loja.ShowGeneral("Impressões (DANFCe e Comprovantes)");
  EXPECT_EQ(loja.Text("edtlargura_nfce_danfce"), "280") << "an empty bobbin width shows 280";
  EXPECT_EQ(loja.Text("cbpagina"), "850");
  // The button for the custom model follows the choice at once, before anything is saved.
  loja.Set("cbimpressora_ESC_POS", "Custom Pos");
  EXPECT_TRUE((*loja.tela)["btcustom"].Visible);
  loja.Set("cbimpressora_ESC_POS", "Epson");
  EXPECT_FALSE((*loja.tela)["btcustom"].Visible);
  // The callback writes to this local by reference, so the check after the save tells whether the
  // economic mode was passed on to the printer as well as stored.
  bool economico = false;
  loja.tela->Ligacoes().EconomicoNaImpressora = [&](bool ligado) { economico = ligado; };
  // List choices are stored as codes, not as their text: "Epson" becomes 4 and code page "1252"
  // becomes 6. The width left empty and the feed typed as "x" both become 0 without stopping the
  // save, unlike the scale interval, where "x" refuses it.
  ConfereAba(loja,
             {"printing",
              {{"cbmodelodanfce", "ESC/POS mini impressora"},
               {"edtporta_impressora_ESC_POS", "caixa01"},
               {"edtlargura_nfce_danfce", ""},
               {"edtcolunas", "48"},
               {"edtavanco", "x"},
               {"cbpagina", "1252"},
               {"cbeconomico", "true"},
               {"cbtipoticket", "Setorizado"},
               {"cbticket_tele", "true"}},
              {},
              {},
              {{"NFCE_danfce_modelo", "2"},
               {"nfce_porta_40", "caixa01"},
               {"NFCE_DANFCe_Largura_Bobina", "0"},
               {"NFCE_modelo_impressora_ESC_POS", "4"},
               {"Nao_Fiscal_Qtde_Colunas", "48"},
               {"NFCE_avanco_impressora_ESC_POS", "0"},
               {"IMPRESSORA_Nao_Fiscal_codigo", "6"},
               {"Nao_Fiscal_Modo_economico", "True"},
               {"TICKET_Tipo_Emissao", "1"},
               {"Imprimir_Ticket_Retirada_tele", "True"},
               {"nfce_preview", "*"},
               {"NFCE_Perguntar_Para_Imprimir", "*"},
               {"NFCE_Acionar_Gaveta_Guilhotina", "*"},
               {"Nao_Fiscal_reimprimir_cupom", "*"},
               {"Nao_Fiscal_imprimir_adicional_convenio", "*"},
               {"imprimir_guia_producao_venda", "*"},
               {"imprimir_guia_producao_pedido", "*"},
               {"ROMANEIO_Imprimir_Totais", "*"},
               {"Imprimir_Romaneio_em_NFCe", "*"},
               {"Imprimir_Ticket_Retirada", "*"},
               {"Imprimir_Ticket_Retirada_internet", "*"},
               {"Imprimir_Ticket_Retirada_entrega", "*"},
               {"Imprimir_Ticket_Retirada_fora", "*"},
               {"COMPROVANTE_Vias", "*"},
               {"Romaneio_vias_impresso", "*"},
               {"IMPRESSORA_Geral", "*"},
               {"perguntar_segunda_via_payer", "*"},
               {"perguntar_impressao_comanda", "*"}},
              "Balança de pesagem e etiqueta"},
             "btsalvadanfce", loja.tela->pgcconfiggeral);
  EXPECT_TRUE(economico);
  // The save moved on to the scale tab, so this one is shown again to reload it. A stored 0 is a
  // real value and shows as 0; the 280 at the start stood for an empty column.
  loja.ShowGeneral("Impressões (DANFCe e Comprovantes)");
  EXPECT_EQ(loja.Text("edtlargura_nfce_danfce"), "0") << "an emptied width stores 0 and shows 0";
  // A stored code page that is no number shows "850".
  loja.Local("update path set IMPRESSORA_Nao_Fiscal_codigo=null");
  // Showing the tab reloads it from path, which is what brings the direct update into the control.
  loja.ShowGeneral("Impressões (DANFCe e Comprovantes)");
  EXPECT_EQ(loja.Text("cbpagina"), "850");
}

TEST(SettingsDeviceTabs, ProductionPrintersAreListedAndSetAtOnce) {
  TLojaConfig loja;
  // The printers live in the shop database, while the custom models of the next line live in the
  // local one. Both rows go in before the tab is shown, because showing it fills the grid.
  loja.Banco("insert into impressoras(codigo,descricao) values(3,'COZINHA')");
  loja.Local("insert into iescpos(codigo,descricao) values(5,'MINHA POS')");
  loja.ShowGeneral("Impressões (DANFCe e Comprovantes)");
  // The reference is kept for the whole test, so the later checks see each change of the rows
  // without showing the tab again.
  TControle& grade = (*loja.tela)["DBGridimpressoras"];
  ASSERT_EQ(grade.Rows.size(), 1u);
  EXPECT_EQ(grade.Rows[0], (std::vector<std::string>{"3", "COZINHA", "", "Não definida", ""}));
  // The custom model of a row whose model is not "Custom Pos" is refused.
  loja.Click("btcustom_departamento");
  ASSERT_EQ(loja.Alertas().size(), 1u);
  EXPECT_EQ(loja.Alertas()[0].Text(0), "O modelo de impressora não pode ser customizada !");
  // The answer is an index into the model list: 7 is "Custom Pos" here, and 4 further down is
  // "Epson", the same number the printing save stores for it.
  loja.dialogs.Answer("Tfrmbuscamodelos", TDialogAnswer::Picked(7));
  loja.Click("btseleciona_modelo_de_impressora");
  // The row is searched by its text because its position depends on what else the table holds. If
  // it is missing, the picker is escaped and the checks on the grid below fail.
  loja.dialogs.On("Tfrmmodelos", [](const TDialogRequest& r) {
    auto& picker = ModelOf<TPickerTabela>(r);
    const auto linhas = picker.Linhas();
    for (std::size_t i = 0; i < linhas.size(); ++i)
      if (linhas[i][0] == "MINHA POS") return TDialogAnswer::Picked(static_cast<int>(i));
    return TDialogAnswer::Escape();
  });
  // The same button that was refused above is now accepted, since the row's model has become
  // "Custom Pos".
  loja.Click("btcustom_departamento");
  EXPECT_EQ(grade.Rows[0][3], "Custom Pos");
  EXPECT_EQ(grade.Rows[0][4], "MINHA POS");
  // Another model clears the custom one.
  loja.dialogs.Answer("Tfrmbuscamodelos", TDialogAnswer::Picked(4));
  // F3 acts on the focused control, so the grid needs the focus first. The key then opens the same
  // model choice as the button.
  loja.tela->SetFocus(grade);
  loja.tela->KeyDown(vk::F(3));
  EXPECT_EQ(grade.Rows[0][3], "Epson");
  EXPECT_EQ(grade.Rows[0][4], "");
}

TEST(SettingsDeviceTabs, WaiterAppTicketIsSpooledWithItsTags) {
  TLojaConfig loja;
  // A fixed address makes the ticket the same on every machine, so both the question and the
  // printed text can be compared literally.
  loja.tela->Ligacoes().IPLocal = [] { return std::string("192.0.2.10"); };
  loja.ShowGeneral("Impressões (DANFCe e Comprovantes)");
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  loja.Click("btqrcode");
  ASSERT_EQ(loja.Alertas().size(), 1u);
  EXPECT_EQ(loja.Alertas()[0].Text(0), "Imprimir o ticket para LEITOR QRCODE -> IP 192.0.2.10 ?!");
  // The spooled job holds control bytes, so it is read in binary mode, which keeps them unchanged
  // on platforms that translate line ends.
  std::ifstream cupom(loja.pasta + "/cupom.txt", std::ios::binary);
  const std::string job((std::istreambuf_iterator<char>(cupom)), std::istreambuf_iterator<char>());
  // The tags became the printer's QR-code commands around the address.
  EXPECT_EQ(job.find("<qrcode"), std::string::npos);
  // These are the bytes 1D 28 6B, which open the ESC/POS commands for two-dimensional codes. The
  // hex escape ends at the parenthesis, as that is no hexadecimal digit.
  EXPECT_NE(job.find("\x1d(k"), std::string::npos) << "a QR-code command";
  // In the ESC/POS store command, "1P0" comes right before the data: 1 selects the QR code, P the
  // store function and 0 its fixed parameter. Finding the address directly behind it shows that it
  // went into the symbol and not just into the text.
  EXPECT_NE(job.find("1P0http://192.0.2.10"), std::string::npos)
      << "the address stored as the symbol's data";
  // The address is expected as readable text too, for whoever cannot scan the code.
  for (const char* linha :
       {"Execute a leitura do QRCode acima para", "acessar o aplicativo.", "http://192.0.2.10"})
    EXPECT_NE(job.find(linha), std::string::npos) << linha;
}

TEST(SettingsDeviceTabs, ScaleSaveCreatesTheDiversosProductOnce) {
  TLojaConfig loja;
  // Without a stored code the save has to create the product; with one left over the count below
  // would not change.
  loja.Banco("update confignf set codigo_diversos_na_balanca=null");
  loja.ShowGeneral("Balança de pesagem e etiqueta");
  // The rate is changed behind the screen and the tab shown again, to see what a stored value
  // outside the list does. The combo keeps 9600 instead of going blank, unlike the pin-pad rate,
  // which then has no selection.
  loja.Local("update path set NFCE_Balanca_Checkout_porta_Baud=1200");
  loja.ShowGeneral("Balança de pesagem e etiqueta");
  EXPECT_EQ(loja.Text("cbbaudbalanca"), "9600")
      << "a rate not in the list leaves the design choice";
  // Counted before the save so the test does not depend on how many products the shop starts with.
  const int antes = std::stoi(loja.TextoBanco("select count(*) from produtos"));
  // Creating the product reaches beyond the tab's own fields: the barcode sequence in sistema and
  // the product code in confignf change along with the scale columns of path. "Toledo" and "even"
  // are both stored as the code 2.
  ConfereAba(loja,
             {"scale",
              {{"edtmascara", "20CCCCTTTTTTDV"},
               {"edtporta_balanca", "/dev/ttyS0"},
               {"cbmodelobalanca", "Toledo"},
               {"cbbaudbalanca", "4800"},
               {"cbparidade", "even"},
               {"edtintervalo", "250"},
               {"cbcontinuo", "true"}},
              {{"balanca_mascara_leitura", "20CCCCTTTTTTDV"}, {"PRODUTOS_Seq_Codigo_Barras", "*"}},
              {{"codigo_diversos_na_balanca", "*"}},
              {{"NFCE_Balanca_Checkout_porta", "/dev/ttyS0"},
               {"NFCE_Balanca_Checkout_modelo", "2"},
               {"NFCE_Balanca_Checkout_porta_Baud", "4800"},
               {"NFCE_Balanca_Checkout_Paridade", "2"},
               {"NFCE_Balanca_Checkout_intervalo", "250"},
               {"NFCE_Balanca_Checkout_Continuo", "True"},
               {"NFCE_Balanca_Checkout_Data_bits", "*"},
               {"NFCE_Balanca_Checkout_Stop_bits", "*"},
               {"NFCE_Balanca_Checkout_Handshack", "*"},
               {"PESAGEM_Pasta_Carregar_TXT", "*"},
               {"Balanca_checkout_pesar_automatico", "*"}},
              "Internet"},
             "btsalvarbalanca", loja.tela->pgcconfiggeral);
  EXPECT_EQ(std::stoi(loja.TextoBanco("select count(*) from produtos")), antes + 1);
  // The save writes the new product's code to confignf, and that code is the link used to find the
  // row.
  const std::string codigo = loja.Confignf("codigo_diversos_na_balanca");
  TConsulta c(loja.Dados().dbdados);
  auto& q = c.Abrir({"select ref,descricao,venda,barra from produtos where codigo=:c",
                     {{"c", std::int64_t{std::stoll(codigo)}}}});
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("descricao").AsString(), "PESAGEM DIVERSAS");
  EXPECT_EQ(q.FieldByName("venda").AsFloat(), 1.0);
  EXPECT_EQ(q.FieldByName("ref").AsString(), "M_" + ZerosEsquerda(std::stoll(codigo), 6));
  // Copied out before the query is closed, since the checks that follow no longer have a current
  // row to read.
  const std::string barra = q.FieldByName("barra").AsString();
  q.Close();
  ASSERT_EQ(barra.size(), 13u);
  EXPECT_EQ(barra.substr(0, 2), "50");
  // The thirteenth digit must be the EAN-13 check digit of the first twelve, whose weights
  // alternate 1 and 3. For 500000000001 the sum is 5×1 + 1×3 = 8, so 2 completes it to 10 and the
  // barcode is 5000000000012.
  EXPECT_EQ(barra.substr(12), DigitoEAN13(barra.substr(0, 12)));
  EXPECT_EQ(loja.Text("edtdesc_diversos"), "PESAGEM DIVERSAS");
  // The save left this tab, so it is opened again. The product code is now in confignf, and the
  // second save has to reuse it.
  loja.ShowGeneral("Balança de pesagem e etiqueta");
  loja.Click("btsalvarbalanca");
  EXPECT_EQ(std::stoi(loja.TextoBanco("select count(*) from produtos")), antes + 1)
      << "the second save makes none";
}

TEST(SettingsDeviceTabs, ScaleIntervalThatIsNoNumberStoresNothing) {
  TLojaConfig loja;
  // Makes the product creation due as well, so the unchanged count below shows that this step,
  // too, leaves nothing behind when the save fails.
  loja.Banco("update confignf set codigo_diversos_na_balanca=null");
  loja.ShowGeneral("Balança de pesagem e etiqueta");
  // The snapshots are taken after the tab is shown, so anything that loading might change is not
  // blamed on the save.
  const auto sistema = loja.Row("sistema"), confignf = loja.Row("confignf"),
             path = loja.Row("path");
  const std::string produtos = loja.TextoBanco("select count(*) from produtos");
  // A good value beside the bad one: if the save wrote field by field, the mask would already be
  // in sistema when the interval fails.
  loja.Set("edtmascara", "2CCCCC");
  loja.Set("edtintervalo", "x");
  loja.Click("btsalvarbalanca");
  EXPECT_EQ(loja.Alertas().size(), 1u);
  EXPECT_EQ(loja.Row("sistema"), sistema);
  EXPECT_EQ(loja.Row("confignf"), confignf);
  EXPECT_EQ(loja.Row("path"), path);
  EXPECT_EQ(loja.TextoBanco("select count(*) from produtos"), produtos);
  // A failed save must also close what it began on both connections, the shop's and the local one.
  EXPECT_FALSE(loja.Dados().dbdados.InTransaction());
  EXPECT_FALSE(loja.Dados().dblocal.InTransaction());
}

TEST(SettingsDeviceTabs, CameraQualityAndPayGoQrCode) {
  struct TCaso {
    const char* digitado;
    const char* guardado;
  };
  // Inside 10 to 100 the number is kept. Above the range it is cut to 100, but below it goes to 60
  // and not to the lower limit, so "5" gives 60 while "10" stays 10; an empty field gives 60 as
  // well.
  for (const TCaso& caso :
       {TCaso{"5", "60"}, {"150", "100"}, {"", "60"}, {"10", "10"}, {"100", "100"}}) {
    EXPECT_EQ(std::to_string(TAbaCameraTEF::Qualidade(caso.digitado)), caso.guardado)
        << caso.digitado;
  }
  TLojaConfig loja;
  loja.ShowGeneral("Integrações - Câmera / TEF ");
  // Showing the general tab has to bring this inner page to the front, because the controls set
  // below belong to it.
  EXPECT_EQ(Tfrmconfigdados::AbaAtual(loja.tela->pgcintegracoes), "Câmera/TEF");
  // The compression typed as 5 reaches the column as 60, so the save applies the same rule as
  // Qualidade above. The choice "Imprimir" is stored as 4.
  ConfereAba(loja,
             {"camera",
              {{"edtcompressao", "5"},
               {"cb_qrcode", "Imprimir"},
               {"cb_paygo", "true"},
               {"edtcodempresa", "E1"}},
              {},
              {},
              {{"CAMERA_Compressao", "60"},
               {"paygoqrcode", "4"},
               {"paygotef", "True"},
               {"paygo_codEmpresa", "E1"},
               {"CAMERA_IP_Host", "*"},
               {"TEF_Disc_Dial_Pasta", "*"},
               {"paygo_comprovante_reduzido", "*"},
               {"paygo_codFilial", "*"},
               {"paygo_codTerminal", "*"},
               {"paygo_enderecoServidor", "*"},
               {"paygo_Operador", "*"},
               {"paygo_portaPinPad", "*"}},
              "Diversas"},
             "btsalvaetq", loja.tela->pgcconfiggeral);
  // A stored 0 matches no choice, so the combo is left without a selection instead of showing a
  // wrong one.
  loja.Local("update path set paygoqrcode=0");
  loja.ShowGeneral("Integrações - Câmera / TEF ");
  EXPECT_EQ((*loja.tela)["cb_qrcode"].ItemIndex, -1);
}

TEST(SettingsDeviceTabs, PinPadBaudAndDetection) {
  // Records the order of the probes. The callback holds it by reference, so it is declared before
  // the shop and outlives it.
  std::vector<std::string> provadas;
  TLigacoesConfig ligacoes;
  ligacoes.PortasSeriais = [] {
    return std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"};
  };
  // The three ports cover the three outcomes: the first throws, which must count as "not here" and
  // not end the search; the second answers; the third must never be reached.
  ligacoes.TestarPinPad = [&](const std::string& porta) {
    provadas.push_back(porta);
    if (porta == "/dev/ttyS0") throw std::runtime_error("porta ocupada");
    return porta == "/dev/ttyS1";
  };
  // Here the callbacks go in through the constructor, so they are in place before the screen is
  // used.
  TLojaConfig loja(ligacoes);
  loja.Show(loja.tela->pgcintegracoes, "Pin Pad");
  loja.Set("cmbBaudRate", "9600");
  loja.Set("cmbParity", "Even");
  loja.Click("btnsalvapinpad");
  EXPECT_EQ(loja.Path("PINPAD_Baud"), "9600");
  EXPECT_EQ(loja.Path("PINPAD_Paridade"), "2");
  // A rate outside the list, written directly. Showing the tab again leaves the combo without a
  // selection.
  loja.Local("update path set PINPAD_Baud=1234");
  loja.Show(loja.tela->pgcintegracoes, "Pin Pad");
  EXPECT_EQ((*loja.tela)["cmbBaudRate"].ItemIndex, -1);
  loja.Click("btndetectapinpad");
  EXPECT_EQ(provadas, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS1"}))
      << "the third is not probed";
  ASSERT_EQ(loja.Alertas().size(), 1u);
  EXPECT_EQ(loja.Alertas()[0].Text(0), "PinPad Encontrado na porta /dev/ttyS1");
  EXPECT_EQ(loja.Text("edt_porta_pinpad"), "/dev/ttyS1");
}

TEST(SettingsDeviceTabs, PinPadNotFoundWithoutPorts) {
  TLojaConfig loja;
  loja.Show(loja.tela->pgcintegracoes, "Pin Pad");
  // A port typed by hand must survive a search that finds nothing.
  loja.Set("edt_porta_pinpad", "COM9");
  loja.Click("btndetectapinpad");
  ASSERT_EQ(loja.Alertas().size(), 1u);
  EXPECT_EQ(loja.Alertas()[0].Text(0), "PinPad não encontrado");
  EXPECT_EQ(loja.Text("edt_porta_pinpad"), "COM9");
}

TEST(SettingsDeviceTabs, TransmissionDialogDefaultsAndSave) {
  TLojaConfig loja;
  // The dialog is built from this global pointer, so the test stops here if it is null instead of
  // dereferencing it.
  ASSERT_NE(dmbalc, nullptr);
  Tfrmconfignf dialogo(*dmbalc, loja.tela->Armazem());
  // Activation fills the controls, so it has to come before they are read.
  dialogo.FormActivate();
  for (const auto& [controle, valor] :
       std::vector<std::pair<std::string, std::string>>{{"edtaguardaconsultaret", "0"},
                                                        {"edtintervalotentativas", "1000"},
                                                        {"edttentativas", "5"},
                                                        {"edttimeout", "10000"},
                                                        {"cbSSLCryptLib", "cryCapicom"},
                                                        {"cbSSLHttpLib", "httpIndy"},
                                                        {"cbSSLLib", "libCapicomDelphiSoap"},
                                                        {"cbSSLXmlSignLib", "xsMsXmlCapicom"},
                                                        {"edtqtde", "3"},
                                                        {"cbtls", "LT_all"}})
    EXPECT_EQ(dialogo[controle].Text, valor) << controle;
  EXPECT_FALSE(dialogo["cbajustaaguardaconsultaret"].Checked);
  // An emptied time-out is stored as 0 and does not fall back to the 10000 shown as default. The
  // library is stored by its code, where "libOpenSSL" is 1 and the default "libCapicomDelphiSoap"
  // is 3.
  dialogo.DefinirValor(dialogo["edttimeout"], "");
  dialogo.DefinirValor(dialogo["cbSSLLib"], "libOpenSSL");
  dialogo.DefinirValor(dialogo["cbtls"], "LT_TLSv1_2");
  dialogo.Click(dialogo["btsalvar"]);
  EXPECT_TRUE(dialogo.Fechado());
  // The running module already holds the new values, while the TLS protocol goes to path:
  // "LT_TLSv1_2" is stored there as 5.
  EXPECT_EQ(dmbalc->ConfNF().TimeOut, 0);
  EXPECT_EQ(dmbalc->ConfNF().SSLLib, 1);
  EXPECT_EQ(loja.Path("NFCE_NFE_TLS_Protocolo"), "5");
  // The file reads back the same.
  Tdmbalc outro(OpcoesDoTdm(loja.Dados()));
  // A second module built from the same options loads its settings afresh, so this proves that the
  // values were saved and do not just sit in the first module's memory.
  outro.DataModuleCreate();
  EXPECT_EQ(outro.ConfNF().TimeOut, 0);
  EXPECT_EQ(outro.ConfNF().SSLLib, 1);
  // "Definir Default" answered ESC changes nothing; confirmed, the defaults.
  Tfrmconfignf segundo(*dmbalc, loja.tela->Armazem());
  // The first dialog closed itself on saving, so the defaults are tried on a new one.
  segundo.FormActivate();
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Escape());
  segundo.Click(segundo["btdefault"]);
  EXPECT_EQ(dmbalc->ConfNF().SSLLib, 1);
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  segundo.Click(segundo["btdefault"]);
  // Confirming applies the defaults to the module at once, without a click on the save button, and
  // refreshes the control too.
  EXPECT_EQ(dmbalc->ConfNF().SSLLib, 3);
  EXPECT_EQ(segundo["cbSSLLib"].Text, "libCapicomDelphiSoap");
  // A number that does not convert touches neither the file nor path.
  segundo.DefinirValor(segundo["edttentativas"], "x");
  segundo.Click(segundo["btsalvar"]);
  // The dialog stays open so the value can be corrected, and the module keeps the 5 attempts set
  // by the defaults.
  EXPECT_FALSE(segundo.Fechado());
  EXPECT_EQ(dmbalc->ConfNF().Tentativas, 5);
}

// Searches the applied credentials by name and returns the first match. A missing name gives
// "(none)" and not an empty string, so a credential that was never passed differs from one passed
// empty.
std::string Credencial(const TConfiguracaoPIX& c, const std::string& nome) {
  for (const auto& [n, v] : c.Credenciais)
    if (n == nome) return v;
  return "(none)";
}

TEST(SettingsDeviceTabs, PixTabsStoreTheirColumnsAndApplyTheProvider) {
  TLojaConfig loja;
  loja.Show(loja.tela->pgcintegracoes, "PIX");
  EXPECT_EQ(Tfrmconfigdados::AbaAtual(loja.tela->pgconfigspix), "Geral");
  EXPECT_EQ(loja.Text("seTimeout"), "3600");
  EXPECT_EQ(loja.Text("edtRecebedorUF"), "RS");
  // "Nenhum" stores -1 and leaves the client as it was.
  const auto antes = dmbalc->PIX();
  // No provider is stored as -1, and the automation module must neither gain nor lose its PIX
  // client through it.
  loja.Set("cbxPSPAtual", "Nenhum");
  loja.Set("seTimeout", "0");
  loja.Click("btnsalvaconfigspix");
  EXPECT_EQ(loja.Path("pix_psp_atual"), "-1");
  EXPECT_EQ(loja.Path("pix_TimeOut"), "0");
  EXPECT_EQ(dmbalc->PIX().has_value(), antes.has_value());
  // Saving moves the outer tabs on, which is why the PIX tab is shown again before each further
  // step.
  EXPECT_EQ(Tfrmconfigdados::AbaAtual(loja.tela->pgcconfiggeral), "Diversas");
  // Banrisul current: its key, secret and PFX password reach the client.
  loja.Show(loja.tela->pgcintegracoes, "PIX");
  EXPECT_EQ(loja.Text("seTimeout"), "3600") << "a time-out of 0 shows 3600";
  // The current provider is chosen on the "Geral" page and its credentials are typed on the
  // provider's own page, so it takes two saves to set one up.
  loja.Set("cbxPSPAtual", "Banrisul");
  loja.Click("btnsalvaconfigspix");
  // Starts from another key kind, so the 1 expected after the save can come only from the key
  // typed below.
  loja.Local("update path set Pix_TipoChave=2");
  loja.Show(loja.tela->pgcintegracoes, "PIX");
  loja.Show(loja.tela->pgconfigspix, "Banrisul");
  loja.Set("edtPix_PSPBanri_Chave", "loja@example.com");
  // The kind follows the typed key at once, before the save; the save then stores it as 1.
  EXPECT_EQ(loja.Text("cbBanrisulTipoChave"), "tchEmail");
  loja.Set("edtPix_PSPBanri_ClientID", "ID1");
  loja.Set("edtPix_PSPBanri_ClientSecret", "S3GREDO");
  loja.Set("edtPix_PSPBanri_ArqPFX", "/cert/banri.pfx");
  loja.Set("edtPix_PSPBanri_SenhaPFX", "pfx-senha");
  loja.Click("btnsalvaconfigspix");
  EXPECT_EQ(loja.Path("Pix_TipoChave"), "1");
  // The password and the client secret are sealed in path, while the client below must receive the
  // plain text. Reading the column directly shows the sealed form.
  EXPECT_TRUE(TSegredosLoja::Selado(loja.Path("Pix_PSPBanri_SenhaPFX")));
  EXPECT_TRUE(TSegredosLoja::Selado(loja.Path("Pix_PSPBanri_ClientSecret")));
  ASSERT_TRUE(dmbalc->PIX().has_value());
  const TConfiguracaoPIX pix = *dmbalc->PIX();
  EXPECT_EQ(pix.Conector, "BalcPSPBanrisul1");
  EXPECT_EQ(Credencial(pix, "PIX key"), "loja@example.com");
  EXPECT_EQ(Credencial(pix, "client secret"), "S3GREDO");
  EXPECT_EQ(Credencial(pix, "PFX password"), "pfx-senha");
  EXPECT_EQ(Credencial(pix, "PFX file"), "/cert/banri.pfx");
  // The next start of the automation module opens them too.
  Tdmbalc outro(OpcoesDoTdm(loja.Dados()));
  // This module starts from the stored columns alone, so it shows that the sealed values can be
  // opened again without the screen that sealed them.
  outro.DataModuleCreate();
  ASSERT_TRUE(outro.PIX().has_value());
  EXPECT_EQ(Credencial(*outro.PIX(), "PFX password"), "pfx-senha");
  EXPECT_EQ(Credencial(*outro.PIX(), "client secret"), "S3GREDO");
  // Matera: the fee stored as a number and applied with four places; the
  // key kind is left as it was.
  loja.Show(loja.tela->pgconfigspix, "Geral");
  // Matera is made current first, so that saving its page afterwards also updates the running
  // client.
  loja.Set("cbxPSPAtual", "Matera");
  loja.Click("btnsalvaconfigspix");
  loja.Show(loja.tela->pgcintegracoes, "PIX");
  loja.Show(loja.tela->pgconfigspix, "Matera");
  loja.Set("edtPix_PSPMatera_MediatorFee", "0,25");
  loja.Click("btnsalvaconfigspix");
  // The fee takes three forms: "0,25" as typed, 0.25 as stored and "0.2500" as handed to the
  // client.
  EXPECT_EQ(loja.Path("Pix_PSPMatera_MediatorFee"), "0.25");
  // Still the value left by the Banrisul save, since the Matera page does not write the key kind.
  EXPECT_EQ(loja.Path("Pix_TipoChave"), "1");
  EXPECT_EQ(Credencial(*dmbalc->PIX(), "mediator fee"), "0.2500");
}

TEST(SettingsDeviceTabs, PixKeyKinds) {
  struct TCaso {
    const char* chave;
    int tipo;
  };
  // The kind is deduced from the text alone: an e-mail address is 1, eleven digits 2, fourteen
  // digits 3, a number with a leading plus 4 and a UUID 5. An empty or unrecognised key is 0. The
  // samples for 2 and 3 carry valid CPF and CNPJ check digits; keep that when changing them.
  for (const TCaso& caso : {TCaso{"", 0},
                            {"loja@example.com", 1},
                            {"52998224725", 2},
                            {"11444777000161", 3},
                            {"+5551999998888", 4},
                            {"123e4567-e89b-12d3-a456-426614174000", 5},
                            {"12345", 0}})
    EXPECT_EQ(TAbaPIX::TipoDeChave(caso.chave), caso.tipo) << caso.chave;
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Runs the same steps over five providers and tells the pages that store the key kind from those
// that must leave it alone. The typed value is an e-mail address, kind 1, and the column starts at
// 4, so the result shows which of the two happened.
TEST(SettingsDeviceTabs, ProvidersWithoutKeyKindKeepIt) {
  TLojaConfig loja;
  struct TCaso {
    const char* aba;
    const char* campo;
    bool guarda;  // the tab writes Pix_TipoChave
  };
  for (const TCaso& caso : {TCaso{"Shipay", "edtPix_PSPShipay_ClienteID", false},
                            {"PIX PDV", "edtPix_PSPPixPdv_cnpj", false},
                            {"Gate2All", "edtPix_PSPGate_Api", false},
                            {"Banco Do Brasil", "edtPix_PSPBB_Chave", true},
                            {"Cielo", "edtPix_PSPCielo_chave", true}}) {
    // Reset on each pass, because a page that writes the kind would otherwise leave its 1 for the
    // next case.
    loja.Local("update path set Pix_TipoChave=4");
    loja.Show(loja.tela->pgcintegracoes, "PIX");
    loja.Show(loja.tela->pgconfigspix, caso.aba);
    loja.Set(caso.campo, "loja@example.com");
    loja.Click("btnsalvaconfigspix");
    EXPECT_EQ(loja.Path("Pix_TipoChave"), caso.guarda ? "1" : "4") << caso.aba;
    // The column name is the control name without its "edt": "edtPix_PSPBB_Chave" gives
    // "Pix_PSPBB_Chave". Reading through the store returns the opened text, so the comparison also
    // holds for a column that is kept sealed.
    EXPECT_EQ(
        loja.tela->Armazem().LerColuna(TTabelaConfig::Path, std::string(caso.campo).substr(3)),
        "loja@example.com")
        << caso.aba;
  }
}

}  // namespace
}  // namespace app
