// The voiding report (TfrmNFeDAInutRL / TfrmNFeDAInutRLRetrato): one A4 page
// with the authority's answer to a number voiding.
#include "fiscal/print/base/band_builders.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/base/report_output.h"
#include "fiscal/print/danfe/danfe_forms.h"
#include "platform/date_time.h"

namespace fiscal {

using TA = TRLAlinhamento;

namespace {

// The credit line when the renderer names neither system nor user.
const char* const kCreditoInutilizacao = "Desenvolvido por Projeto Balcora - https://balcora.com.br";

class TInutRetrato {
 public:
  TInutRetrato(TBalcNFeDANFeRL& danfe, TinutNFe& inut, TNFe* nfe)
      : d_(danfe), i_(inut), nfe_(nfe), m_(danfe.MotorAtual()) {}

  TRLRelatorio Montar() {
    TRLRelatorio r;
    r.Titulo = "Inutilização";
    TDFeReportFortes::AjustarMargem(r, d_);
    w_ = r.Pagina.LarguraUtil();
    Titulo(r);
    if (nfe_ != nullptr) Emitente(r);
    Inutilizacao(r);
    Rodape(r);
    return r;
  }

 private:
  TRLFonte Fonte(double tamanho, bool negrito = false) const {
    return FonteRelatorio(d_.Fonte, tamanho, negrito);
  }

  void Celula(TRLBanda& b, const std::string& legenda, const std::string& valor, double x, double y, double w,
              bool negrito = false) {
    b.Adicionar(rl::Caixa(x, y, w, 24));
    b.Adicionar(rl::Rotulo("", legenda, x + 2, y + 1, w - 4, 8, Fonte(5.5)));
    b.Adicionar(rl::Rotulo("valor_" + legenda, valor, x + 2, y + 10, w - 4, 12, Fonte(8, negrito)));
  }

  void Titulo(TRLRelatorio& r) {
    TRLBanda b = rl::Banda("rlb_01_Titulo", TRLTipoBanda::Titulo, 70);
    b.Adicionar(rl::Caixa(0, 0, w_, 66));
    b.Adicionar(rl::Rotulo("rllTitulo", "INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", 0, 8, w_, 20, Fonte(13, true), TA::Centro));
    b.Adicionar(rl::Rotulo("", "Não possui valor fiscal, simples representação do fato indicado abaixo.", 0, 32,
                           w_, 12, Fonte(8), TA::Centro));
    b.Adicionar(rl::Rotulo("", "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", 0, 46, w_, 12, Fonte(8),
                           TA::Centro));
    r.Adicionar(std::move(b));
  }

  void Emitente(TRLRelatorio& r) {
    const TEmit& e = nfe_->Emit;
    const auto& end = e.EnderEmit;
    TRLBanda b = rl::Banda("rlb_02_Emitente", TRLTipoBanda::Titulo, 0);
    b.Adicionar(rl::Rotulo("", "EMITENTE", 0, 2, w_, 12, Fonte(8, true)));
    std::string endereco = end.xLgr + ", " + end.nro;
    if (!end.xCpl.empty()) endereco += " " + end.xCpl;
    Celula(b, "NOME / RAZÃO SOCIAL", e.xNome, 0, 15, w_ * 0.7);
    Celula(b, "CNPJ", FormatarCNPJouCPF(e.CNPJCPF), w_ * 0.7, 15, w_ * 0.3);
    Celula(b, "ENDEREÇO", endereco, 0, 39, w_ * 0.5);
    Celula(b, "BAIRRO", end.xBairro, w_ * 0.5, 39, w_ * 0.3);
    Celula(b, "CEP", FormatarCEP(end.CEP), w_ * 0.8, 39, w_ * 0.2);
    Celula(b, "MUNICÍPIO", end.xMun + " - " + end.UF, 0, 63, w_ * 0.5);
    Celula(b, "FONE / FAX", FormatarFone(end.fone), w_ * 0.5, 63, w_ * 0.25);
    Celula(b, "INSCRIÇÃO ESTADUAL", e.IE, w_ * 0.75, 63, w_ * 0.25);
    b.Altura = 92;
    r.Adicionar(std::move(b));
  }

  void Inutilizacao(TRLRelatorio& r) {
    const TRetInutNFe& ret = i_.RetInutNFe;
    TRLBanda b = rl::Banda("rlb_03_Inutilizacao", TRLTipoBanda::Titulo, 0);
    b.Adicionar(rl::Rotulo("", "INUTILIZAÇÃO DE NUMERAÇÃO", 0, 2, w_, 12, Fonte(8, true)));
    const double q = w_ / 4;
    Celula(b, "ORGÃO", std::to_string(ret.cUF), 0, 15, q);
    Celula(b, "AMBIENTE",
           ret.tpAmb == TBalcTipoAmbiente::taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL", q, 15, 2 * q,
           true);
    Celula(b, "ANO", std::to_string(ret.ano), 3 * q, 15, q);
    Celula(b, "MODELO", std::to_string(ret.Modelo), 0, 39, q);
    Celula(b, "SÉRIE", std::to_string(ret.Serie), q, 39, q);
    Celula(b, "NÚMERAÇÃO INUTILIZADA", std::to_string(ret.nNFIni) + " a " + std::to_string(ret.nNFFin), 2 * q, 39, 2 * q);
    Celula(b, "STATUS", std::to_string(ret.cStat) + " - " + ret.xMotivo, 0, 63, 2 * q);
    Celula(b, "Nº PROTOCOLO", ret.nProt + " " + FormatarDataHora(ret.dhRecbto), 2 * q, 63, 2 * q);
    const std::string justificativa = TrocarQuebraDeLinha(ret.xJust, d_.CaractereQuebraDeLinha(), "\n");
    const TRLFonte f = Fonte(8);
    const double altura = std::max(14.0, m_.AlturaTexto(f, w_ - 8, justificativa)) + 14;
    TRLItem caixa = rl::Caixa(0, 87, w_, altura);
    caixa.Ancora = TRLAncora::Estica;
    b.Adicionar(caixa);
    b.Adicionar(rl::Rotulo("", "JUSTIFICATIVA", 2, 88, w_ - 4, 8, Fonte(5.5)));
    b.Adicionar(rl::Memo("rlmJustificativa", justificativa, 4, 98, w_ - 8, altura - 12, f, TA::Esquerda, true));
    b.Altura = 87 + altura + 4;
    r.Adicionar(std::move(b));
  }

  void Rodape(TRLRelatorio& r) {
    TRLBanda b = rl::Banda("rlb_07_Rodape", TRLTipoBanda::RodapePagina, 16);
    b.Adicionar(rl::LinhaH(0, 1, w_));
    b.Adicionar(rl::Rotulo("rllDataHoraImpressao", "DATA E HORA DA IMPRESSÃO: " + FormatarDataHora(platform::Now()), 0,
                           4, w_ / 2, 10, Fonte(6)));
    std::string credito = Trim(d_.Sistema);
    if (!d_.Usuario.empty()) credito = credito.empty() ? d_.Usuario : credito + " - " + d_.Usuario;
    if (credito.empty()) credito = kCreditoInutilizacao;
    b.Adicionar(rl::Rotulo("rllSistema", credito, w_ / 2, 4, w_ / 2, 10, Fonte(6), TA::Direita));
    r.Adicionar(std::move(b));
  }

  TBalcNFeDANFeRL& d_;
  TinutNFe& i_;
  TNFe* nfe_;
  TRLMotor& m_;
  double w_ = 0;
};

}  // namespace

TRLRelatorio TfrmNFeDAInutRL::Montar(TBalcNFeDANFeRL& danfe, TinutNFe& inut, TNFe* nfe) {
  return TInutRetrato(danfe, inut, nfe).Montar();
}

TRLInfoPDF TfrmNFeDAInutRL::Informacoes(const TBalcNFeDANFeRL&, const TNFe* nfe) {
  TRLInfoPDF info;
  info.Criador = "Projeto Balcora (Componente NF-e)";
  info.Titulo = "Inutilização";
  if (nfe == nullptr) return info;
  const std::string numero = NumeroDANFE(*nfe, true);
  info.Titulo = "Inutilização - Nota fiscal nº " + numero;
  info.PalavrasChave = "Número:" + numero + "; Data de emissão: " + FormatarData(nfe->Ide.dEmi) +
                       "; Destinatário: " + nfe->Dest.xNome + "; CNPJ: " + nfe->Dest.CNPJCPF;
  return info;
}

void TfrmNFeDAInutRL::Imprimir(TBalcNFeDANFeRL& danfe, TinutNFe& inut, TNFe* nfe) {
  TRLRelatorio r = Montar(danfe, inut, nfe);
  TRLImpressao impressao = TDFeReportFortes::AjustarReport(danfe);
  impressao.TituloJob = r.Titulo;
  ImprimirRelatorios(danfe.MotorAtual(), {&r}, impressao);
}

void TfrmNFeDAInutRL::SalvarPDF(TBalcNFeDANFeRL& danfe, TinutNFe& inut, const std::string& arquivo, TNFe* nfe) {
  const std::string nome = TDFeReportFortes::AjustarFiltroPDF(danfe, arquivo);
  TRLRelatorio r = Montar(danfe, inut, nfe);
  GravarPDF(danfe.MotorAtual(), {&r}, Informacoes(danfe, nfe), nome);
}

void TfrmNFeDAInutRL::SalvarPDF(TBalcNFeDANFeRL& danfe, TinutNFe& inut, std::ostream& saida, TNFe* nfe) {
  TRLRelatorio r = Montar(danfe, inut, nfe);
  GravarPDF(danfe.MotorAtual(), {&r}, Informacoes(danfe, nfe), saida);
}

}  // namespace fiscal
