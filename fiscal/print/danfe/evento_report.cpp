// The event report (TfrlDANFeEventoRL / TfrlDANFeEventoRLRetrato): one A4
// page per event of an NF-e or NFC-e.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fiscal/model/codes/access_key.h"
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

std::string DataHoraEvento(platform::TDateTime d) { return FormatarDataHora(d); }

// The title of an event type, and what its bands hold.
struct TConteudoEvento {
  std::string Titulo = "NOME DO EVENTO";
  bool Justificativa = true;
  bool CondicoesUso = true;
  bool Correcao = true;
  bool TituloCorrecao = true;
  std::string TituloCondicoes = "CONDIÇÕES DE USO";
  std::string TextoCondicoes;
  std::string TextoJustificativa;
  std::string TextoCorrecao;
};

TConteudoEvento Conteudo(const TBalcNFeDANFeRL& danfe, const TInfEventoCollectionItem& item, const TNFe* nfe) {
  const TInfEvento& ev = item.InfEvento;
  const TDetEvento& det = ev.detEvento;
  const std::string quebra = danfe.CaractereQuebraDeLinha();
  TConteudoEvento c;
  using E = TBalcTipoEvento;
  switch (ev.tpEvento) {
    case E::teCCe:
      c.Titulo = "CARTA DE CORREÇÃO ELETRÔNICA";
      c.Justificativa = false;
      c.TextoCondicoes = Substituir(TrocarQuebraDeLinha(det.xCondUso(), quebra, "\n"), ": I", ":\nI");
      c.TextoCorrecao = TrocarQuebraDeLinha(det.xCorrecao, quebra, "\n");
      break;
    case E::teCancelamento:
    case E::teManifDestConfirmacao:
    case E::teManifDestCiencia:
    case E::teManifDestDesconhecimento:
    case E::teManifDestOperNaoRealizada:
      c.Titulo = ev.tpEvento == E::teCancelamento               ? "CANCELAMENTO DE NF-E"
                 : ev.tpEvento == E::teManifDestConfirmacao     ? "CONFIRMAÇÃO DA OPERAÇÃO"
                 : ev.tpEvento == E::teManifDestCiencia         ? "CIÊNCIA DA EMISSÃO/OPERAÇÃO"
                 : ev.tpEvento == E::teManifDestDesconhecimento ? "DESCONHECIMENTO DA OPERAÇÃO"
                                                                : "OPERAÇÃO NÃO REALIZADA";
      c.CondicoesUso = c.Correcao = c.TituloCorrecao = false;
      if (ev.tpEvento == E::teCancelamento || ev.tpEvento == E::teManifDestOperNaoRealizada)
        c.TextoJustificativa = det.xJust;
      break;
    case E::teEPECNFe: {
      c.Titulo = "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC";
      c.Justificativa = c.Correcao = c.TituloCorrecao = false;
      c.TituloCondicoes = "DESCRIÇÃO";
      const std::string mascara = "#,###,###,###,##0.00";
      c.TextoCondicoes = "Destinatário    : " + FormatarCNPJouCPF(det.dest.CNPJCPF) + "\n" +
                         "Valor da Nota   : " + FormatarFloat(Dbl(det.vNF), mascara) + "\n" +
                         "Valor do ICMS   : " + FormatarFloat(Dbl(det.vICMS), mascara) + "\n" +
                         "Valor do ICMS ST: " + FormatarFloat(Dbl(det.vST), mascara);
      break;
    }
    case E::tePedProrrog1:
    case E::tePedProrrog2:
      c.Titulo = "EVENTO DE PEDIDO DE PRORROGAÇÃO";
      break;
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2:
      c.Titulo = "EVENTO DE CANCELAMENTO DO PEDIDO DE PRORROGAÇÃO";
      c.TituloCondicoes = "Identificação do Pedido Cancelado";
      c.TextoCondicoes = det.idPedidoCancelado;
      break;
    case E::teCancSubst:
      c.Titulo = "CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO";
      c.TextoJustificativa = det.xJust + "\n" + det.chNFeRef;
      break;
    case E::teComprEntregaNFe: {
      c.Titulo = "EVENTO DE COMPROVANTE DE ENTREGA";
      c.TituloCondicoes = "DESCRIÇÃO";
      const auto p = platform::DecodeDateTime(det.dhEntrega);
      char data[32];
      std::snprintf(data, sizeof(data), "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                    p.minute, p.second);
      c.TextoCondicoes = "Destinatário: " + det.xNome + "\n" + "Data/Hora   : " +
                         std::string(det.dhEntrega == 0 ? "" : data) + "\n" + "Num. Doc.   : " + det.nDoc;
      break;
    }
    case E::teCancComprEntregaNFe:
      c.Titulo = "EVENTO DE CANCELAMENTO DO COMPROVANTE DE ENTREGA";
      break;
    case E::teAtorInteressadoNFe:
      c.Titulo = "EVENTO DE ATOR INTERESSADO";
      c.TituloCondicoes = "ATOR";
      for (int i = 0; i < det.autXML.Count(); ++i)
        c.TextoCondicoes += (i ? "\n" : "") + std::string("CNPJ/CPF: ") + FormatarCNPJouCPF(det.autXML.Items(i).CNPJCPF);
      break;
    case E::teInsucessoEntregaNFe:
    case E::teCancInsucessoEntregaNFe:
      c.Titulo = ev.tpEvento == E::teInsucessoEntregaNFe ? "INSUCESSO DE ENTREGA DE NFE"
                                                         : "CANCELAMENTO DE INSUCESSO DE ENTREGA DE NFE";
      c.TextoJustificativa = det.xJustMotivo;
      c.CondicoesUso = c.Correcao = c.TituloCorrecao = false;
      break;
    case E::teConcFinanceira:
    case E::teCancConcFinanceira:
      c.Titulo = ev.tpEvento == E::teConcFinanceira ? "ECONF" : "CANCELAMENTO DE ECONF";
      c.CondicoesUso = c.Correcao = false;
      break;
    default:
      break;
  }
  (void)nfe;
  return c;
}

class TEventoRetrato {
 public:
  TEventoRetrato(TBalcNFeDANFeRL& danfe, TInfEventoCollectionItem& evento, TNFe* nfe)
      : d_(danfe), e_(evento), nfe_(nfe), m_(danfe.MotorAtual()) {}

  TRLRelatorio Montar() {
    TRLRelatorio r;
    TDFeReportFortes::AjustarMargem(r, d_);
    w_ = r.Pagina.LarguraUtil();
    const TConteudoEvento c = Conteudo(d_, e_, nfe_);
    r.Titulo = c.Titulo;
    Cabecalho(r, c);
    DadosNFe(r);
    Evento(r, c);
    if (c.Justificativa) Caixa(r, "rlbJustificativa", "JUSTIFICATIVA", c.TextoJustificativa, TRLTipoBanda::Titulo);
    if (nfe_ != nullptr) {
      Parte(r, "rlbEmitente", "EMITENTE", nfe_->Emit.xNome, nfe_->Emit.CNPJCPF, nfe_->Emit.EnderEmit, nfe_->Emit.IE);
      Parte(r, "rlbDestinatario", "DESTINATÁRIO / REMETENTE", nfe_->Dest.xNome, nfe_->Dest.CNPJCPF,
            nfe_->Dest.EnderDest, nfe_->Dest.IE);
    }
    if (c.CondicoesUso) Caixa(r, "rlbCondUso", c.TituloCondicoes, c.TextoCondicoes, TRLTipoBanda::Titulo);
    if (c.Correcao) {
      if (c.TituloCorrecao) {
        TRLBanda t = rl::Banda("rlbTitCorrecao", TRLTipoBanda::Titulo, 14);
        t.Adicionar(rl::Rotulo("rllTitCorrecao", "CORREÇÃO", 0, 3, w_, 11, Fonte(8, true)));
        r.Adicionar(std::move(t));
      }
      Caixa(r, "rlbCorrecao", "", c.TextoCorrecao, TRLTipoBanda::Sumario);
    }
    Rodape(r);
    MarcaDagua(r);
    return r;
  }

 private:
  TRLFonte Fonte(double tamanho, bool negrito = false, bool valor = false) const {
    TRLFonte f = FonteRelatorio(d_.Fonte, tamanho, negrito);
    if (valor) f.Negrito = d_.Fonte.Negrito;
    return f;
  }

  void Celulas(TRLBanda& b, double y, const std::vector<std::tuple<std::string, std::string, double>>& cel) {
    double x = 0;
    const double h = 24;
    b.Adicionar(rl::Caixa(0, y, w_, h));
    for (std::size_t i = 0; i < cel.size(); ++i) {
      const auto& [legenda, valor, largura] = cel[i];
      const double lw = i + 1 == cel.size() ? w_ - x : largura;
      if (i > 0) b.Adicionar(rl::LinhaV(x, y, h));
      b.Adicionar(rl::Rotulo("", legenda, x + 2, y + 1, lw - 4, 8, Fonte(5.5)));
      TRLItem v = rl::Rotulo("valor_" + legenda, valor, x + 2, y + 10, lw - 4, 12, Fonte(8, true, true));
      b.Adicionar(v);
      x += lw;
    }
  }

  void Cabecalho(TRLRelatorio& r, const TConteudoEvento& c) {
    TRLBanda b = rl::Banda("rlbCabecalho", TRLTipoBanda::CabecalhoPagina, 80);
    b.Adicionar(rl::Caixa(0, 0, w_, 76));
    std::string logo;
    double x = 4;
    if (TDFeReportFortes::CarregarLogo(logo, d_.Logo, m_)) {
      b.Adicionar(rl::Imagem("imgLogo", logo, 4, 4, 110, 68));
      x = 120;
    }
    b.Adicionar(rl::Rotulo("rllTituloEvento", c.Titulo, x, 10, w_ - x - 4, 20, Fonte(13, true), TA::Centro));
    b.Adicionar(rl::Rotulo("", "Não possui valor fiscal. Simples representação do evento indicado abaixo.", x,
                           38, w_ - x - 4, 12, Fonte(8), TA::Centro));
    b.Adicionar(rl::Rotulo("", "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", x, 52, w_ - x - 4, 12,
                           Fonte(8), TA::Centro));
    r.Adicionar(std::move(b));
  }

  void DadosNFe(TRLRelatorio& r) {
    const std::string chave = NumerosDaChave(e_.InfEvento.chNFe);
    auto figuras = [&chave](std::size_t de, std::size_t n) {
      return chave.size() >= de + n - 1 ? chave.substr(de - 1, n) : std::string();
    };
    TRLBanda b = rl::Banda("rlbNFe", TRLTipoBanda::Titulo, 0);
    b.Adicionar(rl::Rotulo("", "NOTA FISCAL ELETRÔNICA", 0, 2, w_, 12, Fonte(8, true)));
    const double c = std::round(w_ / 10);
    Celulas(b, 15,
            {{"MODELO", figuras(21, 2), c},
             {"SÉRIE", figuras(23, 3), c},
             {"NÚMERO", figuras(26, 3) + "." + figuras(29, 3) + "." + figuras(32, 3), std::round(c * 1.6)},
             {"MÊS / ANO DA EMISSÃO", figuras(5, 2) + "/" + figuras(3, 2), std::round(c * 1.6)},
             {"CHAVE DE ACESSO", FormatarChaveAcesso(chave), 0}});
    b.Adicionar(rl::Barras(chave, w_ * 0.2, 44, w_ * 0.6, 40));
    b.Altura = 90;
    r.Adicionar(std::move(b));
  }

  void Evento(TRLRelatorio& r, const TConteudoEvento& c) {
    const TInfEvento& ev = e_.InfEvento;
    const TRetInfEvento& ret = e_.RetInfEvento;
    TRLBanda b = rl::Banda("rlbEvento", TRLTipoBanda::Titulo, 0);
    b.Adicionar(rl::Rotulo("rllEventoTitulo", c.Titulo, 0, 2, w_, 12, Fonte(8, true)));
    const double q = std::round(w_ / 4);
    Celulas(b, 15,
            {{"ORGAO", std::to_string(ev.cOrgao()), q},
             {"AMBIENTE", ev.tpAmb == TBalcTipoAmbiente::taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL", q},
             {"DATA / HORA DO EVENTO", DataHoraEvento(ev.dhEvento), q},
             {"EVENTO", ev.TipoEvento(), 0}});
    Celulas(b, 39,
            {{"DESCRIÇÃO DO EVENTO", ev.DescEvento(), std::round(w_ / 2)},
             {"SEQUÊNCIA DO EVENTO", std::to_string(ev.nSeqEvento), q},
             {"VERSÃO DO EVENTO", ev.versaoEvento, 0}});
    const std::string status = ret.cStat != 0 ? std::to_string(ret.cStat) + " - " + ret.xMotivo : "";
    const std::string registro = ret.dhRegEvento < 2 ? "" : DataHoraEvento(ret.dhRegEvento);
    Celulas(b, 63,
            {{"STATUS", status, std::round(w_ / 2)}, {"PROTOCOLO", ret.nProt, q}, {"DATA / HORA DO REGISTRO", registro, 0}});
    b.Altura = 91;
    r.Adicionar(std::move(b));
  }

  void Caixa(TRLRelatorio& r, const std::string& nome, const std::string& titulo, const std::string& texto,
             TRLTipoBanda tipo) {
    TRLBanda b = rl::Banda(nome, tipo, 0);
    double y = 2;
    if (!titulo.empty()) {
      b.Adicionar(rl::Rotulo(nome + "_titulo", titulo, 0, 2, w_, 12, Fonte(8, true)));
      y = 15;
    }
    const TRLFonte f = Fonte(8, false, true);
    const double altura = std::max(24.0, m_.AlturaTexto(f, w_ - 8, texto) + 6);
    TRLItem moldura = rl::Caixa(0, y, w_, altura);
    moldura.Ancora = TRLAncora::Estica;
    b.Adicionar(moldura);
    b.Adicionar(rl::Memo(nome + "_texto", texto, 4, y + 3, w_ - 8, altura - 6, f, TA::Esquerda, true));
    b.Altura = y + altura + 2;
    b.Dividir = true;
    r.Adicionar(std::move(b));
  }

  template <class Endereco>
  void Parte(TRLRelatorio& r, const std::string& nome, const std::string& titulo, const std::string& xNome,
             const std::string& cnpj, const Endereco& e, const std::string& ie) {
    TRLBanda b = rl::Banda(nome, TRLTipoBanda::Titulo, 0);
    b.Adicionar(rl::Rotulo(nome + "_titulo", titulo, 0, 2, w_, 12, Fonte(8, true)));
    std::string endereco = e.xLgr + ", " + e.nro;
    if (!e.xCpl.empty()) endereco += " " + e.xCpl;
    Celulas(b, 15, {{"NOME / RAZÃO SOCIAL", xNome, std::round(w_ * 0.65)}, {"CNPJ / CPF", FormatarCNPJouCPF(cnpj), 0}});
    Celulas(b, 39,
            {{"ENDEREÇO", endereco, std::round(w_ * 0.45)},
             {"BAIRRO / DISTRITO", e.xBairro, std::round(w_ * 0.30)},
             {"CEP", e.CEP > 0 ? FormatarCEP(e.CEP) : "", 0}});
    Celulas(b, 63,
            {{"MUNICÍPIO", e.xMun, std::round(w_ * 0.45)},
             {"FONE / FAX", FormatarFone(e.fone), std::round(w_ * 0.20)},
             {"UF", e.UF, std::round(w_ * 0.10)},
             {"INSCRIÇÃO ESTADUAL", ie, 0}});
    b.Altura = 90;
    r.Adicionar(std::move(b));
  }

  void Rodape(TRLRelatorio& r) {
    TRLBanda b = rl::Banda("rlbUsuario", TRLTipoBanda::RodapePagina, 14);
    if (!d_.Usuario.empty())
      b.Adicionar(rl::Rotulo("rllUsuario", "DATA / HORA DA IMPRESSÃO: " + FormatarDataHora(platform::Now()) + " - " + d_.Usuario,
                             0, 2, w_ / 2, 10, Fonte(6)));
    if (!d_.Sistema.empty())
      b.Adicionar(rl::Rotulo("rllSistema", d_.Sistema, w_ / 2, 2, w_ / 2, 10, Fonte(6), TA::Direita));
    r.Adicionar(std::move(b));
  }

  void MarcaDagua(TRLRelatorio& r) {
    std::error_code erro;
    const std::string arquivo = Trim(d_.MarcadAgua);
    if (arquivo.empty() || !std::filesystem::is_regular_file(arquivo, erro)) return;
    std::ifstream in(arquivo, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!m_.ImagemValida(bytes)) return;
    r.Fundo.push_back(rl::Imagem("imgMarcaDagua", bytes, (w_ - 327) / 2, 380, 327, 234));
  }

  TBalcNFeDANFeRL& d_;
  TInfEventoCollectionItem& e_;
  TNFe* nfe_;
  TRLMotor& m_;
  double w_ = 0;
};

}  // namespace

TRLRelatorio TfrlDANFeEventoRL::Montar(TBalcNFeDANFeRL& danfe, TInfEventoCollectionItem& evento, TNFe* nfe) {
  return TEventoRetrato(danfe, evento, nfe).Montar();
}

TRLInfoPDF TfrlDANFeEventoRL::Informacoes(const TBalcNFeDANFeRL& danfe, const TNFe* nfe) {
  TRLInfoPDF info;
  info.Criador = "Projeto Balcora (Componente NF-e)";
  if (nfe == nullptr) return info;
  const std::string numero = NumeroDANFE(*nfe, danfe.FormatarNumeroDocumento);
  info.Titulo = "Evento - Nota fiscal nº " + numero;
  info.PalavrasChave = "Número:" + numero + "; Data de emissão: " + FormatarData(nfe->Ide.dEmi) +
                       "; Destinatário: " + nfe->Dest.xNome + "; CNPJ: " + nfe->Dest.CNPJCPF +
                       "; Valor total: " + FormatarValor(Dbl(nfe->Total.ICMSTot.vNF));
  return info;
}

void TfrlDANFeEventoRL::Imprimir(TBalcNFeDANFeRL& danfe, TInfEventoCollectionItem& evento, TNFe* nfe) {
  TRLRelatorio r = Montar(danfe, evento, nfe);
  TRLImpressao impressao = TDFeReportFortes::AjustarReport(danfe);
  impressao.TituloJob = nfe != nullptr ? NumerosDaChave(nfe->infNFe.ID) : r.Titulo;
  ImprimirRelatorios(danfe.MotorAtual(), {&r}, impressao);
}

void TfrlDANFeEventoRL::SalvarPDF(TBalcNFeDANFeRL& danfe,
                                  const std::vector<std::pair<TInfEventoCollectionItem*, TNFe*>>& eventos,
                                  const std::string& arquivo) {
  const std::string nome = TDFeReportFortes::AjustarFiltroPDF(danfe, arquivo);
  std::vector<TRLRelatorio> relatorios;
  for (const auto& [evento, nfe] : eventos) relatorios.push_back(Montar(danfe, *evento, nfe));
  std::vector<TRLRelatorio*> job;
  for (auto& r : relatorios) job.push_back(&r);
  TRLInfoPDF info = Informacoes(danfe, eventos.front().second);
  if (info.Titulo.empty()) info.Titulo = relatorios.front().Titulo;
  GravarPDF(danfe.MotorAtual(), job, info, nome);
}

void TfrlDANFeEventoRL::SalvarPDF(TBalcNFeDANFeRL& danfe, TInfEventoCollectionItem& evento, std::ostream& saida,
                                  TNFe* nfe) {
  TRLRelatorio r = Montar(danfe, evento, nfe);
  TRLInfoPDF info = Informacoes(danfe, nfe);
  if (info.Titulo.empty()) info.Titulo = r.Titulo;
  GravarPDF(danfe.MotorAtual(), {&r}, info, saida);
}

}  // namespace fiscal
