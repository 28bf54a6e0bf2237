// The company look-ups and the municipality picker: the captcha dialog on
// the stand-in register (answered, refused, cancelled), the state registry
// dialog against the mock tax authority (a first record fills nine fields,
// an error writes the error file) and the picker's filters and ESC.
#include "app/finance/customers/company_lookups.h"

#include <gtest/gtest.h>

#include "app/core/lookups/tax_numbers.h"
#include "app/finance/customers/city_picker.h"
#include "app/finance/customers/customer_record.h"
#include "fiscal/services/balc_nfe.h"
#include "platform/balc_consulta_cnpj.h"
#include "tests/app/finance/customers/customer_shop.h"
#include "tests/fiscal/services/test_certificates.h"
#include "tests/support/mock_authority/mock_authority.h"
#include "tests/support/working_folder.h"

namespace app {
namespace {

platform::TRespostaConsultaCNPJ Empresa() {
  platform::TRespostaConsultaCNPJ r;
  r.RazaoSocial = "MERCADO BOA VISTA LTDA";
  r.Fantasia = "BOA VISTA";
  r.Endereco = "RUA DOS ANDRADAS";
  r.Numero = "1234";
  r.Bairro = "CENTRO";
  r.Cidade = "PORTO ALEGRE";
  r.UF = "RS";
  r.CEP = "90020-008";
  r.Telefone = "51 3333-0000";
  r.EndEletronico = "contato@boavista.com";
  r.CNAE2 = {"47.12-1-00", "47.21-1-02"};
  return r;
}

TEST(CompanyLookups, CaptchaDialogAnsweredByTheStandIn) {
  TLojaClientes t;
  platform::TConsultaCNPJRoteiro registro;
  // The register answers for this number only when the captcha AB12 comes with it.
  registro.Definir("11222333000181", {"AB12", Empresa()});
  LigacoesClientes().ConsultaCNPJ = &registro;
  // The handler runs later, when the click on btbuscacnpjrfb opens the dialog. Its checks
  // therefore happen in the middle of that click.
  t.telas.Quando(kFormConsultaCNPJCaptcha, [&](TFormulario& f) {
    auto& d = dynamic_cast<Tfrmconsultacnpjcaptcha&>(f);
    EXPECT_EQ(d.ImagemPNG, platform::CaptchaFixoPNG());
    // The editor holds bare digits, and the dialog shows them with the CNPJ mask.
    EXPECT_EQ(d["edtcnpj"].Text, "11.222.333/0001-81");
    // No captcha typed: nothing is asked.
    d.ButBuscarClick();
    EXPECT_TRUE(registro.Pedidos().empty());
    // A wrong captcha is the component's error.
    d["edtcaptcha"].Text = "ZZ";
    d.ButBuscarClick();
    EXPECT_EQ(t.UltimoAlerta(), "Captcha inválido.");
    // Confirming without a result just raises an alert. The dialog stays open, and the steps after
    // this go on in it.
    d.btokClick();
    EXPECT_EQ(t.UltimoAlerta(), "Não foi realizada nenhuma consulta !");
    d["edtcaptcha"].Text = "AB12";
    // Return acts on the field in focus, so the focus has to be on the captcha for the key to
    // start the search.
    d.SetFocus("edtcaptcha");
    d.KeyDown(vk::Return);
    EXPECT_EQ(d["EditRazaoSocial"].Text, "MERCADO BOA VISTA LTDA");
    EXPECT_EQ(d["ListCNAE2"].Rows.size(), 2u);
    d.btokClick();
  });
  Tfrmcadcli e(t.Dados());
  e.FormActivate();
  e["edtcnpj"].Text = "11222333000181";
  e["edtie"].Text = "123";
  e.Click(e["btbuscacnpjrfb"]);
  // Requests are logged as number and captcha, in order and with the mask removed. The attempt
  // with no captcha left no entry.
  EXPECT_EQ(registro.Pedidos(),
            (std::vector<std::string>{"11222333000181|ZZ", "11222333000181|AB12"}));
  EXPECT_EQ(e["edtnome"].Text, "MERCADO BOA VISTA LTDA");
  EXPECT_EQ(e["edtcidade"].Text, "PORTO ALEGRE");
  EXPECT_EQ(e["edtfone"].Text, "51 3333-0000");
  EXPECT_EQ(e["edtemail"].Text, "contato@boavista.com");
  EXPECT_EQ(e["edtcnpj"].Text, "11.222.333/0001-81");
  EXPECT_EQ(e["edtie"].Text, "123");  // the registration is left
  // Cancelled: no result reaches the editor.
  t.telas.Quando(kFormConsultaCNPJCaptcha, [&](TFormulario& f) {
    f["edtcaptcha"].Text = "AB12";
    f.Click(f["ButBuscar"]);
    f.Click(f["btcancela"]);
  });
  // A name unlike the register's makes a copied result visible: the search in the handler
  // succeeds, but btcancela drops what it found.
  e["edtnome"].Text = "OUTRO";
  e.Click(e["btbuscacnpjrfb"]);
  EXPECT_EQ(e["edtnome"].Text, "OUTRO");
  // Unlinked here because registro is a local of this test and the link would outlive it.
  LigacoesClientes().ConsultaCNPJ = nullptr;
}

// Depends on no register being linked, the state the test above restores at its end.
TEST(CompanyLookups, ProgramsRegisterIsNotAvailable) {
  TLojaClientes t;
  TCadastro_cliente c;
  t.telas.Quando(kFormConsultaCNPJCaptcha, [](TFormulario& f) { f.Click(f["btok"]); });
  ConsultaCNPJReceita("11222333000181", c);
  EXPECT_FALSE(c.consultou);
  // The first alert is checked, since btok without a result raises one of its own.
  EXPECT_EQ(t.Alertas().front(), "A consulta de CNPJ na Receita Federal não está disponível.");
}

class RegistryDialog : public ::testing::Test {
 protected:
  // Points the NF-e component at the mock authority, with its certificate authority file and a
  // services table written for RS alone. A state such as AM therefore has no registry to ask.
  RegistryDialog() : mock(pasta.Path().string()) {
    auto& c = nfe.Configuracoes();
    c.Geral().SetSSLLib(fiscal::TSSLLib::libOpenSSL);
    c.Geral().SetModeloDF(fiscal::TdocModeloDF::moNFe);
    c.WebServices().SetUF("RS");
    c.WebServices().Ambiente = fiscal::TBalcTipoAmbiente::taHomologacao;
    c.WebServices().SetArquivoCA(mock.CaFile());
    c.WebServices().SetTimeOut(1500);
    c.Arquivos().SetIniServicos(
        mock.WriteServicesTable((pasta.Path() / "servicos.ini").string(), "RS"));
    c.Arquivos().SetPathSchemas(std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_010_V1.30");
    c.Arquivos().SetPathSalvar((pasta.Path() / "salvos").string());
    c.Certificados().SetArquivoPFX(balcora_test::kPfxTeste);
    c.Certificados().SetSenha(balcora_test::kSenhaTeste);
    // The dialogs receive a pointer to the fixture's own component, so the link is valid only
    // while the fixture lives.
    LigacoesClientes().Configurar_NFe = [this] { return &nfe; };
  }
  // The body of a destructor runs before the members are destroyed, so the link is gone before nfe
  // is.
  ~RegistryDialog() override { LigacoesClientes().Configurar_NFe = nullptr; }

  TLojaClientes loja;
  test_support::WorkingFolder aqui;
  // Must stay declared before mock, which is built from this folder's path; members are
  // initialised in the order of declaration.
  test_support::TempFolder pasta;
  balcora_test::TMockAuthority mock;
  fiscal::TBalcNFe nfe;
};

TEST_F(RegistryDialog, FirstRecordFillsNineFieldsAndCancelReturnsNothing) {
  mock.Answer(balcora_test::TMockService::Registry, {"cadastro-112"});
  Tfrmbuscacnpjsefaz d;
  d["edtcnpj"].Text = "06929383000163";
  d["edtuf"].Text = "RS";
  d.FormActivate();
  d.SetFocus("edtuf");
  // Return on the state field starts the query, with no click on the search button.
  d.KeyDown(vk::Return);
  EXPECT_EQ(d["edtnome"].Text, "MERCADO BOA VISTA LTDA");
  EXPECT_EQ(d["edtie"].Text, "0960123456");
  EXPECT_EQ(d["edtfantasia"].Text, "BOA VISTA");
  EXPECT_EQ(d["edtendereco"].Text, "RUA DOS ANDRADAS");
  EXPECT_EQ(d["edtnumero"].Text, "1234");
  EXPECT_EQ(d["edtcomplemento"].Text, "LOJA 2");
  EXPECT_EQ(d["edtbairro"].Text, "CENTRO HISTORICO");
  EXPECT_EQ(d["edtcidade"].Text, "PORTO ALEGRE");
  EXPECT_EQ(d["edtcep"].Text, "90020008");
  // Cancelling clears what the query filled in but keeps the CNPJ that was typed.
  d.btcancelaClick();
  EXPECT_EQ(d["edtnome"].Text, "");
  EXPECT_EQ(d["edtcnpj"].Text, "06929383000163");

  // Through the record editor: the registration formatted for the state.
  loja.telas.Quando(kFormBuscaCNPJSefaz, [](TFormulario& f) {
    // The search must come before btok, which without a result raises an alert and leaves the
    // dialog open.
    f.Click(f["btbuscacnpj"]);
    f.Click(f["btok"]);
  });
  Tfrmcadcli e(loja.Dados());
  e.FormActivate();
  e["edtcnpj"].Text = "06929383000163";
  e["edtuf"].Text = "RS";
  e.Click(e["btbuscacnpj"]);
  EXPECT_EQ(e["edtnome"].Text, "MERCADO BOA VISTA LTDA");
  // The registry returns bare digits; the editor holds them in the format of the state, RS.
  EXPECT_EQ(e["edtie"].Text, FormataIE("0960123456", "RS"));
  EXPECT_EQ(e["edtuf"].Text, "RS");
}

TEST_F(RegistryDialog, MissingDataInvalidNumberAndAnErrorOfTheQuery) {
  Tfrmbuscacnpjsefaz d;
  d["edtcnpj"].Text = "06929383000163";
  // The number is valid but the state is still empty, so the query is refused before anything is
  // sent.
  d.btbuscacnpjClick();
  EXPECT_EQ(loja.UltimoAlerta(), "Falta dados para efetuar a consulta !");
  d["edtuf"].Text = "RS";
  // The last digit changed from 3 to 0 no longer matches the check digits. The focus goes back to
  // the number for correction.
  d["edtcnpj"].Text = "06929383000160";
  d.btbuscacnpjClick();
  EXPECT_EQ(loja.UltimoAlerta(), "O CNPJ digitado é inválido !");
  EXPECT_EQ(d.Focado()->Nome, "edtcnpj");
  // A state the services table has no registry for.
  d["edtcnpj"].Text = "06929383000163";
  d["edtuf"].Text = "AM";
  // A value left from before shows that a failed query empties the field instead of keeping old
  // data.
  d["edtnome"].Text = "ANTES";
  d.btbuscacnpjClick();
  EXPECT_EQ(loja.UltimoAlerta(), "Consulta não realizada !");
  EXPECT_EQ(d["edtnome"].Text, "");
  std::ifstream erro(kArquivoErroCNPJ);
  std::string linha;
  std::getline(erro, linha);
  EXPECT_FALSE(linha.empty());
  // The failed query left no result, so confirming is refused and the dialog does not close.
  d.btokClick();
  EXPECT_EQ(loja.UltimoAlerta(), "Não foi realizada nenhuma consulta !");
  EXPECT_FALSE(d.Fechado());
}

// Replaces the town table with six rows: two named exactly SAO JOSE, two that merely begin with
// it, and two unrelated. This separates an exact match from a search by beginning.
struct TCidades : TLojaClientes {
  TCidades() {
    Banco("delete from cidades");
    for (const char* linha : {"'4216602','SC','SAO JOSE'", "'3549904','SP','SAO JOSE DOS CAMPOS'",
                              "'4125506','PR','SAO JOSE DOS PINHAIS'", "'4106902','PR','CURITIBA'",
                              "'3304557','RJ','RIO DE JANEIRO'", "'1100015','RO','SAO JOSE'"})
      Banco(std::string("insert into cidades(id,uf,cidade) values(") + linha + ")");
  }
  std::vector<std::string> Nomes(TPickerCidades& p) {
    std::vector<std::string> n;
    // In the picker's rows the name is column 1 and the state column 2, the reverse of their order
    // in the insert.
    for (const auto& l : p.Linhas()) n.push_back(l[1] + "/" + l[2]);
    return n;
  }
};

TEST(CityPicker, OpenersFilterSearchAndEsc) {
  TCidades t;
  TPickerCidades p(t.Dados(), "cidade='SAO JOSE'");
  p.Ativar();
  // The opener's filter is an exact match, so the two longer names stay out. SC comes before RO,
  // an order the editor test relies on when it picks a row by index.
  EXPECT_EQ(t.Nomes(p), (std::vector<std::string>{"SAO JOSE/SC", "SAO JOSE/RO"}));
  // A letter and its deletion remove the opener's filter.
  p.Digita('s');
  // A typed letter is turned into a capital, as the names are stored.
  EXPECT_EQ(p.Busca(), "S");
  p.Apaga();
  EXPECT_EQ(t.Nomes(p).size(), 6u);
  // The first name that begins with the text, else the full-text filter.
  p.DefineBusca("CUR");
  // A name begins with CUR, so the selection moves to it.
  EXPECT_EQ(p.Escolhida().cidade, "CURITIBA");
  p.DefineBusca("PINHAIS");
  // No name begins with PINHAIS, so the list is narrowed to the names that contain it.
  EXPECT_EQ(t.Nomes(p), (std::vector<std::string>{"SAO JOSE DOS PINHAIS/PR"}));
  p.Cancelar();
  // Cancelling clears the choice, so a caller gets an empty town and not the row last selected.
  EXPECT_EQ(p.Escolhida().cidade, "");
}

TEST(CityPicker, RecordEditorResolvesTheMunicipality) {
  TCidades t;
  Tfrmcadcli e(t.Dados());
  e.FormActivate();
  e.SetFocus("edtcidade");
  e["edtcidade"].Text = "CURITIBA";
  e.KeyDown(vk::Return);
  EXPECT_EQ(e["edtuf"].Text, "PR");
  // One match fills in the state without opening the picker, and the focus moves on to the next
  // field.
  EXPECT_EQ(e.Focado()->Nome, "edtreferencia");
  // Unknown: nothing changes.
  e.SetFocus("edtcidade");
  e["edtcidade"].Text = "ATLANTIDA";
  e["edtuf"].Text = "XX";
  e.KeyDown(vk::Return);
  EXPECT_EQ(e["edtuf"].Text, "XX");
  // A name two states share: the picker on that name.
  t.dialogs.On(kFormBuscaCidades, [](const TDialogRequest& r) {
    auto& p = ModelOf<TPickerCidades>(r);
    EXPECT_EQ(p.Linhas().size(), 2u);
    // The index counts from zero: row 1 is the second SAO JOSE, the one in RO.
    return TDialogAnswer::Picked(1);
  });
  e["edtcidade"].Text = "SAO JOSE";
  e.KeyDown(vk::Return);
  EXPECT_EQ(e["edtuf"].Text, "RO");
  // ESC from the picker changes nothing.
  t.dialogs.On(kFormBuscaCidades, [](const TDialogRequest&) { return TDialogAnswer::Escape(); });
  // A text that is no state shows whether ESC leaves the field untouched. The picker is opened by
  // its button this time, not by Return.
  e["edtuf"].Text = "??";
  e.Click(e["btbuscacidade"]);
  EXPECT_EQ(e["edtuf"].Text, "??");
}

}  // namespace
}  // namespace app
