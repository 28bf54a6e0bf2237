// The label DANFE (TfrlDANFeRLEtiqueta): 110 x 160 mm with the issuer, the
// emission data, the key with its barcode and protocol, the recipient and
// the additional information, to be stuck on a package.
#include "fiscal/model/codes/access_key.h"
#include "fiscal/print/base/band_builders.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/danfe/danfe_forms.h"
#include "fiscal/print/danfe/danfe_simple_texts.h"

namespace fiscal {

using TA = TRLAlinhamento;
using rl::Fonte;

namespace {

class TDANFeEtiqueta : public TfrlDANFeRL {
 public:
  using TfrlDANFeRL::TfrlDANFeRL;

  TRLRelatorio Montar() override {
    TRLMotor& m = fpDANFe.MotorAtual();
    TRLRelatorio r;
    r.Pagina.LarguraMM = 110;
    r.Pagina.AlturaMM = 160;
    TDFeReportFortes::AjustarMargem(r, fpDANFe);
    r.Titulo = "NF-e: " + NumeroDANFE(fpNFe, fpDANFe.FormatarNumeroDocumento);
    const double w = r.Pagina.LarguraUtil();
    const TRLFonte normal = Fonte("Times New Roman", 8);
    const TRLFonte negrito = Fonte("Times New Roman", 8, true);
    TRLFonte branca = Fonte("Times New Roman", 9, true);
    branca.Cor = 0xFFFFFF;
    auto faixa = [&](TRLBanda& b, const std::string& nome, const std::string& texto, double x, double y, double largura) {
      b.Adicionar(rl::Caixa(x, y, largura, 13, 0, 0x000000, false));
      b.Adicionar(rl::Rotulo(nome, texto, x, y + 1, largura, 12, branca, TA::Centro));
    };

    // Issuer.
    {
      TRLBanda b = rl::Banda("RLb02_Emitente", TRLTipoBanda::Titulo, 0);
      std::string logo;
      TRLItem imagem = rl::Imagem("imgLogo", "", 5, 3, fpDANFe.TamanhoLogoWidth, fpDANFe.TamanhoLogoHeight);
      TDFeReportFortes::AjustarLogo(imagem, fpDANFe.ExpandeLogoMarcaConfig);
      const bool tem_logo = TDFeReportFortes::CarregarLogo(logo, fpDANFe.Logo, m);
      imagem.Imagem = logo;
      const double x = w * 0.45;
      faixa(b, "rllTitulo", fpDANFe.Etiqueta ? "DANFE Etiqueta" : "DANFE Simplificada", x, 2, w - x);
      rl::TPilha p(m, b, 17);
      p.Texto("rllEmissao", TipoEmissaoSimplificado(fpNFe), x, w - x, negrito, TA::Esquerda);
      p.Texto("rllEntradaSaida", "0 - ENTRADA / 1 - SAÍDA: " + TpNFToStr(fpNFe.Ide.tpNF), x, w - x, normal, TA::Esquerda);
      p.Texto("rllNumero", LinhaNumeroSimplificado(fpDANFe, fpNFe), x, w - x, negrito, TA::Esquerda);
      p.Texto("rllDataEmissao", "Emissão: " + FormatarDataHora(fpNFe.Ide.dEmi), x, w - x, normal, TA::Esquerda);
      double y = std::max(p.Y(), imagem.Topo + imagem.Altura) + 3;
      if (tem_logo && imagem.Largura > 0 && imagem.Altura > 0) b.Adicionar(imagem);
      else if (!tem_logo) y = std::max(p.Y(), 0.0) + 3;
      rl::TPilha p2(m, b, y);
      p2.Texto("rlmEmitente", EmitenteSimplificado(fpDANFe, fpNFe), 0, w, normal, TA::Esquerda);
      p2.Espaco(3);
      if (!tem_logo) b.Altura = std::max(b.Altura, 80.0);
      r.Adicionar(std::move(b));
    }
    // Key.
    {
      TRLBanda b = rl::Banda("rlb01_Chave", TRLTipoBanda::Titulo, 0);
      faixa(b, "", "Chave de Acesso para Consulta", 0, 0, w);
      rl::TPilha p(m, b, 15);
      p.Texto("rllChave", FormatarChaveAcesso(NumerosDaChave(fpNFe.infNFe.ID)), 0, w, negrito);
      b.Adicionar(rl::Barras(NumerosDaChave(fpNFe.infNFe.ID), 10, p.Y() + 2, w - 20, 42));
      p.Espaco(46);
      p.Texto("rllDescricaoProtocolo", DescricaoProtocoloSimplificado(fpNFe), 0, w, negrito);
      p.Texto("rllProtocolo", ProtocoloSimplificado(fpDANFe, fpNFe), 0, w, normal);
      p.Espaco(3);
      r.Adicionar(std::move(b));
    }
    // Recipient.
    {
      TRLBanda b = rl::Banda("RLb04_Destinatario", TRLTipoBanda::Detalhe, 0);
      faixa(b, "", "Destinatário", 0, 0, w);
      rl::TPilha p(m, b, 15);
      p.Texto("rllMsg", MensagemSimplificado(fpDANFe, fpNFe), 0, w, Fonte("Times New Roman", 9, true));
      p.Texto("rlmDestinatario", DestinatarioSimplificado(fpNFe), 0, w, normal, TA::Esquerda);
      p.Espaco(3);
      r.Adicionar(std::move(b));
    }
    // Additional information.
    {
      TRLBanda b = rl::Banda("RLBand1", TRLTipoBanda::Detalhe, 0);
      faixa(b, "", "Dados Adicionais", 0, 0, w);
      rl::TPilha p(m, b, 15);
      p.Texto("rlmInfAdicionais", "Informações Adicionais:\n" + TrocarQuebraDeLinha(fpNFe.InfAdic.infCpl, fpDANFe.CaractereQuebraDeLinha(), "\n") + "\n.", 0, w, normal,
              TA::Esquerda).Cresce = true;
      b.Dividir = true;
      r.Adicionar(std::move(b));
    }
    TRLBanda regua = rl::Banda("RLBandFim", TRLTipoBanda::RodapePagina, 2);
    regua.Adicionar(rl::LinhaH(0, 1, w));
    r.Adicionar(std::move(regua));
    return r;
  }
};

}  // namespace

std::unique_ptr<TfrlDANFeRL> CriarDANFeEtiqueta(TBalcNFeDANFeRL& danfe, TNFe& nfe) {
  return std::make_unique<TDANFeEtiqueta>(danfe, nfe);
}

}  // namespace fiscal
