// The simplified DANFE (TfrlDANFeRLSimplificado): a 90 mm wide document with
// the key, issuer, emission, recipient, items on two lines, totals, invoice,
// duplicates, taxes and additional information; with Etiqueta on, its label
// variant keeps only a total line in place of items and values.
#include <algorithm>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/print/base/band_builders.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/danfe/danfe_forms.h"
#include "fiscal/print/danfe/danfe_simple_texts.h"
#include "platform/text_utils.h"

namespace fiscal {

using TA = TRLAlinhamento;
using rl::Fonte;

namespace {

std::string Money(platform::Currency v) { return FormatarValor(Dbl(v)); }

class TDANFeSimplificado : public TfrlDANFeRL {
 public:
  using TfrlDANFeRL::TfrlDANFeRL;

  TRLRelatorio Montar() override {
    TRLMotor& m = fpDANFe.MotorAtual();
    TRLRelatorio r;
    r.Pagina.LarguraMM = 90;
    r.Pagina.AlturaMM = 500;
    r.Pagina.Continua = fpDANFe.FormularioContinuo;
    TDFeReportFortes::AjustarMargem(r, fpDANFe);
    r.Titulo = "NF-e: " + NumeroDANFE(fpNFe, fpDANFe.FormatarNumeroDocumento);
    const double w = r.Pagina.LarguraUtil();
    const bool etiqueta = fpDANFe.Etiqueta;
    const TRLFonte normal = Fonte("Times New Roman", 8);
    const TRLFonte negrito = Fonte("Times New Roman", 8, true);
    const TRLFonte titulo = Fonte("Times New Roman", 10, true);

    // Key band.
    {
      TRLBanda b = rl::Banda("rlb01_Chave", TRLTipoBanda::Titulo, 0);
      rl::TPilha p(m, b, 2);
      p.Texto("rllTitulo", etiqueta ? "DANFE Simplificado - Etiqueta" : "DANFE Simplificado da NF-e", 0, w, titulo);
      p.Espaco(2);
      b.Adicionar(rl::Barras(NumerosDaChave(fpNFe.infNFe.ID), 6, p.Y(), w - 12, 40));
      p.Espaco(42);
      p.Texto("rllChaveAcesso", "CHAVE DE ACESSO", 0, w, negrito);
      p.Texto("rllChave", FormatarChaveAcesso(NumerosDaChave(fpNFe.infNFe.ID)), 0, w, normal);
      p.Texto("rllDescricaoProtocolo", DescricaoProtocoloSimplificado(fpNFe), 0, w, negrito);
      p.Texto("rllProtocolo", ProtocoloSimplificado(fpDANFe, fpNFe), 0, w, normal);
      p.Espaco(3);
      b.Adicionar(rl::LinhaH(0, p.Y(), w));
      p.Espaco(2);
      r.Adicionar(std::move(b));
    }
    // Issuer band.
    {
      TRLBanda b = rl::Banda("RLb02_Emitente", TRLTipoBanda::Titulo, 0);
      std::string logo;
      const bool tem_logo = TDFeReportFortes::CarregarLogo(logo, fpDANFe.Logo, m);
      double y = 2;
      if (tem_logo) {
        TRLItem imagem = rl::Imagem("imgLogo", logo, 2, 2, fpDANFe.ExpandeLogoMarca ? 284 : 90, fpDANFe.ExpandeLogoMarca ? 108 : 60);
        if (fpDANFe.ExpandeLogoMarca) TDFeReportFortes::AjustarLogo(imagem, fpDANFe.ExpandeLogoMarcaConfig);
        b.Adicionar(imagem);
        y = imagem.Topo + imagem.Altura + 3;
      }
      rl::TPilha p(m, b, y);
      p.Texto("rlmEmitente", EmitenteSimplificado(fpDANFe, fpNFe), 0, w, normal);
      p.Espaco(3);
      b.Adicionar(rl::LinhaH(0, p.Y(), w));
      p.Espaco(2);
      r.Adicionar(std::move(b));
    }
    // Emission and recipient, at the top of each page.
    {
      TRLBanda b = rl::Banda("RLb03_DadosGerais", TRLTipoBanda::CabecalhoColuna, 0);
      rl::TPilha p(m, b, 2);
      p.Texto("rllEmissao", TipoEmissaoSimplificado(fpNFe), 0, w, negrito, TA::Esquerda);
      p.Texto("rllEntradaSaida", "0 - ENTRADA / 1 - SAÍDA: " + TpNFToStr(fpNFe.Ide.tpNF), 0, w, normal, TA::Esquerda);
      p.Texto("rllNumero", LinhaNumeroSimplificado(fpDANFe, fpNFe), 0, w, negrito, TA::Esquerda);
      p.Texto("rllDataEmissao", "Emissão: " + FormatarDataHora(fpNFe.Ide.dEmi), 0, w, normal, TA::Esquerda);
      p.Espaco(2);
      r.Adicionar(std::move(b));
    }
    {
      TRLBanda b = rl::Banda("RLb04_Destinatario", TRLTipoBanda::CabecalhoColuna, 0);
      rl::TPilha p(m, b, 2);
      p.Texto("rllTitDestinatario", "DESTINATÁRIO", 0, w, negrito, TA::Esquerda);
      p.Texto("rllMsg", MensagemSimplificado(fpDANFe, fpNFe), 0, w, Fonte("Times New Roman", 9, true));
      p.Texto("rlmDestinatario", DestinatarioSimplificado(fpNFe), 0, w, normal, TA::Esquerda);
      p.Espaco(2);
      b.Adicionar(rl::LinhaH(0, p.Y(), w));
      p.Espaco(1);
      r.Adicionar(std::move(b));
    }
    if (!etiqueta) Itens(r, w, normal, negrito);
    // Totals, invoice, duplicates and taxes (or the label's total).
    if (!etiqueta) {
      TRLBanda b = rl::Banda("RLb06a_Totais", TRLTipoBanda::Sumario, 0);
      const auto& t = fpNFe.Total.ICMSTot;
      auto linha = [&](const std::string& rotulo, const std::string& valor, double y) {
        b.Adicionar(rl::Rotulo("", rotulo, 0, y, w * 0.6, 12, negrito));
        b.Adicionar(rl::Rotulo("", valor, w * 0.6, y, w * 0.4 - 2, 12, negrito, TA::Direita));
      };
      linha("Qtde Total de Itens", std::to_string(fpNFe.Det.Count()), 2);
      linha("Desconto", Money(t.vDesc), 14);
      linha("Valor Total", Money(t.vNF), 26);
      b.Altura = 40;
      r.Adicionar(std::move(b));
      Fatura(r, w, normal, negrito);
      Duplicatas(r, w, normal, negrito);
      TRLBanda trib = rl::Banda("RLb06b_Tributos", TRLTipoBanda::Sumario, 0);
      rl::TPilha(m, trib, 2).Texto("rllTributos", TributosSimplificado(fpNFe), 0, w, normal, TA::Esquerda);
      r.Adicionar(std::move(trib));
    } else {
      TRLBanda b = rl::Banda("rlb06a_Totais_Etiqueta", TRLTipoBanda::Sumario, 16);
      b.Adicionar(rl::Rotulo("", "VALOR TOTAL DA NOTA FISCAL:", 0, 2, w * 0.65, 12, negrito));
      b.Adicionar(rl::Rotulo("rllTotalEtiqueta", Money(fpNFe.Total.ICMSTot.vNF), w * 0.65, 2, w * 0.35 - 2, 12,
                             negrito, TA::Direita));
      r.Adicionar(std::move(b));
    }
    {
      TRLBanda b = rl::Banda("RLBand1", TRLTipoBanda::Sumario, 0);
      rl::TPilha p(m, b, 4);
      p.Texto("rllTitInf", "Informações Adicionais:", 0, w, negrito, TA::Esquerda);
      p.Texto("rlmInfAdicionais", TrocarQuebraDeLinha(fpNFe.InfAdic.infCpl, fpDANFe.CaractereQuebraDeLinha(), "\n"), 0, w, normal, TA::Esquerda).Cresce = true;
      b.Dividir = true;
      r.Adicionar(std::move(b));
    }
    TRLBanda regua = rl::Banda("RLBandFim", TRLTipoBanda::RodapePagina, 2);
    regua.Adicionar(rl::LinhaH(0, 1, w));
    r.Adicionar(std::move(regua));
    return r;
  }

 private:
  void Itens(TRLRelatorio& r, double w, const TRLFonte& normal, const TRLFonte& negrito) {
    TRLMotor& m = fpDANFe.MotorAtual();
    const double cod = fpDANFe.LarguraCodProd;
    TRLBanda cab = rl::Banda("rlb05a_Cab_Itens", TRLTipoBanda::CabecalhoColuna, 28);
    cab.Adicionar(rl::Rotulo("", "#", 0, 2, 18, 12, negrito));
    cab.Adicionar(rl::Rotulo("", "CÓDIGO", 20, 2, cod, 12, negrito));
    cab.Adicionar(rl::Rotulo("", "DESCRIÇÃO", 20 + cod + 2, 2, w - cod - 24, 12, negrito));
    const bool simples = fpNFe.Emit.CRT == TdocCRT::crtSimplesNacional || fpNFe.Emit.CRT == TdocCRT::crtMEI;
    const std::string colunas[6] = {"CFOP", simples ? "Csosn/Cst" : "Cst", "QTD", "UN", "VL.UNIT.", "VL.TOTAL"};
    const double larg[6] = {0.14, 0.16, 0.16, 0.1, 0.2, 0.24};
    double x = 0;
    for (int i = 0; i < 6; ++i) {
      cab.Adicionar(rl::Rotulo("", colunas[i], x, 14, w * larg[i], 12, negrito, i >= 2 ? TA::Direita : TA::Esquerda));
      x += w * larg[i];
    }
    cab.Adicionar(rl::LinhaH(0, 27, w));
    r.Adicionar(std::move(cab));
    for (int i = 0; i < fpNFe.Det.Count(); ++i) {
      const auto& det = fpNFe.Det.Items(i);
      const TProd& p = det.Prod;
      std::string descricao = p.xProd;
      const std::string adicional = fpDANFe.ManterinfAdProd(fpNFe, i);
      if (!adicional.empty()) descricao += "\n\n InfAd: " + adicional;
      TRLBanda b = rl::Banda("rlb05b_Desc_Itens", TRLTipoBanda::Detalhe, 0);
      b.Adicionar(rl::Rotulo("", platform::PreencherEsquerda(std::to_string(i + 1), 3), 0, 1, 18, 12, normal));
      b.Adicionar(rl::Rotulo("", fpDANFe.ManterCodigo(p.cEAN, p.cProd), 20, 1, cod, 12, normal));
      rl::TPilha pilha(m, b, 1);
      pilha.Texto("rlmDescricao", descricao, 20 + cod + 2, w - cod - 24, normal, TA::Esquerda);
      const double y = std::max(13.0, pilha.Y());
      const auto& icms = det.Imposto.ICMS;
      std::string cst;
      if (fpNFe.Emit.CRT == TdocCRT::crtRegimeNormal || fpNFe.Emit.CRT == TdocCRT::crtSimplesExcessoReceita)
        cst = OrigToStr(icms.orig) + ICMSCSTToStr(icms.CST);
      else
        cst = OrigToStr(icms.orig) + CSOSNToStr(icms.CSOSN);
      const std::string valores[6] = {p.CFOP, cst, fpDANFe.FormatarQuantidade(Dbl(p.qCom)), p.uCom,
                                      fpDANFe.FormatarValorUnitario(p.vUnCom), Money(p.vProd)};
      double x2 = 0;
      for (int k = 0; k < 6; ++k) {
        b.Adicionar(rl::Rotulo("", valores[k], x2, y, w * larg[k] - 2, 12, normal, k >= 2 ? TA::Direita : TA::Esquerda));
        x2 += w * larg[k];
      }
      b.Adicionar(rl::LinhaH(0, y + 13, w, 0.5));
      b.Altura = y + 14;
      r.Adicionar(std::move(b));
    }
    TRLBanda fim = rl::Banda("rlb05c_Fim_Itens", TRLTipoBanda::Detalhe, 3);
    fim.Adicionar(rl::LinhaH(0, 1, w));
    r.Adicionar(std::move(fim));
  }

  void Fatura(TRLRelatorio& r, double w, const TRLFonte& normal, const TRLFonte& negrito) {
    if (!fpDANFe.ExibeCampoFatura) return;
    const TFat& fat = fpNFe.Cobr.Fat;
    const bool tem = !Trim(fat.nFat).empty();
    std::string pagamento = "Fatura";
    if (fpNFe.infNFe.Versao >= 4) {
      if (!tem) return;
    } else {
      switch (fpNFe.Ide.indPag) {
        case TdocIndicadorPagamento::ipVista: pagamento = "PAGAMENTO A VISTA"; break;
        case TdocIndicadorPagamento::ipPrazo: pagamento = "PAGAMENTO A PRAZO"; break;
        default:
          if (!tem) return;
          pagamento = "OUTROS";
      }
    }
    TRLBanda b = rl::Banda("RLb06c_Fatura", TRLTipoBanda::Sumario, 30);
    const double c = w / 4;
    const std::string legendas[4] = {pagamento, tem ? "NÚMERO" : "", tem ? "Valor" : "", tem ? "Valor Liquido" : ""};
    const std::string valores[4] = {"", tem ? fat.nFat : "", tem ? Money(fat.vOrig) : "", tem ? Money(fat.vLiq) : ""};
    for (int i = 0; i < 4; ++i) {
      b.Adicionar(rl::Rotulo("", legendas[i], c * i, 2, c - 2, 12, negrito));
      b.Adicionar(rl::Rotulo("", valores[i], c * i, 15, c - 2, 12, normal));
    }
    r.Adicionar(std::move(b));
  }

  void Duplicatas(TRLRelatorio& r, double w, const TRLFonte& normal, const TRLFonte& negrito) {
    const auto& dups = fpNFe.Cobr.Dup;
    if (dups.Count() == 0 || !fpDANFe.ExibeCampoDuplicata) return;
    const int n = std::min(dups.Count(), 15);
    TRLBanda b = rl::Banda("RLb06d_Duplicatas", TRLTipoBanda::Sumario, 22.0 * n + 14);
    b.Adicionar(rl::Rotulo("", "DUPLICATAS", 0, 1, w, 12, negrito));
    for (int i = 0; i < n; ++i) {
      const auto& d = dups.Items(i);
      const double y = 14 + 22.0 * i;
      const std::string k = std::to_string(i + 1);
      b.Adicionar(rl::Rotulo("rllFatNum" + k, d.nDup, 0, y, w / 3, 12, normal));
      b.Adicionar(rl::Rotulo("rllFatData" + k, FormatarData(d.dVenc), w / 3, y, w / 3, 12, normal));
      b.Adicionar(rl::Rotulo("rllFatValor" + k, Money(d.vDup), 2 * w / 3, y, w / 3 - 2, 12, normal, TA::Direita));
    }
    r.Adicionar(std::move(b));
  }
};

}  // namespace

std::unique_ptr<TfrlDANFeRL> CriarDANFeSimplificado(TBalcNFeDANFeRL& danfe, TNFe& nfe) {
  return std::make_unique<TDANFeSimplificado>(danfe, nfe);
}

}  // namespace fiscal
