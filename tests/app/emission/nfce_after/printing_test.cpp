// The DANFCe printing as a table over the workstation's renderer and its
// cut-and-drawer switch, read back from the spooled jobs: the ESC/POS
// receipt by an independent reader, the cut and the drawer as raw jobs of
// their own, in that order.
#include "app/emission/nfce_after/danfce_printing.h"
#include "platform/spool/spool_sink.h"
#include "tests/app/emission/nfce/nfce_shop.h"
#include "tests/support/escpos_reader.h"

namespace app::testing_support {
namespace {

class TSpoolMemoria : public platform::TSpoolSink {
 public:
  bool ImpressoraExiste(const std::string& impressora) override { return !impressora.empty(); }
  void Enviar(const platform::TTrabalhoSpool& trabalho) override { Trabalhos.push_back(trabalho); }
  std::vector<std::string> Impressoras() override { return {"CAIXA"}; }
  std::vector<platform::TTrabalhoSpool> Trabalhos;
};

class DanfceImpressao : public NfceShopTest {
 protected:
  DanfceImpressao() : escopo(spool) {}
  void SetUp() override {
    NfceShopTest::SetUp();
    VendaSimples(1);
    ASSERT_EQ(emissor->Emitir_NFCe(1, 0), 0);
    Local(
        {"update path set nfce_porta_40='CAIXA',NFCE_modelo_impressora_ESC_POS='4',"
         "NFCE_Perguntar_Para_Imprimir=false",
         {}});
  }
  void Path(int modelo, bool gaveta) {
    Local({"update path set NFCE_danfce_modelo=:m,NFCE_Acionar_Gaveta_Guilhotina=:g",
           {{"m", std::int64_t{modelo}}, {"g", gaveta}}});
  }
  // Each job: "danfce" for the receipt, "cut", "drawer" or "other".
  std::vector<std::string> Trabalhos() const {
    std::vector<std::string> t;
    for (const auto& j : spool.Trabalhos) {
      bool corte = false, gaveta = false, texto = false;
      for (const auto& c : test_support::ReadEscPos(j.Dados)) {
        corte |= c.kind == test_support::EscPosKind::Cut;
        gaveta |= c.kind == test_support::EscPosKind::Drawer;
        texto |= c.kind == test_support::EscPosKind::Text;
      }
      t.push_back(texto ? "danfce" : corte ? "cut" : gaveta ? "drawer" : "other");
    }
    return t;
  }

  TSpoolMemoria spool;
  platform::TSpoolSinkScope escopo;
};

TEST_F(DanfceImpressao, EscPosReceiptThenCutThenDrawer) {
  Path(2, true);
  TImpressaoDANFCe(*Data, *emissor).Imprimir_DANFCe();
  ASSERT_EQ(Trabalhos(), (std::vector<std::string>{"danfce", "cut", "drawer"}));
  const std::string arquivo = TEmissorNFCeArquivo(Pasta() / "danfce.txt");
  EXPECT_EQ(arquivo, spool.Trabalhos[0].Dados);
  EXPECT_EQ(spool.Trabalhos[0].Impressora, "CAIXA");
  // The QR code carries the note's consultation text.
  const std::string qr = emissor->Nota().infNFeSupl.qrCode;
  ASSERT_FALSE(qr.empty());
  EXPECT_NE(arquivo.find(qr), std::string::npos);
  // The issuer's name and the access key as printed lines.
  std::string texto;
  for (const auto& l : test_support::EscPosLines(arquivo)) texto += l.text + "\n";
  EXPECT_NE(texto.find("LOJA TESTE"), std::string::npos) << texto;
  const std::string chave = emissor->nfce().NotasFiscais()[0].NumID();
  EXPECT_NE(texto.find(chave.substr(0, 4)), std::string::npos) << texto;
}

TEST_F(DanfceImpressao, RendererTableAndTheDrawerAfterARefusal) {
  // No renderer: nothing printed, still the cut and the drawer.
  Path(3, true);
  TImpressaoDANFCe(*Data, *emissor).Imprimir_DANFCe();
  EXPECT_EQ(Trabalhos(), (std::vector<std::string>{"cut", "drawer"}));
  spool.Trabalhos.clear();
  Path(2, false);
  TImpressaoDANFCe(*Data, *emissor).Imprimir_DANFCe();
  EXPECT_EQ(Trabalhos(), std::vector<std::string>{"danfce"});
  // "Imprimir a NFCe ?!" refused: no print, no cut, the drawer all the same.
  spool.Trabalhos.clear();
  Path(2, true);
  Local({"update path set NFCE_Perguntar_Para_Imprimir=true", {}});
  dialogs.Answer(kFormAlerta, TDialogAnswer{});
  TImpressaoDANFCe(*Data, *emissor).Imprimir_DANFCe();
  EXPECT_EQ(Trabalhos(), std::vector<std::string>{"drawer"});
}

TEST_F(DanfceImpressao, RollWidthAndRendererChoice) {
  EXPECT_EQ(TImpressaoDANFCe::LarguraBobina(""), 280);
  EXPECT_EQ(TImpressaoDANFCe::LarguraBobina("302"), 302);
  EXPECT_EQ(TImpressaoDANFCe::LarguraBobina("larga"), 0);
  EXPECT_EQ(TImpressaoDANFCe::Modelo(""), 0);
  EXPECT_EQ(TImpressaoDANFCe::Modelo("x"), 0);
  EXPECT_EQ(TImpressaoDANFCe::Modelo("1"), 1);
  EXPECT_EQ(TImpressaoDANFCe::Modelo("2"), 2);
  EXPECT_EQ(TImpressaoDANFCe::Modelo("3"), -1);
}

}  // namespace
}  // namespace app::testing_support
