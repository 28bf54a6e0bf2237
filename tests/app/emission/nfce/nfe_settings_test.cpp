// The NF-e component set up from the same settings: model 55, its own
// folders, no CSC, the A4 DANFE renderer's margins, logo and layout, and
// the print options applied before the DANFE is printed.
#include "app/emission/nfce/nfe_settings.h"
#include "app/core/services/shop_secrets.h"
#include "fiscal/print/danfe/danfe_rl.h"
#include "tests/app/emission/nfce/nfce_shop.h"

namespace app::testing_support {
namespace {

class NfeSettings : public NfceShopTest {
 protected:
  fiscal::TBalcNFe nfe;
  fiscal::TBalcNFeDANFeRL danfe;
};

TEST_F(NfeSettings, ModelFoldersAndRenderer) {
  danfe.SetBalcNFe(&nfe);
  std::filesystem::copy_file(std::string(BALCORA_FIXTURES_DIR) + "/print/logo.bmp",
                             Pasta() / "logo.bmp",
                             std::filesystem::copy_options::overwrite_existing);
  Local(
      {"update path set NFE_Margem_Esquerda=0, NFE_Margem_Direita=8, NFe_DANFE_Modelo=1, "
       "NFe_Pasta_Logo=:logo, "
       "NFe_Pasta_Marca_Agua='/nao/existe.bmp'",
       {{"logo", (Pasta() / "logo.bmp").string()}}});
  Shared({"update sistema set email='loja@example.com'", {}});
  Configurar_NFe(*Data, *Automacao, nfe);
  auto& conf = nfe.Configuracoes();
  EXPECT_EQ(conf.Geral().ModeloDF(), fiscal::TdocModeloDF::moNFe);
  EXPECT_TRUE(conf.Geral().CamposFatObrigatorios);
  EXPECT_EQ(conf.Geral().CSC(), "");
  EXPECT_EQ(conf.Arquivos().PathSalvar(), (Pasta() / "xml" / "nfe").string() + "/");
  EXPECT_EQ(conf.WebServices().Ambiente, fiscal::TBalcTipoAmbiente::taHomologacao);
  EXPECT_EQ(nfe.SSL().CertCNPJ(), "06157250000116");
  EXPECT_DOUBLE_EQ(danfe.MargemEsquerda, 3.5);
  EXPECT_DOUBLE_EQ(danfe.MargemDireita, 8);
  EXPECT_EQ(danfe.TipoDANFE(), fiscal::TBalcTipoImpressao::tiPaisagem);
  EXPECT_EQ(danfe.Email, "loja@example.com");
  EXPECT_EQ(danfe.Logo, (Pasta() / "logo.bmp").string());
  EXPECT_EQ(danfe.MarcadAgua, "");
  EXPECT_FALSE(danfe.ExibeEAN());
  // Its secret is sealed as the NFC-e's is.
  EXPECT_TRUE(TSegredosLoja::Selado(Texto("select senha from confignf")));
  danfe.SetBalcNFe(nullptr);
}

TEST_F(NfeSettings, PrintOptionsComeBeforeThePrint) {
  Configurar_NFe(*Data, *Automacao, nfe);
  nfe.NotasFiscais().LoadFromFile(std::string(BALCORA_FIXTURES_DIR) +
                                  "/nfe/golden/nfe55.unsigned.xml");
  // Without a renderer the print is refused.
  EXPECT_THROW(Configurar_DANFE(*Data, nfe), std::exception);
  danfe.SetBalcNFe(&nfe);
  Local(
      {"update path set NFe_DANFE_Mostrar_preview=false, NFe_Impressora_Padrao_Nome='HP', "
       "NFe_DANFE_Modelo=2",
       {}});
  Shared({"update sistema set ibpt_chave='CHAVE1'", {}});
  // No report engine in this test: the print fails after the options.
  EXPECT_THROW(Configurar_DANFE(*Data, nfe), std::exception);
  EXPECT_FALSE(danfe.MostraPreview);
  EXPECT_EQ(danfe.Impressora, "HP");
  EXPECT_EQ(danfe.ChaveTributos, "CHAVE1");
  EXPECT_EQ(danfe.TipoDANFE(), fiscal::TBalcTipoImpressao::tiSimplificado);
  EXPECT_EQ(nfe.NotasFiscais()[0].NFe().Ide.tpImp, fiscal::TBalcTipoImpressao::tiSimplificado);
  danfe.SetBalcNFe(nullptr);
}

}  // namespace
}  // namespace app::testing_support
