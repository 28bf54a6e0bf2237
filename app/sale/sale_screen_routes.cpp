/*
 * Decides what Enter means for the text in the code field and carries out the routes that are not
 * products: finishing the sale, customer cards, tabs, pre-sales, orders and quotes. An empty field
 * finishes the sale; otherwise the text's length, check digit and prefix choose the route. Both
 * finishes, by Enter and by F5, pass `PodeFinalizar` and then run under `Executando`, whose flag
 * keeps a second finish from starting. The routes work on the sale's copy of the entry line,
 * `Venda.Linha`, not on the controls, and reach other screens through `Ligacoes`, where an unset
 * link is skipped.
 */
#include "app/sale/sale_screen.h"

#include <cmath>

#include "app/core/base/system_routines.h"
#include "app/core/lookups/customer_lookups.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/order_lookups.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen_parts.h"
#include "platform/date_time.h"

namespace app {

using namespace tela_venda;

// ---------------------------------------------------------------------------
// Enter: the routes of what the code field holds.

void Tfrmprinc::Enter() {
  const std::string texto = Venda.Linha.edtref.texto;
  if (texto.empty()) {
    FinalizarPorEnter();
    return;
  }
  // A 13-character text that fails the GTIN check is not read as a card, label or barcode; it goes
  // on to the identifier and text routes.
  if (texto.size() == 13 && ValidaGTIN(texto)) {
    const TConfig c = Config();
    const std::string mascara = c.mascara.empty() ? std::string("2CCCC00TTTTTDV") : c.mascara;
    // The order of the prefixes matters: 571 and 572 must come before 57, which would take both as
    // quotes. With loyalty cards switched off, a 54 code falls through to the label and product
    // tests.
    if (ComecaCom(texto, "54") && c.Usar_Cartao_Fidelidade) return CartaoCliente(texto);
    if (ComecaCom(texto, "52")) return CartaoComanda(texto);
    if (ComecaCom(texto, "571")) return CartaoPre(texto, false);
    if (ComecaCom(texto, "572")) return CartaoPre(texto, true);
    if (ComecaCom(texto, "57")) return Orcamento(texto);
    if (ComecaCom(texto, "51")) {
      if (Ligacoes.Receber_Titulo_Documento) Ligacoes.Receber_Titulo_Documento(texto);
      Venda.Linha.edtref.texto.clear();
      return;
    }
    if (ComecaCom(texto, "53"))
      return Refusal("Recurso de recebimento do vale compras ainda não foi implementado !");
    // Only the first character of the mask decides. With the default mask that is 2, so a valid
    // code starting with 2 is a scale label and what is left is a product barcode.
    if (texto[0] == mascara[0]) return EtiquetaBalanca(texto);
    return ProdutoTreze(texto);
  }
  if (ComecaCom(texto, "Ç")) return Identificador(texto, false);
  if (ComecaCom(texto, "PEDIDO")) return Identificador(texto, true);
  ProdutoTexto(texto);
}

// A finish is refused while another runs, and while an item totals zero.
bool Tfrmprinc::PodeFinalizar() {
  // `Executando` holds this flag for as long as a finish runs.
  if (Principal.sistema_executando) {
    Refusal("Tenha paciência. O sistema já está executando sua requisição !", 2);
    return false;
  }
  if (TConsulta(Dados().dblocal)
          .Existe({"select codigo from vendanfce where total_liquido<0.001 or total_liquido=null",
                   {}})) {
    Alerta("Valor total de algum item está zerado.", 0);
    return false;
  }
  return true;
}

void Tfrmprinc::FinalizarPorEnter() {
  if (!PodeFinalizar()) return;
  FinalizarVenda();
  SetFocus(edtref);
}

// Steps 3 on of the finish by Enter; the caller gives the focus back to
// the code field whatever they did.
void Tfrmprinc::FinalizarVenda() {
  if (!(TextoParaValor(Venda.Linha.edttotal.texto) > 0))
    return Refusal("Sem operações para executar com a tecla ENTER !!");
  const TConfig c = Config();
  // The number chosen stays in the main form, so a finish refused further on does not ask for it
  // again at the next try.
  if (c.Exigir_Romaneio_na_Venda && Principal.Numero_de_Romaneio.empty()) {
    Principal.Numero_de_Romaneio = SelecionaRomaneio(Dados(), false);
    if (Principal.Numero_de_Romaneio.empty())
      return Refusal("Falta informação do romaneio para encerrar a venda !");
  }
  // Customer codes 0 and 1 count as no customer: for movement type 3, code 1 is refused and code 2
  // passes.
  if (Principal.Terminal_Tipo_de_Movimento == 3 && Principal.Venda_cliente.codigo <= 1)
    return Refusal("O tipo de venda selecionado requer a identificação do CLIENTE !!");
  Executando([this] {
    if (Ligacoes.Finalizar_Venda) Ligacoes.Finalizar_Venda(1);
  });
  AtualizarTotal();
}

void Tfrmprinc::Executando(const std::function<void()>& Passos) {
  // Callers test `PodeFinalizar` first, because a nested run would clear the flag while the outer
  // one is still working. The flag is also cleared on an exception; left set, it would block every
  // later finish.
  Principal.sistema_executando = true;
  try {
    ComCodigoDesabilitado(Passos);
  } catch (...) {
    Principal.sistema_executando = false;
    throw;
  }
  Principal.sistema_executando = false;
}

void Tfrmprinc::ComCodigoDesabilitado(const std::function<void()>& Passos) {
  // The field ends up enabled whatever its state was before, so this does not suit a caller that
  // wants it kept disabled.
  edtref.Enabled = false;
  try {
    Passos();
  } catch (...) {
    edtref.Enabled = true;
    throw;
  }
  edtref.Enabled = true;
}

void Tfrmprinc::FinalizarF5() {
  if (!PodeFinalizar()) return;
  try {
    Executando([this] { CorpoF5(); });
  } catch (...) {
    SetFocus(edtref);
    throw;
  }
  // Focus returns only after `Executando` has enabled the field again. The contingency notice
  // follows even when `CorpoF5` refused the finish, since a refusal is a normal return; an
  // exception skips it.
  SetFocus(edtref);
  if (Ligacoes.Verificar_NFCe_Contingencia) Ligacoes.Verificar_NFCe_Contingencia();
}

void Tfrmprinc::CorpoF5() {
  if (Principal.Terminal_Tipo_de_Movimento == 3 && Principal.Venda_cliente.codigo <= 1)
    return Refusal("O tipo de venda selecionado requer a identificação do CLIENTE !!");
  const TConfig c = Config();
  // A total equal to the limit passes: with a limit of 500, 500.00 finishes at once and 500.01
  // needs a second user's authorization.
  if (TextoParaValor(Venda.Linha.edttotal.texto) > c.vl_max_venda) {
    SolicitaAutorizacao(kAcessoVendaAcimaMaximo, true, Principal.login);
    if (!Principal.login.Usuario_secundario_logado)
      return Refusal("Operador não autorizado a ecerrar movimento com valor acima do padrão !");
  }
  if (c.Exigir_Romaneio_na_Venda && Principal.Numero_de_Romaneio.empty()) {
    Principal.Numero_de_Romaneio = SelecionaRomaneio(Dados(), false);
    if (Principal.Numero_de_Romaneio.empty())
      return Refusal("Falta informação do romaneio para encerrar a venda !");
  }
  if (Ligacoes.Finalizar_Venda) Ligacoes.Finalizar_Venda(1);
  AtualizarTotal();
}

void Tfrmprinc::CartaoCliente(const std::string& Codigo) {
  TBuscasCliente buscas(Dados());
  const std::string codigo =
      TConsulta(Dados().dbdados)
          .Texto({"select codigo from cliente where id=:id", {{"id", Codigo}}});
  // Cleared before any refusal, so the next card can be read at once whether or not this one was
  // found.
  Venda.Linha.edtref.texto.clear();
  if (codigo.empty()) return Refusal("Cliente solicitado não encontrado !");
  const int cliente = static_cast<int>(std::lround(TextoParaValor(codigo)));
  // With items in the sale the card makes its holder the sale's customer and finishes on store
  // credit. Without items it opens the customer's statement, which needs its own access right.
  if (VendaTemItens()) {
    buscas.LocalizaCliente(cliente);
    TVendaCliente venda;
    // The loader works on a `TVendaCliente`, so the main form's customer is copied in and the
    // result copied back.
    venda.Venda_cliente = Principal.Venda_cliente;
    buscas.CarregaClienteVenda(venda);
    Principal.Venda_cliente = venda.Venda_cliente;
    std::string rotulo = RotuloCliente(Principal.Venda_cliente);
    // Any debt other than zero is added to the label with two decimals. The label goes both to the
    // main form and to the entry line.
    if (Principal.Venda_cliente.debito != 0)
      rotulo += " R$ " + Dinheiro(Principal.Venda_cliente.debito);
    Principal.status_cliente = rotulo;
    Venda.Linha.status_cliente.texto = rotulo;
    if (Ligacoes.Finalizar_Venda_Convenio) Ligacoes.Finalizar_Venda_Convenio();
    AtualizarTotal();
    return;
  }
  if (!VerificaAcesso(kAcessoFichaCliente))
    return Refusal(MensagemNaoAutorizado(kAcessoFichaCliente));
  if (Ligacoes.Ficha_Financeira) Ligacoes.Ficha_Financeira(cliente);
}

void Tfrmprinc::CartaoComanda(const std::string& Codigo) {
  const auto limpar = [this] {
    if (Ligacoes.Limpar_Comanda_Carregada)
      Ligacoes.Limpar_Comanda_Carregada();
    else
      Venda.comanda_geral_sistema = TComanda{};
  };
  const std::string aberta = Localizar_Comanda_Aberta(Dados(), Codigo);
  if (VendaTemItens()) {
    TComanda comanda;
    if (!aberta.empty()) {
      TConsulta banco(Dados().dbdados);
      auto& q = banco.Abrir(
          {"select id1,id2,id3,codigo,nome,obs1_venda,obs2_venda,obs3_venda,obs4_venda from pre "
           "where numero=:numero",
           {{"numero", std::int64_t{std::lround(TextoParaValor(aberta))}}}});
      if (!q.Eof()) {
        comanda.id1 = q.FieldByName("id1").AsString();
        comanda.id2 = q.FieldByName("id2").AsString();
        comanda.id3 = q.FieldByName("id3").AsString();
        comanda.codigo = q.FieldByName("codigo").IsNull() ? 0 : q.FieldByName("codigo").AsInteger();
        comanda.nome = q.FieldByName("nome").AsString();
        comanda.obs1_venda = q.FieldByName("obs1_venda").AsString();
        comanda.obs2_venda = q.FieldByName("obs2_venda").AsString();
        comanda.obs3_venda = q.FieldByName("obs3_venda").AsString();
        comanda.obs4_venda = q.FieldByName("obs4_venda").AsString();
      }
      q.Close();
    } else {
      comanda.id1 = Codigo;
      // The tab number is the five digits before the check digit, without leading zeros:
      // 5200000000429 holds 00042 there and gives 42. `Enter` passes only 13-character codes, so
      // the cut stays within the text.
      comanda.id2 = std::to_string(std::stoi(Codigo.substr(7, 5)));
      comanda.codigo = Principal.Venda_cliente.codigo;
      comanda.nome = Principal.Venda_cliente.nome;
      comanda.obs1_venda = Venda.obs_linha_1;
      comanda.obs2_venda = Venda.obs_linha_2;
      comanda.obs3_venda = Venda.obs_linha_3;
      comanda.obs4_venda = Venda.obs_linha_4;
    }
    // The whole part of the time value is the date and the fraction the time of day: 45000.75
    // splits into day 45000 and 0.75, which is 18:00.
    comanda.data = std::floor(platform::Now());
    comanda.hora = platform::Now() - comanda.data;
    comanda.terminal = NomeDoComputador();
    comanda.status = true;
    comanda.tipo_movimento = 2;
    const TComanda& carregada = Venda.comanda_geral_sistema;
    // With items in the sale, the loaded tab decides. If there is none, the sale is recorded on
    // this card's tab; if it is another tab, the two are joined or the card is refused, by the
    // setting; if it is the same tab, the sale starts over and the tab is forgotten.
    if (!carregada.carregada) {
      if (Ligacoes.Gravar_Comanda) Ligacoes.Gravar_Comanda(comanda);
    } else if (carregada.id1 != comanda.id1) {
      if (Config().Juntar_Comandas_ao_Carregar) {
        // The current tab is put on the list before the next one loads, because `carregada` refers
        // to the sale's own record, which loading may replace.
        Venda.lista_de_comandas.push_back(carregada);
        if (Ligacoes.Carregar_Comanda && !aberta.empty()) Ligacoes.Carregar_Comanda(aberta);
      } else {
        Refusal("Os produtos da venda estão vinculados a outra comanda !");
      }
    } else {
      Venda.Reiniciar_Venda();
      limpar();
    }
  } else if (!aberta.empty()) {
    // A loaded tab without items still marks the sale, so the sale is restarted before another tab
    // comes in.
    if (Venda.comanda_geral_sistema.carregada) Venda.Reiniciar_Venda();
    if (Ligacoes.Carregar_Comanda) Ligacoes.Carregar_Comanda(aberta);
  } else {
    Refusal("Não existe comanda aberta com esse identificador !");
  }
  Venda.Linha.edtref.texto.clear();
  AtualizarTotal();
}

void Tfrmprinc::CarregarPre(int Numero, bool Pedido) {
  // Only a pre-sale or order already loaded restarts the sale; items entered without one stay in
  // it.
  if (Venda.prevenda_geral_sistema.carregada) Venda.Reiniciar_Venda();
  if (Pedido) {
    if (Ligacoes.Carregar_Pedido) Ligacoes.Carregar_Pedido(std::to_string(Numero), false);
  } else if (Ligacoes.Carregar_Prevenda) {
    Ligacoes.Carregar_Prevenda(std::to_string(Numero));
  }
  Venda.Linha.edtref.texto.clear();
  AtualizarTotal();
}

void Tfrmprinc::CartaoPre(const std::string& Codigo, bool Pedido) {
  // A terminal whose own movement type is 11 may not load orders, and one of type 6 may not load
  // pre-sales.
  if (Principal.Terminal_Tipo_de_Movimento == (Pedido ? 11 : 6)) {
    Alerta(kNaoPermitido, 0);
    return;
  }
  const int numero = Localizar_Pre_Aberta(Dados(), Pedido ? 3 : 1, "id1", Codigo);
  if (numero != 0) CarregarPre(numero, Pedido);
}

void Tfrmprinc::Identificador(const std::string& Texto, bool Pedido) {
  if (Principal.Terminal_Tipo_de_Movimento == (Pedido ? 11 : 6)) {
    Alerta(kNaoPermitido, 0);
    return;
  }
  int numero = 0;
  if (Pedido) {
    // The six letters of PEDIDO are cut off before the search, so PEDIDO123 looks for 123. A
    // pre-sale identifier keeps its leading Ç and is tried on `id_pre` first, then on `id2`.
    numero = Localizar_Pre_Aberta(Dados(), 3, "id_pre", Texto.substr(6));
  } else {
    numero = Localizar_Pre_Aberta(Dados(), 1, "id_pre", Texto);
    if (numero == 0) numero = Localizar_Pre_Aberta(Dados(), 1, "id2", Texto);
  }
  if (numero != 0) return CarregarPre(numero, Pedido);
  // When nothing open matches, the search button is clicked for the operator, and the typed text
  // is left in the field.
  Click((*this)[Pedido ? "btbuscapedidos" : "btbuscaprevenda"]);
}

void Tfrmprinc::Orcamento(const std::string& Codigo) {
  const std::string numero = Localizar_Orcamento(Dados(), Codigo);
  if (!numero.empty()) {
    if (Ligacoes.Carregar_Orcamento) Ligacoes.Carregar_Orcamento(numero);
  } else {
    Refusal("O orçamento solicitado não foi encontrado !");
  }
  // The field is cleared whether or not the quote was found.
  Venda.Linha.edtref.texto.clear();
  AtualizarTotal();
}

}  // namespace app
