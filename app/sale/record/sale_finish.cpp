// The finish of the sale by its movement type and the main screen's
// buttons that lead to it.
#include "app/sale/record/sale_finish.h"

#include <cmath>
#include <cstdint>

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/customer_lookups.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/record/payment_lines.h"
#include "app/sale/record/pickup_tickets.h"
#include "app/sale/record/record_values.h"
#include "app/sale/record/store_credit.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "platform/date_time.h"

namespace app {

namespace gv = gravacao;

namespace {

constexpr int kAcessoVendaAcimaMaximo = 632;

void Recusa(const std::string& Texto, int Tipo = 0) {
  Bipe();
  Alerta(Texto, Tipo);
}

std::string Dinheiro(double Valor) { return FormataNumeroBR(Valor, 2); }

// The `path` column of the workstation as a number (0 when empty) or a flag.
long long NumeroPath(Tdm& Dados, const char* Coluna) {
  TConsulta local(Dados.dblocal);
  auto& p = local.Abrir({"select * from path", {}});
  const long long valor = p.Eof() ? 0 : gv::Inteiro(p, Coluna);
  p.Close();
  return valor;
}

bool FlagPath(Tdm& Dados, const char* Coluna) {
  TConsulta local(Dados.dblocal);
  auto& p = local.Abrir({"select * from path", {}});
  const bool valor = !p.Eof() && gv::Marcado(p, Coluna);
  p.Close();
  return valor;
}

int NumeroNFCe(Tdm& Dados) {
  const std::string texto = TConsulta(Dados.dbdados).Texto({"select numero_nfce from sistema", {}});
  return texto.empty() ? 0 : static_cast<int>(std::lround(TextoParaValor(texto)));
}

}  // namespace

TFinalizacaoVenda::TFinalizacaoVenda(Tfrmprinc& Tela, TServicosFinalizacao& Servicos)
    : FTela(Tela), FServicos(Servicos) {}

Tdm& TFinalizacaoVenda::Dados() { return FTela.Principal.Dados(); }
TPrincipal& TFinalizacaoVenda::Principal() { return FTela.Principal; }
TVendaEmAndamento& TFinalizacaoVenda::Venda() { return FTela.Venda; }
int TFinalizacaoVenda::Fiscal_NaoFiscal() {
  return static_cast<int>(NumeroPath(Dados(), "NFCE_Fiscal_NaoFiscal"));
}

void TFinalizacaoVenda::Ligar() {
  const auto botao = [this](const char* Nome, const char* Texto, std::function<void()> Click) {
    TControle* c = FTela.Achar(Nome);
    if (c == nullptr) {
      c = &FTela.Adicionar(Nome, TTipoControle::Button);
      c->Text = Texto;
    }
    c->OnClick = std::move(Click);
  };
  botao("btfim", "F5 / F6 - Encerrar a venda", [this] { btfimClick(); });
  botao("btfimnfce", "CTRL+N - Encerrar a venda e emitir NFC-e", [this] { btfimnfceClick(); });
  botao("btfechar_nfe", "Encerrar venda e emitir NFe (Modelo 55)", [this] { btfechar_nfeClick(); });
  botao("btnfce", "Emitir / Reimprimir NFCe da última venda", [this] { btnfceClick(); });
  botao("btcancelavenda", "F12 - Cancelar a venda em andamento", [this] { btcancelavendaClick(); });
  botao("btcancelamento", "Efetuar o cancelamento de um cupom de venda",
        [this] { btcancelamentoClick(); });
  botao("btcaixa", "CTRL+T - Relatório de Turno - Resumo de terminal", [this] { btcaixaClick(); });
  FTela.Ligacoes.Finalizar_Venda = [this](int Opcao) { Finalizar_Venda(Opcao != 0); };
  FTela.Ligacoes.Finalizar_Venda_Convenio = [this] { Finalizar_Venda_Convenio(); };
  FTela.Venda.Servicos.SA_Cancelar_tef_paygo = [this](const std::string& Nsu,
                                                      const std::string& cAut,
                                                      const std::string& Rede, double Valor) {
    return FServicos.Pagamento.SA_Cancelar_tef_paygo &&
           FServicos.Pagamento.SA_Cancelar_tef_paygo(Nsu, cAut, Rede, Valor);
  };
  FTela.Venda.Servicos.SA_Cancelar_pix = [this](const std::string& E2E) {
    return FServicos.Pagamento.SA_Cancelar_pix && FServicos.Pagamento.SA_Cancelar_pix(E2E);
  };
}

bool TFinalizacaoVenda::Pagamentos_Aceitos() {
  // Every line is accepted; a rule per line would go here.
  return true;
}

// The customer of a store-credit sale, its right and its limit, as the
// payment screen's finish and the customer card both check them.
bool TFinalizacaoVenda::Pode_Convenio() {
  TPrincipal& P = Principal();
  if (!VerificaAcesso(kAcessoConvenio)) {
    Recusa("Usuário não autorizado a realizar venda para convênio !");
    return false;
  }
  if (Credito_Disponivel_Cliente(Dados(), P.Venda_cliente.codigo) < 0) {
    Bipe();
    if (!Alerta("O limite de credito do cliente será excedido. Deseja liberar ?!", 1)) return false;
    if (!VerificaAcesso(kAcessoLiberarLimite)) {
      Recusa(MensagemNaoAutorizado(kAcessoLiberarLimite));
      return false;
    }
  }
  return true;
}

bool TFinalizacaoVenda::Finalizar_Venda(bool imprimir) {
  TPrincipal& P = Principal();
  TVendaEmAndamento& V = Venda();
  LiberaMemoria();
  bool resultado = false;
  const auto fim = [&] {
    P.VerificaSequenciasECertificado();
    LiberaMemoria();
    return resultado;
  };
  V.Atualizar_Total_Tela();
  const double total = TextoParaValor(V.Linha.edttotal.texto);
  if (!(total > 0)) {
    Alerta("Sem produto vendido. Não é possível executar a operação !", 0);
    return fim();
  }
  const int tipo = P.Terminal_Tipo_de_Movimento;
  auto& pedidos = FServicos.Pedidos;
  if (tipo > 4) {
    switch (tipo) {
      case 5:
        if (pedidos.Gravar_Orcamento) pedidos.Gravar_Orcamento();
        break;
      case 6:
        if (V.prevenda_geral_sistema.carregada) {
          Alerta("Pré Venda carregada, operação não permitida !", 0);
        } else {
          TPre pre;
          if (pedidos.Identificar_Prevenda && pedidos.Identificar_Prevenda(pre)) {
            if (pedidos.Gravar_Prevenda) pedidos.Gravar_Prevenda(pre);
            if (pedidos.Limpar_Prevenda_Carregada) pedidos.Limpar_Prevenda_Carregada();
          }
        }
        break;
      case 7:
        if (V.comanda_geral_sistema.carregada) {
          Alerta("Comanda carregada, operação não permitida !", 0);
        } else {
          TComanda comanda;
          if (pedidos.Identificar_Comanda && pedidos.Identificar_Comanda(comanda)) {
            if (FTela.Ligacoes.Gravar_Comanda) FTela.Ligacoes.Gravar_Comanda(comanda);
            if (FTela.Ligacoes.Limpar_Comanda_Carregada) FTela.Ligacoes.Limpar_Comanda_Carregada();
          }
        }
        break;
      case 9:
        if (VerificaAcesso(kAcessoPerdas)) {
          if (FServicos.Telas.Lancamento_Perdas) FServicos.Telas.Lancamento_Perdas();
        } else {
          Recusa("Operador não autorizado para efetuar a operação !");
        }
        break;
      case 11:
        if (pedidos.Gravar_Pedido) pedidos.Gravar_Pedido();
        break;
      default: break;  // 8 transfer, 10 others: nothing
    }
    return fim();
  }
  // A sale.
  if (tipo == 3 && V.Venda_Endereco_entrega == 0 &&
      TConsulta(Dados().dbdados)
          .Existe({"select indice from cli2 where codigo=:codigo",
                   {{"codigo", std::int64_t{P.Venda_cliente.codigo}}}}) &&
      pedidos.Selecionar_Endereco)
    pedidos.Selecionar_Endereco();
  if (tipo == 3 && pedidos.ConfirmaTeleEntrega)
    pedidos.ConfirmaTeleEntrega(P.Venda_cliente.codigo, V.Venda_Endereco_entrega,
                                Terminal_DtHr_Entrega);
  TPagamento pagamento;
  pagamento.bruto = total;
  pagamento.desconto = 0;
  pagamento.encargo = V.encargos_da_venda;
  const int nfce = NumeroNFCe(Dados());
  pagamento.descricao = "VENDA NFCe " + std::to_string(nfce);
  pagamento.documento = "NFCe-" + std::to_string(nfce);
  // Card and PIX payments already obtained come back on the screen.
  for (const TLinhaPagamento& l : Ler_Linhas_Pagamento(Dados())) {
    if (l.NSU.empty()) continue;
    TPgto p;
    p.forma = l.forma;
    p.vencimento = l.venc;
    p.valor = l.valor;
    p.acrescimo_p = l.acrescimo_p;
    p.acrescimo_v = l.acrescimo_v;
    p.liquido = l.liquido;
    p.evento = l.evento.value_or(0);
    p.tpIntegra = l.tpIntegra.value_or(0);
    p.CNPJ = l.CNPJ;
    p.indPag = l.indPag.value_or(0);
    p.tBand = l.tBand.value_or(0);
    p.nsu = l.NSU;
    p.rede = l.rede;
    p.nome_do_produto = l.Nome_do_Produto;
    p.cAut = l.cAut;
    p.e2e = l.E2E;
    pagamento.pagamentos.push_back(std::move(p));
  }
  Preencher_Lista_Pagamentos(pagamento.pagamentos);
  pagamento.liquido = pagamento.bruto - pagamento.desconto + pagamento.encargo;
  if (FServicos.Pagamento.Mostrar_Tela_Pagamento)
    FServicos.Pagamento.Mostrar_Tela_Pagamento(pagamento);
  if (pagamento.troco > 0) {
    FTela.status.Text = "Troco R$ " + Dinheiro(pagamento.troco);
    FTela.status.FontColor = "red";
    V.Linha.status = {"Troco R$ " + Dinheiro(pagamento.troco), TCorFonte::Vermelho};
  }
  if (!pagamento.ok) return fim();

  // The payment lines as the screen left them, the change off the first
  // cash line that holds it.
  std::vector<TLinhaPagamento> linhas;
  double troco = pagamento.troco;
  for (const TPgto& p : pagamento.pagamentos) {
    TLinhaPagamento l;
    l.forma = p.forma;
    l.dup = p.documento;
    l.venc = p.vencimento;
    l.valor = p.valor;
    l.acrescimo_p = p.acrescimo_p;
    l.acrescimo_v = p.acrescimo_v;
    l.liquido = p.liquido;
    l.evento = p.evento;
    l.tpIntegra = p.tpIntegra;
    l.CNPJ = p.CNPJ;
    l.indPag = p.indPag;
    l.tBand = p.tBand;
    l.NSU = p.nsu;
    l.rede = p.rede;
    l.Nome_do_Produto = p.nome_do_produto;
    l.cAut = p.cAut;
    l.E2E = p.e2e;
    l.valor_pgto_nfe = p.valor;
    if (p.evento == 0 && p.forma_nfe == 0 && p.valor > troco && troco > 0) {
      l.valor_pgto_nfe = p.valor - troco;
      troco = 0;
    }
    linhas.push_back(std::move(l));
  }
  Gravar_Linhas_Pagamento(Dados(), linhas);

  bool pode = true;
  if (V.Venda_Tem_Convenio()) {
    if (P.Venda_cliente.codigo <= 1) FTela.SelecionaClienteVenda("", 1);
    pode = P.Venda_cliente.codigo > 1 && Pode_Convenio();
  }
  if (pode && Pagamentos_Aceitos()) {
    resultado = Gravar_Venda(imprimir, pagamento.troco);
    if (resultado && pagamento.troco > 0 && FlagPath(Dados(), "apresentar_Tela_Fim_Venda") &&
        FServicos.Telas.Mostrar_Tela_Troco)
      FServicos.Telas.Mostrar_Tela_Troco(static_cast<int>(cupom_atual), pagamento.troco);
  } else {
    Alerta("A venda não pode ser finalizada !", 0);
  }
  return fim();
}

bool TFinalizacaoVenda::Finalizar_Venda_Convenio() {
  TVendaEmAndamento& V = Venda();
  long long evento = -1;
  bool achou = false;
  {
    TConsulta c(Dados().dbdados);
    auto& q = c.Abrir({"select evento from formas where descricao='CONVENIO'", {}});
    if (!q.Eof()) {
      achou = true;
      evento = gv::Nulo(q, "evento") ? -1 : gv::Inteiro(q, "evento");
    }
    q.Close();
  }
  if (!achou) {
    Alerta("Não foi encontrada a forma de pagamento CONVENIO !", 0);
    return false;
  }
  if (evento != 2) {
    Alerta("O evento da forma de pagamento CONVENIO está incorreto !", 0);
    return false;
  }
  V.Atualizar_Total_Tela();
  const double total = TextoParaValor(V.Linha.edttotal.texto);
  TLinhaPagamento l;
  l.forma = "CONVENIO";
  l.dup = "NFCe-" + std::to_string(NumeroNFCe(Dados()));
  l.venc = std::floor(platform::Now());
  l.valor = l.liquido = l.valor_pgto_nfe = total;
  l.evento = 2;
  Gravar_Linhas_Pagamento(Dados(), {l});
  // A card is no way round the right to sell on the account or the limit.
  if (!Pode_Convenio()) {
    Alerta("A venda não pode ser finalizada !", 0);
    return false;
  }
  return Gravar_Venda(true, 0);
}

void TFinalizacaoVenda::btfimClick() {
  TPrincipal& P = Principal();
  TVendaEmAndamento& V = Venda();
  const auto contingencia = [this] {
    if (FTela.Ligacoes.Verificar_NFCe_Contingencia) FTela.Ligacoes.Verificar_NFCe_Contingencia();
  };
  if (P.sistema_executando) {
    Recusa("Tenha paciência. O sistema já está executando sua requisição !", 2);
    return contingencia();
  }
  if (TConsulta(Dados().dblocal)
          .Existe({"select codigo from vendanfce where total_liquido<0.001 or total_liquido=null",
                   {}})) {
    Alerta("Valor total de algum item está zerado.", 0);
    return contingencia();
  }
  P.sistema_executando = true;
  FTela.edtref.Enabled = false;
  const auto depois = [&] {
    FTela.edtref.Enabled = true;
    P.sistema_executando = false;
    FTela.SetFocus(FTela.edtref);
    contingencia();
  };
  try {
    bool passou = false;
    if (P.Terminal_Tipo_de_Movimento == 3 && P.Venda_cliente.codigo <= 1) {
      Recusa("O tipo de venda selecionado requer a identificação do CLIENTE !!");
    } else {
      passou = true;
      std::string texto_max =
          TConsulta(Dados().dbdados).Texto({"select vl_max_venda from confignf", {}});
      const double vl_max = texto_max.empty() ? 0 : TextoParaValor(texto_max);
      V.Atualizar_Total_Tela();
      if (vl_max < TextoParaValor(V.Linha.edttotal.texto)) {
        SolicitaAutorizacao(kAcessoVendaAcimaMaximo, true, P.login);
        if (!P.login.Usuario_secundario_logado) {
          Recusa("Operador não autorizado a encerrar o movimento com valor acima do padrão !");
          passou = false;
        }
      }
    }
    if (passou && FlagPath(Dados(), "Exigir_Romaneio_na_Venda") && P.Numero_de_Romaneio.empty()) {
      P.Numero_de_Romaneio = SelecionaRomaneio(Dados(), false);
      if (P.Numero_de_Romaneio.empty()) {
        Recusa("Falta informação do romaneio para encerrar a venda !");
        passou = false;
      }
    }
    if (passou) Finalizar_Venda(true);
  } catch (...) {
    depois();
    throw;
  }
  depois();
}

void TFinalizacaoVenda::btfimnfceClick() {
  TPrincipal& P = Principal();
  TVendaEmAndamento& V = Venda();
  FTela.edtref.Enabled = false;
  const auto depois = [&] {
    FTela.edtref.Enabled = true;
    FTela.SetFocus(FTela.edtref);
  };
  try {
    if (Fiscal_NaoFiscal() < 1) {
      btfimClick();
    } else if (FlagPath(Dados(), "Exigir_Romaneio_na_Venda") && P.Numero_de_Romaneio.empty() &&
               (P.Numero_de_Romaneio = SelecionaRomaneio(Dados(), false)).empty()) {
      Recusa("Está faltando informações para encerrar a venda !");
    } else {
      const std::string titulo = P.NFCe_Titulo;
      const bool vermelho = P.NFCe_TituloVermelho;
      if (Finalizar_Venda(false)) {
        // The sale stays recorded whatever the document's outcome: a
        // failed NFC-e leaves it pending (btnfce issues it later).
        if (Emitir_NFCe_Venda(cupom_atual, 0)) {
          V.Linha.edtref.texto.clear();
        }
        Imprimir_Tickets_Retirada_Venda(Dados(), cupom_atual, P.login.Usuario_principal_codigo,
                                        P.login.Usuario_principal_Nome);
        if (FlagPath(Dados(), "Imprimir_Romaneio_em_NFCe") &&
            FServicos.Emissao.Imprimir_Romaneio_Entrega)
          FServicos.Emissao.Imprimir_Romaneio_Entrega(static_cast<int>(cupom_atual));
      }
      P.NFCe_Titulo = titulo;
      P.NFCe_TituloVermelho = vermelho;
    }
  } catch (...) {
    depois();
    throw;
  }
  depois();
}

void TFinalizacaoVenda::btfechar_nfeClick() {
  TPrincipal& P = Principal();
  P.emitir_nfe = true;
  try {
    btfimClick();
  } catch (...) {
    P.emitir_nfe = false;
    throw;
  }
  P.emitir_nfe = false;
  if (P.numero_da_ultima_venda <= 0) {
    Alerta("Não foi feito venda ainda depois que o sistema foi iniciado !", 0);
    return;
  }
  const long long venda = cupom_atual > 0 ? cupom_atual : P.numero_da_ultima_venda;
  const std::string nfe = TConsulta(Dados().dbdados)
                              .Texto({"select NFe_numero from cupom where numero=:numero",
                                      {{"numero", std::int64_t{venda}}}});
  auto& e = FServicos.Emissao;
  if (nfe.empty()) {
    if (e.Gerar_NFe_Venda) e.Gerar_NFe_Venda(static_cast<int>(venda));
    return;
  }
  TConsulta c(Dados().dbdados);
  auto& q = c.Abrir({"select enviada,inutilizada from nfe where cNF=:cnf",
                     {{"cnf", std::int64_t{std::llround(TextoParaValor(nfe))}}}});
  const bool achou = !q.Eof();
  const bool feita = achou && (gv::Marcado(q, "enviada") || gv::Marcado(q, "inutilizada"));
  q.Close();
  if (achou && !feita) {
    if (FServicos.Telas.Editar_NFe) FServicos.Telas.Editar_NFe(P.numero_da_ultima_venda);
  } else if (achou) {
    Alerta("Esta nota já foi emitida ou inutilizada !", 0);
  } else {
    ExecutarEmTransacao(Dados().dbdados, {"update cupom set nfe_numero=null where numero=:numero",
                                          {{"numero", std::int64_t{venda}}}});
    if (e.Gerar_NFe_Venda) e.Gerar_NFe_Venda(static_cast<int>(venda));
  }
}

void TFinalizacaoVenda::btnfceClick() {
  TPrincipal& P = Principal();
  const auto limpar_cliente = [this] {
    TVendaCliente venda;
    venda.Venda_cliente = Principal().Venda_cliente;
    TBuscasCliente(Dados()).LimpaClienteVenda(venda);
    Principal().Venda_cliente = venda.Venda_cliente;
    Principal().status_cliente = venda.status_cliente;
    Venda().Linha.status_cliente.texto = venda.status_cliente;
  };
  if (P.numero_da_ultima_venda <= 0) {
    Alerta("Não foi feito venda ainda depois que o sistema foi iniciado !", 0);
    return limpar_cliente();
  }
  TConsulta c(Dados().dbdados);
  auto& q = c.Abrir({"select tem_nfce from cupom where numero=:numero",
                     {{"numero", std::int64_t{P.numero_da_ultima_venda}}}});
  const bool achou = !q.Eof();
  const bool tem_nfce = achou && gv::Marcado(q, "tem_nfce");
  q.Close();
  if (!achou) {
    Alerta("Problemas na busca dos dados da venda !!", 0);
    return limpar_cliente();
  }
  cupom_atual = P.numero_da_ultima_venda;
  const std::string titulo = P.NFCe_Titulo;
  const bool vermelho = P.NFCe_TituloVermelho;
  const int fiscal = Fiscal_NaoFiscal();
  // A fiscal workstation issues here the NFC-e a recording left pending.
  const bool pendente = fiscal == 0 && nfce_pendente && !tem_nfce;
  if (fiscal != 1 && !pendente) {
    Alerta("Sistema em modo exclusivo NFCE. Operação não disponível !", 0);
  } else if (tem_nfce) {
    Alerta("Esta venda já tem NFCe emitida !", 0);
  } else if (Alerta("Emitir a NFCe desta receita ?!", 1)) {
    Emitir_NFCe_Venda(cupom_atual, 0);
  }
  P.NFCe_Titulo = titulo;
  P.NFCe_TituloVermelho = vermelho;
  limpar_cliente();
}

void TFinalizacaoVenda::btcancelavendaClick() {
  TPrincipal& P = Principal();
  Bipe();
  if (!Alerta("A venda em andamento será cancelada (Reiniciar venda) ?!", 1)) return;
  if (!VerificaAcesso(kAcessoCancelarVenda)) {
    Recusa("Operador não autorizado para a operação (4) !");
    return;
  }
  Gravar_log("LIMPEZA DOS PRODUTOS NA TELA ANTES DE FECHAR A VENDA");
  if (!Venda().Reiniciar_Venda()) return;
  if (FTela.Ligacoes.Limpar_Comanda_Carregada)
    FTela.Ligacoes.Limpar_Comanda_Carregada();
  else
    Venda().comanda_geral_sistema = TComanda{};
  if (FServicos.Pedidos.Limpar_Prevenda_Carregada)
    FServicos.Pedidos.Limpar_Prevenda_Carregada();
  else
    Venda().prevenda_geral_sistema = TPre{};
  if (FServicos.Pedidos.Limpar_Pedido_Carregado)
    FServicos.Pedidos.Limpar_Pedido_Carregado();
  else
    Venda().pedido_geral_sistema = TPedido{};
  P.Numero_de_Romaneio.clear();
  Venda().Atualizar_Total_Tela();
}

void TFinalizacaoVenda::btcaixaClick() {
  TPrincipal& P = Principal();
  const auto resumo = [this] {
    if (VerificaAcesso(kAcessoResumoTurno)) {
      if (FServicos.Telas.Resumo_Turno) FServicos.Telas.Resumo_Turno();
    } else {
      Recusa("Usuário não autorizado a efetuar a operação (520) !");
    }
  };
  if (!FlagPath(Dados(), "Ocultar_Visualizacao_Turno")) return resumo();
  Bipe();
  if (Alerta("Deseja ver o turno antes de fazer o encerramento ", 1)) return resumo();
  if (FlagPath(Dados(), "Turno_Habilitar_Contagem")) {
    if (VerificaAcesso(kAcessoFecharTurno)) {
      if (FServicos.Telas.Contagem_Valores) FServicos.Telas.Contagem_Valores();
    } else {
      Recusa("Usuário não autorizado a efetuar a operação (530) !");
    }
    return;
  }
  Bipe();
  if (!Alerta("O turno de caixa será encerrado ?!", 1)) return;
  if (!VerificaAcesso(kAcessoFecharTurno)) return;
  TConsulta c(Dados().dbdados);
  auto& q = c.Abrir({"select data_abertura,hora_abertura,total from pdv where numero=:numero",
                     {{"numero", std::int64_t{P.Terminal_numero_do_turno}}}});
  std::string abertura, total;
  if (!q.Eof()) {
    abertura = gv::Texto(q, "data_abertura") + " " + gv::Texto(q, "hora_abertura");
    total = gv::Texto(q, "total");
  }
  q.Close();
  Gravar_log("ENCERRAMENTO DE TURNO - ABERTO EM " + abertura + " TOTAL R$" + total);
  const platform::TDateTime agora = platform::Now();
  ExecutarEmTransacao(Dados().dbdados, {"update pdv set data_fechamento=" + gv::DataSQL(agora) +
                                            ",hora_fechamento=" + gv::HoraSQL(agora) +
                                            ",turno_fechado=true where numero=:numero",
                                        {{"numero", std::int64_t{P.Terminal_numero_do_turno}}}});
  FTela.Close(mrOk);
}

}  // namespace app
