#include "app/sale/sale_screen.h"

#include <cmath>

#include "app/core/base/app_errors.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/customer_lookups.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/lookups/tax_numbers.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/customer_picker.h"
#include "app/sale/instore_barcode.h"
#include "app/sale/order_lookups.h"
#include "app/sale/product_search.h"
#include "app/sale/sale_in_progress.h"
#include "engine/client/components/rovida_table.h"
#include "platform/date_time.h"
#include "platform/rounding.h"

namespace app {

namespace {

constexpr int kAcessoExcluirItem = 5;
constexpr int kAcessoPreco = 7;
constexpr int kAcessoPrecoDigitado = 8;
constexpr int kAcessoFichaCliente = 600;
constexpr int kAcessoPrecoAcimaMaximo = 631;
constexpr int kAcessoVendaAcimaMaximo = 632;

constexpr const char* kNaoPermitido =
    "Operação nao permitida no modo de operação atual do sistema!";
constexpr const char* kPrecoAcimaProduto =
    "Operador não autorizado a vender o produto por preço acima do padrão !";
constexpr const char* kPrecoAcimaTexto =
    "Operador não autorizado a vender produto com preço acima do padrão !";

std::string Dinheiro(double Valor) { return FormataNumeroBR(Valor, 2); }

bool Numerico(const std::string& Texto) { return !Texto.empty() && ContemSoValor(Texto); }

bool ComecaCom(const std::string& Texto, const char* Prefixo) {
  return Texto.rfind(Prefixo, 0) == 0;
}

TControle& Novo(TFormulario& F, const char* Nome, TTipoControle Tipo,
                const std::string& Texto = {}) {
  TControle& c = F.Adicionar(Nome, Tipo);
  c.Text = Texto;
  return c;
}

void Refusal(const std::string& Texto, int Tipo = 0) {
  Bipe();
  Alerta(Texto, Tipo);
}

const char* Cor(TCorFonte Cor) { return Cor == TCorFonte::Vermelho ? "red" : "navy"; }

void Mostra(const TControleLinha& Linha, TControle& Controle) {
  Controle.Text = Linha.texto;
  Controle.FontColor = Cor(Linha.cor);
  Controle.FontSize = Linha.tamanho;
}

// The buttons of the screen's commands: each click is set by the work
// that builds its command, and does nothing until then.
constexpr const char* kBotoes[][2] = {
    {"btcompra", "Compra"},
    {"btcomplementos", "Complementos"},
    {"bttaxa", "Taxa de serviço"},
    {"btorcamentos", "Orçamentos"},
    {"btedtcomplementos", "Editar complementos"},
    {"btfimnfce", "Finalizar NFC-e"},
    {"btkit", "Kit"},
    {"btncm", "NCM"},
    {"bttipovenda", "Tipo de venda"},
    {"btcaixa", "Caixa"},
    {"btgaveta", "Gaveta"},
    {"btsangria_suprimento", "Sangria / Suprimento"},
    {"btutil", "Utilitários"},
    {"btcancelavenda", "Cancelar venda"},
    {"btbuscaprod", "Buscar produto"},
    {"btbuscaprevenda", "Pré-vendas"},
    {"btbuscapedidos", "Pedidos"},
    {"btbalanca", "Balança"},
};

}  // namespace

struct Tfrmprinc::TConfig {
  bool Usar_Cartao_Fidelidade = false;
  bool Juntar_Comandas_ao_Carregar = false;
  bool Avisar_Produto_sem_Estoque = false;
  bool Balanca_checkout_pesar_automatico = false;
  int Balanca_auto_codProdLivre = 0;
  bool beep_maior = false;
  bool Exigir_Romaneio_na_Venda = false;
  bool Duas_Casas = false;
  double vl_max_prod = 0;
  double vl_max_venda = 0;
  int codigo_diversos = 0;
  bool Desativar_AutoCadastro = false;
  std::string mascara;
};

Tfrmprinc::Tfrmprinc(TPrincipal& Principal, TVendaEmAndamento& Venda)
    : TFormulario("Tfrmprinc", "PDV NFC-e - Vendas"),
      Principal(Principal),
      Venda(Venda),
      edtref(Novo(*this, "edtref", TTipoControle::MaskEdit)),
      edtqtde(Novo(*this, "edtqtde", TTipoControle::MaskEdit)),
      edtsubtotal(Novo(*this, "edtsubtotal", TTipoControle::MaskEdit)),
      edttotal(Novo(*this, "edttotal", TTipoControle::MaskEdit)),
      status(Novo(*this, "status", TTipoControle::Label)),
      lbqtde(Novo(*this, "lbqtde", TTipoControle::Label)),
      lbsubtotal(Novo(*this, "lbsubtotal", TTipoControle::Label)),
      aviso(Novo(*this, "aviso", TTipoControle::Label)),
      status_cliente(Novo(*this, "status_cliente", TTipoControle::Label)),
      lbtotalqtde(Novo(*this, "lbtotalqtde", TTipoControle::Label)),
      dbgridprod(Novo(*this, "dbgridprod", TTipoControle::Grid)),
      btapagaitem(Novo(*this, "btapagaitem", TTipoControle::Button, "Excluir ítem")) {
  Novo(*this, "NFCe_Titulo", TTipoControle::Label);
  Novo(*this, "lbtipo_de_venda", TTipoControle::Label);
  Novo(*this, "usuario_logado_nome", TTipoControle::Label);
  Novo(*this, "lbvendedor", TTipoControle::Label);
  Novo(*this, "lbturno", TTipoControle::Label);
  for (const auto& botao : kBotoes) Novo(*this, botao[0], TTipoControle::Button, botao[1]);
  btapagaitem.Hint = "Excluir o ítem selecionado dos produtos da venda";
  dbgridprod.Columns = {"Item", "Código", "Descrição", "Qtde.", "Unitário", "Total"};
  edtref.OnKeyPress = [this](TCaractere& Key) { edtrefKeyPress(Key); };
  edtref.OnKeyDown = [this](int& Key, TShiftState Shift) { edtrefKeyDown(Key, Shift); };
  for (TControle* c : {&edtqtde, &edtsubtotal, &edttotal}) c->OnEnter = [this] { edtqtdeEnter(); };
  edtqtde.OnKeyPress = [this](TCaractere& Key) { edtqtdeKeyPress(Key); };
  dbgridprod.OnKeyDown = [this](int& Key, TShiftState Shift) { dbgridprodKeyDown(Key, Shift); };
  dbgridprod.OnKeyPress = [this](TCaractere& Key) { dbgridprodKeyPress(Key); };
  dbgridprod.OnClick = [this] { Mostrar(); };
  btapagaitem.OnClick = [this] { btapagaitemClick(); };
  FProdutos = std::make_unique<TBuscasProduto>(Dados());
  SetFocus(edtref);
  Mostrar();
}

Tfrmprinc::~Tfrmprinc() = default;

Tdm& Tfrmprinc::Dados() { return Principal.Dados(); }

Tfrmprinc::TConfig Tfrmprinc::Config() {
  TConfig c;
  TConsulta local(Dados().dblocal);
  auto& p = local.Abrir({"select * from path", {}});
  const auto flag = [&p](const char* nome) {
    auto* f = p.FindField(nome);
    return f != nullptr && !f->IsNull() && f->AsBoolean();
  };
  if (!p.Eof()) {
    c.Usar_Cartao_Fidelidade = flag("Usar_Cartao_Fidelidade");
    c.Juntar_Comandas_ao_Carregar = flag("Juntar_Comandas_ao_Carregar");
    c.Avisar_Produto_sem_Estoque = flag("Avisar_Produto_sem_Estoque");
    c.Balanca_checkout_pesar_automatico = flag("Balanca_checkout_pesar_automatico");
    c.beep_maior = flag("beep_maior");
    c.Exigir_Romaneio_na_Venda = flag("Exigir_Romaneio_na_Venda");
    c.Duas_Casas = flag("Considerar_duas_Casas_decimais");
    auto* livre = p.FindField("Balanca_auto_codProdLivre");
    c.Balanca_auto_codProdLivre = livre == nullptr || livre->IsNull() ? 0 : livre->AsInteger();
  }
  p.Close();
  TConsulta banco(Dados().dbdados);
  auto& n = banco.Abrir(
      {"select vl_max_prod,vl_max_venda,codigo_diversos_na_balanca,Desativar_AutoCadastro from "
       "confignf",
       {}});
  if (!n.Eof()) {
    c.vl_max_prod =
        n.FieldByName("vl_max_prod").IsNull() ? 0 : n.FieldByName("vl_max_prod").AsFloat();
    c.vl_max_venda =
        n.FieldByName("vl_max_venda").IsNull() ? 0 : n.FieldByName("vl_max_venda").AsFloat();
    auto& d = n.FieldByName("codigo_diversos_na_balanca");
    c.codigo_diversos = d.IsNull() ? 0 : d.AsInteger();
    auto& a = n.FieldByName("Desativar_AutoCadastro");
    c.Desativar_AutoCadastro = !a.IsNull() && a.AsBoolean();
  }
  n.Close();
  c.mascara = banco.Texto({"select balanca_mascara_leitura from sistema", {}});
  return c;
}

// ---------------------------------------------------------------------------
// What the screen shows.

void Tfrmprinc::Ler() {
  Venda.Linha.edtref.texto = edtref.Text;
  Venda.Linha.edtqtde.texto = edtqtde.Text;
}

void Tfrmprinc::Mostrar() {
  const TLinhaEntrada& l = Venda.Linha;
  Mostra(l.edtref, edtref);
  Mostra(l.edtqtde, edtqtde);
  Mostra(l.edtsubtotal, edtsubtotal);
  Mostra(l.edttotal, edttotal);
  Mostra(l.status, status);
  Mostra(l.lbqtde, lbqtde);
  Mostra(l.lbsubtotal, lbsubtotal);
  Mostra(l.aviso, aviso);
  Mostra(l.lbtotalqtde, lbtotalqtde);
  status_cliente.Text =
      l.status_cliente.texto.empty() ? Principal.status_cliente : l.status_cliente.texto;
  (*this)["NFCe_Titulo"].Text = Principal.NFCe_Titulo;
  (*this)["NFCe_Titulo"].FontColor = Principal.NFCe_TituloVermelho ? "red" : "navy";
  (*this)["lbtipo_de_venda"].Text = Principal.lbtipo_de_venda;
  (*this)["usuario_logado_nome"].Text = Principal.usuario_logado_nome;
  (*this)["lbvendedor"].Text = Principal.lbvendedor;
  (*this)["lbturno"].Text = Principal.Terminal_numero_do_turno > 0
                                ? "Turno " + std::to_string(Principal.Terminal_numero_do_turno)
                                : "";
  Caption = Principal.Caption.empty() ? std::string("PDV NFC-e - Vendas") : Principal.Caption;
  // The grid over the local items, the current row kept where it can be.
  const int atual = dbgridprod.Row;
  const std::size_t antes = dbgridprod.Rows.size();
  dbgridprod.Rows.clear();
  TConsulta local(Dados().dblocal);
  auto& q =
      local.Abrir({"select item_na_venda,codigo,descricao,qtde,valor_unitario,total_liquido from "
                   "vendanfce order by item_na_venda",
                   {}});
  const auto numero = [&q](const char* c, int casas) {
    auto& f = q.FieldByName(c);
    return f.IsNull() ? std::string() : FormataNumeroBR(f.AsFloat(), casas);
  };
  for (; !q.Eof(); q.Next())
    dbgridprod.Rows.push_back({q.FieldByName("item_na_venda").AsString(),
                               q.FieldByName("codigo").AsString(),
                               q.FieldByName("descricao").AsString(), numero("qtde", 3),
                               numero("valor_unitario", 2), numero("total_liquido", 2)});
  q.Close();
  const int linhas = static_cast<int>(dbgridprod.Rows.size());
  // A new item becomes the current row, as the table stands on a row just
  // inserted.
  dbgridprod.Row = linhas == 0                                                        ? -1
                   : (atual < 0 || atual >= linhas || dbgridprod.Rows.size() > antes) ? linhas - 1
                                                                                      : atual;
  Mudou();
}

void Tfrmprinc::AtualizarTotal() { Venda.Atualizar_Total_Tela(); }

void Tfrmprinc::ProximoItem() {
  Venda.Limpar_Linha_Entrada();
  Venda.Preparar_Proximo_Item();
}

bool Tfrmprinc::VendaTemItens() { return TextoParaValor(Venda.Linha.edttotal.texto) != 0; }

void Tfrmprinc::ResetarLegendas() {
  TLinhaEntrada& l = Venda.Linha;
  l.status.texto = "Digitar...";
  l.lbqtde.texto = "Qtde";
  l.lbsubtotal.texto = "Subtotal R$";
  l.edtref.texto.clear();
  l.edtqtde.texto = FormataNumeroBR(0, 3);
  l.edtsubtotal.texto = FormataNumeroBR(0, 2);
  for (TControleLinha* c :
       {&l.status, &l.lbqtde, &l.lbsubtotal, &l.edtref, &l.edtqtde, &l.edtsubtotal})
    c->cor = TCorFonte::Marinho;
}

// ---------------------------------------------------------------------------
// The code field's characters.

void Tfrmprinc::edtrefKeyPress(TCaractere& Key) {
  Ler();
  TeclaDoCodigo(Key);
  Mostrar();
}

void Tfrmprinc::TeclaDoCodigo(TCaractere& Key) {
  if (Key == U'"' || Key == U'\'') {
    Key = 0;
    return;
  }
  if (Principal.limpar_campos) {
    Principal.limpar_campos = false;
    ResetarLegendas();
  }
  const std::string texto = Venda.Linha.edtref.texto;
  switch (Key) {
    case U'*':
    case U'-':
    case U'/':
    case U'=':
      OperadorNumerico(Key, texto);
      Key = 0;
      return;
    case U'+':
      Key = 0;
      Encargos(texto);
      return;
    case U':':
    case U';':
      Key = 0;
      ClientePorTelefone(texto);
      return;
    default: break;
  }
  // Control keys run the commands' buttons.
  static constexpr std::pair<char32_t, const char*> kControle[] = {
      {2, "btcompra"},          {3, "btcomplementos"}, {4, "bttaxa"}, {5, "btorcamentos"},
      {7, "btedtcomplementos"}, {14, "btfimnfce"},     {15, "btkit"}, {16, "btncm"},
      {17, "bttipovenda"},      {20, "btcaixa"}};
  for (const auto& [codigo, botao] : kControle) {
    if (Key != codigo) continue;
    Key = 0;
    if (codigo == 14) {
      ComCodigoDesabilitado([this, botao] { Click((*this)[botao]); });
      SetFocus(edtref);
    } else {
      Click((*this)[botao]);
    }
    Venda.Atualizar_Total_Tela();
    return;
  }
  if (((Key >= U'A' && Key <= U'Z') || (Key >= U'a' && Key <= U'z')) && texto.empty())
    TeclaDeAtalho(Key);
  if (Key == U'\r') {
    Key = 0;
    Enter();
  }
}

bool Tfrmprinc::OperadorNumerico(char32_t Key, const std::string& Texto) {
  if (!Numerico(Texto)) return false;
  std::string numero = Texto;
  for (char& c : numero)
    if (c == '.') c = ',';
  const double v = TextoParaValor(AjustaCasasDecimais(numero, Config().Duas_Casas));
  TItem_Venda_NFCe& item = Venda.Venda_Produto;
  TLinhaEntrada& l = Venda.Linha;
  switch (Key) {
    case U'*':
      l.edtqtde.texto = FormataNumeroBR(v, 4);
      item.qtde = v;
      break;
    case U'/':
      l.edtsubtotal.texto = FormataNumeroBR(v, 4);
      if (item.qtde == 1)
        item.total_liquido = v;
      else
        item.valor_unitario = v;
      break;
    case U'=': {
      const auto define = [&](bool ComTeste) {
        if (v > 0 || !ComTeste) {
          item.Valor_Unit_definido = true;
          item.valor_unitario = platform::RoundABNT(v, 3);
          item.valor_liq_unitario = item.valor_unitario;
          l.aviso.texto = "Valor unitário definido para R$" + Dinheiro(item.valor_unitario);
          if (Venda.encargos_da_venda > 0)
            l.aviso.texto += "  Encargos -> R$ " + Dinheiro(Venda.encargos_da_venda);
        } else {
          item.Valor_Unit_definido = false;
          item.valor_unitario = 0;
          item.valor_liq_unitario = 0;
          l.aviso.texto = "* * *";
        }
      };
      if (VerificaAcesso(kAcessoPreco)) {
        define(true);
      } else if (VerificaAcesso(kAcessoPrecoDigitado)) {
        define(false);
        Venda.Consultar_Produto_Venda("1", Principal.preco_digitado);
        if (Venda.Terminal_Consultar_item) {
          Venda.Consultar_Preco_Item();
          ProximoItem();
        } else if (PrecoMaximoPermitido()) {
          Venda.Vender_Item();
          ProximoItem();
        } else {
          Refusal(kPrecoAcimaProduto);
        }
        AtualizarTotal();
        return true;
      } else {
        Refusal("Usuário não autorizado para esta operação (7) !");
        return true;
      }
      break;
    }
    case U'-':
      if (!VerificaAcesso(kAcessoPreco)) {
        Refusal("Usuário não autorizado para esta operação (7) !");
        return true;
      }
      item.desconto_percentual = v;
      if (v > 0) {
        l.lbsubtotal = {"(Subtotal R$)", TCorFonte::Vermelho, 24};
      } else {
        l.lbsubtotal = {"Subtotal R$", TCorFonte::Marinho, 26};
      }
      break;
    default: return false;
  }
  l.edtref.texto.clear();
  return true;
}

void Tfrmprinc::Encargos(const std::string& Texto) {
  TLinhaEntrada& l = Venda.Linha;
  const TItem_Venda_NFCe& item = Venda.Venda_Produto;
  const std::string definido = "Valor unitário definido para R$" + Dinheiro(item.valor_unitario);
  if (Numerico(Texto)) {
    const double v = TextoParaValor(AjustaCasasDecimais(Texto, Config().Duas_Casas));
    if (v > 0) {
      Venda.encargos_da_venda = v;
      l.edtref.texto.clear();
      l.aviso.texto = "Encargos -> R$ " + Dinheiro(v);
      if (item.Valor_Unit_definido) l.aviso.texto = definido + "  Encargos -> R$ " + Dinheiro(v);
      return;
    }
    if (v == 0) {
      Venda.encargos_da_venda = 0;
      l.aviso.texto = item.Valor_Unit_definido ? definido : "* * *";
      return;
    }
  }
  Venda.encargos_da_venda = 0;
  l.aviso.texto = item.Valor_Unit_definido ? definido : "* * *";
  Click((*this)["btbuscaprod"]);
}

void Tfrmprinc::ClientePorTelefone(const std::string& Texto) {
  const std::string filtro = Filtro_Pesquisa_Cliente(Texto);
  auto& clientes = Componente(Dados(), "tblcli");
  ReabreComFiltro(clientes, filtro);
  const bool achou = !clientes.IsEmpty();
  Venda.Linha.edtref.texto.clear();
  if (!achou) {
    Refusal("Não foi encontrado nenhum cadastro com esse número de telefone !");
    return;
  }
  SelecionaClienteVenda(filtro, 3);
}

void Tfrmprinc::SelecionaClienteVenda(const std::string& Filtro, int Modo) {
  TTelasCliente telas;
  telas.EscolheCliente = [this](const TPedidoCliente& Pedido) {
    EscolherClienteVenda(Dados(), Pedido);
    return TRespostaCliente{};
  };
  TBuscasCliente buscas(Dados(), telas);
  TVendaCliente venda{.Venda_cliente = Principal.Venda_cliente,
                      .Terminal_Tipo_de_Movimento = Principal.Terminal_Tipo_de_Movimento,
                      .Venda_Endereco_entrega = Venda.Venda_Endereco_entrega,
                      .Terminal_Vl_Frete = Venda.Terminal_Vl_Frete,
                      .status_cliente = Principal.status_cliente};
  buscas.SelecionaClienteVenda(venda, Filtro, std::to_string(Modo));
  Principal.Venda_cliente = venda.Venda_cliente;
  Venda.Venda_Endereco_entrega = venda.Venda_Endereco_entrega;
  Venda.Terminal_Vl_Frete = venda.Terminal_Vl_Frete;
  Principal.status_cliente = venda.status_cliente;
  Venda.Linha.status_cliente.texto = venda.status_cliente;
  AtualizarTotal();
}

bool Tfrmprinc::TeclaDeAtalho(TCaractere& Key) {
  const char letra = static_cast<char>(Key >= U'a' ? Key - U'a' + U'A' : Key);
  TConsulta banco(Dados().dbdados);
  auto& q =
      banco.Abrir({"select produtos.ref from dep,produtos where produtos.codigo=dep.codigo and "
                   "dep.atalho=:atalho",
                   {{"atalho", std::string(1, letra)}}});
  const bool achou = !q.Eof();
  const std::string ref = achou ? q.FieldByName("ref").AsString() : std::string();
  q.Close();
  if (!achou) return false;
  Venda.Linha.edtref.texto = ref;
  Key = U'\r';
  return true;
}

// ---------------------------------------------------------------------------
// Enter: the routes of what the code field holds.

void Tfrmprinc::Enter() {
  const std::string texto = Venda.Linha.edtref.texto;
  if (texto.empty()) {
    FinalizarPorEnter();
    return;
  }
  if (texto.size() == 13 && ValidaGTIN(texto)) {
    const TConfig c = Config();
    const std::string mascara = c.mascara.empty() ? std::string("2CCCC00TTTTTDV") : c.mascara;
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
    if (texto[0] == mascara[0]) return EtiquetaBalanca(texto);
    return ProdutoTreze(texto);
  }
  if (ComecaCom(texto, "Ç")) return Identificador(texto, false);
  if (ComecaCom(texto, "PEDIDO")) return Identificador(texto, true);
  ProdutoTexto(texto);
}

void Tfrmprinc::FinalizarPorEnter() {
  if (Principal.sistema_executando)
    return Refusal("Tenha paciência. O sistema já está executando sua requisição !", 2);
  if (TConsulta(Dados().dblocal)
          .Existe({"select codigo from vendanfce where total_liquido<0.001 or total_liquido=null",
                   {}})) {
    Alerta("Valor total de algum item está zerado.", 0);
    return;
  }
  FinalizarVenda();
  SetFocus(edtref);
}

// Steps 3 on of the finish by Enter; the caller gives the focus back to
// the code field whatever they did.
void Tfrmprinc::FinalizarVenda() {
  if (!(TextoParaValor(Venda.Linha.edttotal.texto) > 0))
    return Refusal("Sem operações para executar com a tecla ENTER !!");
  const TConfig c = Config();
  if (c.Exigir_Romaneio_na_Venda && Principal.Numero_de_Romaneio.empty()) {
    Principal.Numero_de_Romaneio = SelecionaRomaneio(Dados(), false);
    if (Principal.Numero_de_Romaneio.empty())
      return Refusal("Falta informação do romaneio para encerrar a venda !");
  }
  if (Principal.Terminal_Tipo_de_Movimento == 3 && Principal.Venda_cliente.codigo <= 1)
    return Refusal("O tipo de venda selecionado requer a identificação do CLIENTE !!");
  Executando([this] {
    if (Ligacoes.Finalizar_Venda) Ligacoes.Finalizar_Venda(1);
  });
  AtualizarTotal();
}

void Tfrmprinc::Executando(const std::function<void()>& Passos) {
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
  if (Principal.sistema_executando)
    return Refusal("Tenha paciência. O sistema já está executando sua requisição !", 2);
  if (TConsulta(Dados().dblocal)
          .Existe({"select codigo from vendanfce where total_liquido<0.001 or total_liquido=null",
                   {}})) {
    Alerta("Valor total de algum item está zerado.", 0);
    return;
  }
  try {
    Executando([this] { CorpoF5(); });
  } catch (...) {
    SetFocus(edtref);
    throw;
  }
  SetFocus(edtref);
  if (Ligacoes.Verificar_NFCe_Contingencia) Ligacoes.Verificar_NFCe_Contingencia();
}

void Tfrmprinc::CorpoF5() {
  if (Principal.Terminal_Tipo_de_Movimento == 3 && Principal.Venda_cliente.codigo <= 1)
    return Refusal("O tipo de venda selecionado requer a identificação do CLIENTE !!");
  const TConfig c = Config();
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
  Venda.Linha.edtref.texto.clear();
  if (codigo.empty()) return Refusal("Cliente solicitado não encontrado !");
  const int cliente = static_cast<int>(std::lround(TextoParaValor(codigo)));
  if (VendaTemItens()) {
    buscas.LocalizaCliente(cliente);
    TVendaCliente venda;
    venda.Venda_cliente = Principal.Venda_cliente;
    buscas.CarregaClienteVenda(venda);
    Principal.Venda_cliente = venda.Venda_cliente;
    std::string rotulo = RotuloCliente(Principal.Venda_cliente);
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
      comanda.id2 = std::to_string(std::stoi(Codigo.substr(7, 5)));
      comanda.codigo = Principal.Venda_cliente.codigo;
      comanda.nome = Principal.Venda_cliente.nome;
      comanda.obs1_venda = Venda.obs_linha_1;
      comanda.obs2_venda = Venda.obs_linha_2;
      comanda.obs3_venda = Venda.obs_linha_3;
      comanda.obs4_venda = Venda.obs_linha_4;
    }
    comanda.data = std::floor(platform::Now());
    comanda.hora = platform::Now() - comanda.data;
    comanda.terminal = NomeDoComputador();
    comanda.status = true;
    comanda.tipo_movimento = 2;
    const TComanda& carregada = Venda.comanda_geral_sistema;
    if (!carregada.carregada) {
      if (Ligacoes.Gravar_Comanda) Ligacoes.Gravar_Comanda(comanda);
    } else if (carregada.id1 != comanda.id1) {
      if (Config().Juntar_Comandas_ao_Carregar) {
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
    if (Venda.comanda_geral_sistema.carregada) Venda.Reiniciar_Venda();
    if (Ligacoes.Carregar_Comanda) Ligacoes.Carregar_Comanda(aberta);
  } else {
    Refusal("Não existe comanda aberta com esse identificador !");
  }
  Venda.Linha.edtref.texto.clear();
  AtualizarTotal();
}

void Tfrmprinc::CarregarPre(int Numero, bool Pedido) {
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
    numero = Localizar_Pre_Aberta(Dados(), 3, "id_pre", Texto.substr(6));
  } else {
    numero = Localizar_Pre_Aberta(Dados(), 1, "id_pre", Texto);
    if (numero == 0) numero = Localizar_Pre_Aberta(Dados(), 1, "id2", Texto);
  }
  if (numero != 0) return CarregarPre(numero, Pedido);
  Click((*this)[Pedido ? "btbuscapedidos" : "btbuscaprevenda"]);
}

void Tfrmprinc::Orcamento(const std::string& Codigo) {
  const std::string numero = Localizar_Orcamento(Dados(), Codigo);
  if (!numero.empty()) {
    if (Ligacoes.Carregar_Orcamento) Ligacoes.Carregar_Orcamento(numero);
  } else {
    Refusal("O orçamento solicitado não foi encontrado !");
  }
  Venda.Linha.edtref.texto.clear();
  AtualizarTotal();
}

// ---------------------------------------------------------------------------
// Products.

double Tfrmprinc::PrecoProduto() {
  auto& p = Componente(Dados(), "tblprod");
  auto* f = p.FindField("venda");
  return f == nullptr || f->IsNull() ? 0 : f->AsFloat();
}

void Tfrmprinc::AvisoEstoque() {
  auto& p = Componente(Dados(), "tblprod");
  auto* f = p.FindField("qtde");
  const double estoque = f == nullptr || f->IsNull() ? 0 : f->AsFloat();
  if (!(estoque > 0) && Config().Avisar_Produto_sem_Estoque)
    Refusal("O produto selecionado está sem estoque !");
}

bool Tfrmprinc::PrecoMaximoPermitido() {
  if (Config().vl_max_prod >= Venda.Venda_Produto.valor_unitario) return true;
  SolicitaAutorizacao(kAcessoPrecoAcimaMaximo, true, Principal.login);
  return Principal.login.Usuario_secundario_logado;
}

bool Tfrmprinc::BalancaAguardando() {
  if (Venda.Balanca_Ligada && !(TextoParaValor(Venda.Linha.edtqtde.texto) > 0)) {
    Refusal("Aguarde a pesagem da balanca !!");
    return true;
  }
  return false;
}

// The found product sold, or shown in price-check mode; the line reset.
void Tfrmprinc::VenderOuConsultar(bool ChecarPrecoMaximo, const char* Recusa) {
  if (Venda.Terminal_Consultar_item) {
    Venda.Consultar_Preco_Item();
  } else if (!ChecarPrecoMaximo || PrecoMaximoPermitido()) {
    Venda.Vender_Item();
  } else {
    Refusal(Recusa);
  }
  ProximoItem();
  AtualizarTotal();
}

void Tfrmprinc::DialogoPreco(const std::string& Codigo, bool ChecarPrecoMaximo,
                             const char* Recusa) {
  if (!VerificaAcesso(kAcessoPreco)) {
    Refusal("Operador não autorizado para a operação !");
  } else {
    Principal.preco_digitado = 0;
    if (Ligacoes.Preco_Produto) Ligacoes.Preco_Produto();
    if (Principal.preco_digitado > 0) {
      Venda.Consultar_Produto_Venda(Codigo, Principal.preco_digitado);
      return VenderOuConsultar(ChecarPrecoMaximo, Recusa);
    }
  }
  ProximoItem();
  AtualizarTotal();
}

bool Tfrmprinc::VenderPorDescricao(const std::string& Texto, bool AvisarEstoque) {
  auto& p = Componente(Dados(), "tblprod");
  ReabreComFiltro(p, "apagado<>true");
  if (!p.Locate("descricao", platform::TVariant(Texto), 0)) return false;
  if (AvisarEstoque) AvisoEstoque();
  Venda.Consultar_Produto_Venda(p.FieldByName("codigo").AsString(), 0);
  Venda.Vender_Item();
  ProximoItem();
  AtualizarTotal();
  return true;
}

void Tfrmprinc::NaoCadastrado() {
  Bipe();
  if (Config().beep_maior)
    for (int i = 0; i < 5; ++i) Bipe();
  Alerta("Produto não cadastrado !", 2);
  ProximoItem();
  AtualizarTotal();
}

void Tfrmprinc::EtiquetaBalanca(const std::string& Codigo) {
  const TConfig c = Config();
  TBalcInStore etiqueta;
  if (!c.mascara.empty()) etiqueta.Codificacao = c.mascara;
  try {
    etiqueta.Desmembrar(Codigo);
  } catch (const std::exception& e) {
    return Refusal(e.what());
  }
  TItem_Venda_NFCe& item = Venda.Venda_Produto;
  if (etiqueta.Total > 0)
    item.total_liquido = etiqueta.Total;
  else
    item.qtde = etiqueta.Peso;
  Venda.Linha.edtqtde.texto = FormataNumeroBR(etiqueta.Peso, 3);
  const bool diversos =
      etiqueta.Codigo.empty() || etiqueta.Codigo.find_first_not_of('0') == std::string::npos;
  std::string procurado = etiqueta.Codigo;
  if (diversos) {
    // The scale's generic product stands for a label without a product.
    procurado = TConsulta(Dados().dbdados)
                    .Texto({"select barra from produtos where codigo=:codigo",
                            {{"codigo", std::int64_t{c.codigo_diversos}}}});
    item.Valor_Unit_definido = true;
    item.valor_unitario = etiqueta.Total;
    item.qtde = 1;
  }
  bool achou = false;
  if (diversos || procurado.size() > 6) {
    achou = !procurado.empty() && FProdutos->LocalizaProdutoPorBarra(procurado);
  } else {
    achou = FProdutos->LocalizaProdutoPorCodigoBalanca(procurado) ||
            FProdutos->LocalizaProdutoPorBarra(procurado);
  }
  if (!achou) return NaoCadastrado();
  AvisoEstoque();
  const std::string codigo = Componente(Dados(), "tblprod").FieldByName("codigo").AsString();
  if (PrecoProduto() > 0) {
    Venda.Consultar_Produto_Venda(codigo, 0);
    return VenderOuConsultar(true, kPrecoAcimaProduto);
  }
  DialogoPreco(codigo, true, kPrecoAcimaProduto);
}

void Tfrmprinc::ProdutoTreze(const std::string& Codigo) {
  if (BalancaAguardando()) return;
  auto& p = Componente(Dados(), "tblprod");
  if (FProdutos->LocalizaProduto(Codigo)) {
    AvisoEstoque();
    const std::string codigo = p.FieldByName("codigo").AsString();
    if (PrecoProduto() > 0) {
      Venda.Consultar_Produto_Venda(codigo, 0);
      return VenderOuConsultar(false, kPrecoAcimaProduto);
    }
    return DialogoPreco(codigo, false, kPrecoAcimaProduto);
  }
  if (VenderPorDescricao(Codigo, false)) return;
  if (!Config().Desativar_AutoCadastro && Venda.Cadastrar_Produto_Servico(Codigo)) {
    const std::string codigo = p.FieldByName("codigo").AsString();
    if (PrecoProduto() > 0) {
      Venda.Consultar_Produto_Venda(codigo, 0);
      if (Venda.Terminal_Consultar_item)
        Venda.Consultar_Preco_Item();
      else
        Venda.Vender_Item();
    } else {
      if (Ligacoes.Preco_Produto) Ligacoes.Preco_Produto();
      FProdutos->LocalizaProdutoPorCodigo(codigo);
      if (PrecoProduto() > 0) {
        Venda.Consultar_Produto_Venda(codigo, 0);
        Venda.Vender_Item();
      }
    }
    ProximoItem();
    AtualizarTotal();
    return;
  }
  NaoCadastrado();
}

void Tfrmprinc::ProdutoTexto(const std::string& Texto) {
  if (BalancaAguardando()) return;
  auto& p = Componente(Dados(), "tblprod");
  if (FProdutos->LocalizaProduto(Texto)) {
    AvisoEstoque();
    const TConfig c = Config();
    const std::string codigo = p.FieldByName("codigo").AsString();
    auto* balanca = p.FindField("balanca");
    const bool por_peso = balanca != nullptr && !balanca->IsNull() && balanca->AsBoolean();
    if (!Venda.Balanca_Ligada && por_peso && c.Balanca_checkout_pesar_automatico &&
        p.FieldByName("un").AsString() == "KG") {
      const double peso = Ligacoes.Obter_Peso_Pesagem ? Ligacoes.Obter_Peso_Pesagem() : 0;
      Venda.Linha.edtqtde.texto = FormataNumeroBR(peso == 0 ? -1 : peso, 3);
    }
    const double qtde = TextoParaValor(Venda.Linha.edtqtde.texto);
    if (qtde < 0) {
      ProximoItem();
      AtualizarTotal();
      return;
    }
    if (PrecoProduto() > 0) {
      Venda.Venda_Produto.qtde = qtde;
      Venda.Consultar_Produto_Venda(codigo, 0);
      if (Venda.Terminal_Consultar_item) {
        Venda.Consultar_Preco_Item();
      } else {
        if (c.Balanca_auto_codProdLivre > 0) OfertaProdutoLivre(c.Balanca_auto_codProdLivre);
        if (PrecoMaximoPermitido())
          Venda.Vender_Item();
        else
          Refusal(kPrecoAcimaTexto);
      }
      ProximoItem();
      AtualizarTotal();
      return;
    }
    return DialogoPreco(codigo, true, kPrecoAcimaTexto);
  }
  if (VenderPorDescricao(Texto, true)) return;
  const std::string filtro = Filtro_Pesquisa_Produto(Texto);
  // Filters take no parameters: the typed text goes in as a quoted literal.
  ReabreComFiltro(p, filtro);
  const bool tem = !p.IsEmpty();
  if (!tem) {
    Bipe();
    if (Config().beep_maior)
      for (int i = 0; i < 5; ++i) Bipe();
    Alerta("Produto não encontrado !", 2);
    return;
  }
  if (Ligacoes.Buscar_Produto) Ligacoes.Buscar_Produto(filtro);
}

void Tfrmprinc::OfertaProdutoLivre(int Livre) {
  const std::string preco = TConsulta(Dados().dbdados)
                                .Texto({"select venda from produtos where codigo=:codigo",
                                        {{"codigo", std::int64_t{Livre}}}});
  if (preco.empty()) return;
  const TItem_Venda_NFCe& item = Venda.Venda_Produto;
  if (item.qtde * item.valor_unitario < TextoParaValor(preco)) return;
  if (!Alerta("O valor é igual ou maior que o produto livre, deseja substituir?", 1)) return;
  Venda.Venda_Produto.qtde = 1;
  Venda.Linha.edtqtde.texto = FormataNumeroBR(1, 3);
  Venda.Consultar_Produto_Venda(std::to_string(Livre), 0);
}

// ---------------------------------------------------------------------------
// Special keys.

void Tfrmprinc::edtrefKeyDown(int& Key, TShiftState Shift) {
  Ler();
  TeclaEspecialDoCodigo(Key, Shift);
  Mostrar();
}

void Tfrmprinc::TeclaEspecialDoCodigo(int& Key, TShiftState) {
  switch (Key) {
    case vk::Escape:
      Key = 0;
      FecharPeloUsuario();
      return;
    case vk::Delete:
      if (Venda.Linha.edtref.texto.empty()) {
        Key = 0;
        btapagaitemClick();
      }
      return;
    default: break;
  }
  const auto botao = [this, &Key](const char* Nome) {
    Key = 0;
    Click((*this)[Nome]);
    Venda.Atualizar_Total_Tela();
  };
  switch (Key) {
    case vk::F(1):
      Key = 0;
      if (Ligacoes.Ajuda) Ligacoes.Ajuda();
      return;
    case vk::F(2):
      Key = 0;
      SelecionaClienteVenda("", 1);
      return;
    case vk::F(3): return botao("btgaveta");
    case vk::F(4):
      Key = 0;
      ComCodigoDesabilitado([this] { Click((*this)["btfimnfce"]); });
      Venda.Atualizar_Total_Tela();
      SetFocus(edtref);
      return;
    case vk::F(5):
      Key = 0;
      FinalizarF5();
      return;
    case vk::F(7): return botao("btsangria_suprimento");
    case vk::F(8): return botao("btbalanca");
    case vk::F(9):
      Key = 0;
      SetFocus(dbgridprod);
      return;
    case vk::F(10): {
      Key = 0;
      Venda.Terminal_Consultar_item = !Venda.Terminal_Consultar_item;
      Venda.Linha.status = Venda.Terminal_Consultar_item
                               ? TControleLinha{"Consultar ítem", TCorFonte::Vermelho}
                               : TControleLinha{"Produto", TCorFonte::Marinho};
      return;
    }
    case vk::F(11): return botao("btutil");
    case vk::F(12): return botao("btcancelavenda");
    default: return;
  }
}

void Tfrmprinc::FecharPeloUsuario() {
  if (!Alerta("Deseja encerrar o sistema ?!", 1)) return;
  if (Ligacoes.Encerrar) Ligacoes.Encerrar();
  Close(mrOk);
}

void Tfrmprinc::edtqtdeEnter() {
  edtref.Enabled = true;
  SetFocus(edtref);
}

void Tfrmprinc::edtqtdeKeyPress(TCaractere& Key) {
  if (!((Key >= U'0' && Key <= U'9') || (Key >= 65 && Key <= 122))) return;
  SetFocus(edtref);
  edtref.Text += TextoDoCaractere(Key);
  Venda.Linha.edtref.texto = edtref.Text;
  Key = 0;
  Mudou();
}

// ---------------------------------------------------------------------------
// The item grid.

void Tfrmprinc::dbgridprodKeyDown(int& Key, TShiftState) {
  switch (Key) {
    case vk::Return:
      Key = 0;
      Editar_Item_Venda();
      return;
    case vk::Escape:
      Key = 0;
      SetFocus(edtref);
      return;
    case vk::Delete:
      Key = 0;
      btapagaitemClick();
      return;
    default: return;
  }
}

void Tfrmprinc::dbgridprodKeyPress(TCaractere& Key) {
  if (!((Key >= U'0' && Key <= U'9') || (Key >= 65 && Key <= 122))) return;
  SetFocus(edtref);
  edtref.Text += TextoDoCaractere(Key);
  Venda.Linha.edtref.texto = edtref.Text;
  Key = 0;
  Mudou();
}

void Tfrmprinc::Editar_Item_Venda() {
  if (dbgridprod.Row < 0 || dbgridprod.Row >= static_cast<int>(dbgridprod.Rows.size())) return;
  const int item = std::stoi(dbgridprod.Rows[static_cast<std::size_t>(dbgridprod.Row)][0]);
  if (Ligacoes.Editar_Item) Ligacoes.Editar_Item(item);
  AtualizarTotal();
  Mostrar();
}

void Tfrmprinc::btapagaitemClick() {
  Ler();
  ExcluirItemAtual();
  Mostrar();
}

void Tfrmprinc::ExcluirItemAtual() {
  if (dbgridprod.Rows.empty() || dbgridprod.Row < 0)
    return Refusal("Não foi selecionado ítem para excluir !");
  if (!VerificaAcesso(kAcessoExcluirItem))
    return Refusal("Usuário não autorizado a executar a operação !");
  Bipe();
  if (!Alerta("Deseja excluir o ítem da venda ?!", 1)) return;
  const int item = std::stoi(dbgridprod.Rows[static_cast<std::size_t>(dbgridprod.Row)][0]);
  const TPre& pre = Venda.prevenda_geral_sistema;
  if (pre.carregada) {
    TConsulta local(Dados().dblocal);
    const std::string pre_item =
        local.Texto({"select PRE_Item from vendanfce where item_na_venda=:item",
                     {{"item", std::int64_t{item}}}});
    TConsulta banco(Dados().dbdados);
    if (!pre_item.empty() &&
        banco.Existe({"select item from pre1 where numero=:numero and item=:item",
                      {{"numero", std::int64_t{pre.numero}},
                       {"item", std::int64_t{std::lround(TextoParaValor(pre_item))}}}})) {
      EmTransacao(Dados().dbdados, [&] {
        banco.Executar({"update pre1 set Status_item=1,Obs='EXCLUSÃO' where item=:item",
                        {{"item", std::int64_t{std::lround(TextoParaValor(pre_item))}}}});
      });
      if (Ligacoes.Atualizar_Totais_Prevenda) Ligacoes.Atualizar_Totais_Prevenda(pre.numero);
    }
  }
  Gravar_log("EXCLUSÃO DE ÍTEM DA TELA DE VENDA");
  Venda.Excluir_Item_Venda(item);
  AtualizarTotal();
}

}  // namespace app
