// The resets of the sale screen: the entry line after each item, the sale
// after it was recorded, and the restart of an abandoned or replaced sale
// (card and PIX payments reversed first).
#include <string>
#include <vector>

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/customer_lookups.h"
#include "app/core/startup/main_form.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_state.h"

namespace app {

namespace {

constexpr const char* kLimparTabelas =
    "delete from vendanfce;delete from vendanfce1;delete from vendanfce2;delete from "
    "vendanfce3;delete from vendanfce5;";
constexpr const char* kPagamentoNaoDesfeito =
    "Necessário fazer o cancelamento do Pagamento via TEF para Reiniciar venda!";

void Marinho(TControleLinha& c, const std::string& texto) {
  c.texto = texto;
  c.cor = TCorFonte::Marinho;
}

}  // namespace

void TVendaEmAndamento::Limpar_Linha_Entrada() {
  LiberaMemoria();
  Dialogs().ProcessMessages();
  if (!Config().NFCE_Balanca_Checkout_Continuo) {
    if (Servicos.Desligar_Balanca) Servicos.Desligar_Balanca();
    Balanca_Ligada = false;
    Terminal_Consultar_item = false;
    Marinho(Linha.aviso, "* * *");
    Marinho(Linha.lbqtde, "Qtde.");
  }
  Atualizar_Total_Tela();
  Linha.lbtotalqtde.texto = Total_Quantidade_Venda();
  Marinho(Linha.aviso, "* * *");
  Linha.pncomplemento_visivel = false;
  complemento_item = TComplemento{};
  const auto& config = Config();
  auto& v = Venda_Produto;
  v.codigo = 0;
  v.barra.clear();
  v.ref.clear();
  v.descricao.clear();
  v.un = "UN";
  v.qtde = 1;
  v.Valor_Unit_definido = false;
  v.valor_unitario = v.valor_minimo = v.desconto_percentual = v.deconto_valor =
      v.valor_liq_unitario = 0;
  v.total_bruto = v.total_liquido = 0;
  v.ncm = config.NCM_Padrao;
  v.tributo_percentual = config.tributos_nacionais;
  v.tributo_valor = 0;
  v.CSOSN_CST.clear();
  v.CFOP.clear();
  v.CST_PIS_COFINS = "07";
  v.tipo_de_complemento = 0;
  v.codigo_da_unidade_embalada = 0;
  v.qtde_de_unidades_vendidas = 0;
  v.produto_e_KIT = false;
  Terminal_Consultar_item = false;
  encargos_da_venda = 0;
}

void TVendaEmAndamento::Preparar_Proximo_Item() {
  Linha.edtref.texto.clear();
  Linha.edtqtde.texto = FormataNumeroBR(1, 3);
  Linha.edtsubtotal.texto = FormataNumeroBR(0, 2);
  Marinho(Linha.status, "Produto");
  Atualizar_Total_Tela();
  Venda_Produto.valor_unitario = 0;
  Venda_Produto.total_liquido = 0;
}

void TVendaEmAndamento::Limpar_Tabelas_Venda() {
  TConsulta(Dados().dblocal).Executar({kLimparTabelas, {}});
  Reabrir_Itens();
}

void TVendaEmAndamento::Limpar_Cliente() {
  TVendaCliente venda;
  TBuscasCliente(Dados()).LimpaClienteVenda(venda);
  Principal.Venda_cliente = venda.Venda_cliente;
  Principal.status_cliente = venda.status_cliente;
  Linha.status_cliente.texto = venda.status_cliente;
}

void TVendaEmAndamento::Padroes_Nova_Venda() {
  // Settings and tax rates as they stand when the sale starts.
  Estado().config_lida = false;
  Estado().aliquotas.clear();
  const auto& config = Config();
  const auto& login = Principal.login;
  Principal.Terminal_Codigo_vendedor = login.Usuario_principal_codigo;
  Principal.lbvendedor = "Vendedor : " + std::to_string(login.Usuario_principal_codigo) + " " +
                         login.Usuario_principal_Nome;
  Principal.Terminal_Tipo_de_Movimento = TipoDeMovimentoPadrao(config.Tipo_de_Movimento_Padrao);
  Principal.Terminal_Taxa_de_Servicos = config.tipo_taxa_servico > 1;
  Atualizar_Tipo_Venda();
  obs_linha_1.clear();
  obs_linha_2.clear();
  obs_linha_3.clear();
  obs_linha_4.clear();
}

void TVendaEmAndamento::Limpar_Venda() {
  Limpar_Tabelas_Venda();
  Padroes_Nova_Venda();
  Limpar_Cliente();
  Limpar_Linha_Entrada();
}

bool TVendaEmAndamento::Reiniciar_Venda() {
  auto& estado = Estado();
  struct TPagamentoFeito {
    std::string nsu, cAut, rede, e2e;
    double valor = 0;
  };
  const auto Pagamentos = [&](int evento) {
    std::vector<TPagamentoFeito> feitos;
    TLeitura l(estado.local,
               {"select NSU,cAut,rede,valor,E2E from vendanfce1 where NSU<>null and evento=:evento",
                {{"evento", std::int64_t{evento}}}});
    for (; !l.q.Eof(); l.q.Next())
      feitos.push_back({Texto(l.q, "NSU"), Texto(l.q, "cAut"), Texto(l.q, "rede"),
                        Texto(l.q, "E2E"), Numero(l.q, "valor")});
    return feitos;
  };
  for (const auto& p : Pagamentos(7)) {
    if (!Servicos.SA_Cancelar_tef_paygo ||
        !Servicos.SA_Cancelar_tef_paygo(p.nsu, p.cAut, p.rede, p.valor)) {
      Bipe();
      Alerta(kPagamentoNaoDesfeito, 0);
      return false;
    }
  }
  for (const auto& p : Pagamentos(8)) {
    if (!Servicos.SA_Cancelar_pix || !Servicos.SA_Cancelar_pix(p.e2e)) {
      Bipe();
      Alerta(kPagamentoNaoDesfeito, 0);
      return false;
    }
  }
  Limpar_Tabelas_Venda();
  Terminal_Vl_Frete = 0;
  Limpar_Cliente();
  Limpar_Linha_Entrada();
  Padroes_Nova_Venda();
  Venda_Endereco_entrega = 0;
  Terminal_Consultar_item = false;
  Marinho(Linha.status, "Produto");
  encargos_da_venda = 0;
  Principal.preco_digitado = 0;
  return true;
}

}  // namespace app
