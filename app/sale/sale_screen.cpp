#include "app/sale/sale_screen.h"

#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/pickers/help_window.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/customer_picker.h"
#include "app/sale/product_search.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen_parts.h"
#include "platform/rounding.h"

namespace app {

using namespace tela_venda;

namespace {

TControle& Novo(TFormulario& F, const char* Nome, TTipoControle Tipo,
                const std::string& Texto = {}) {
  TControle& c = F.Adicionar(Nome, Tipo);
  c.Text = Texto;
  return c;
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
  // The operator's help notes of the working folder.
  Ligacoes.Ajuda = [this] { TAjuda(this->Principal.Opcoes().PastaTrabalho).Executar(); };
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
    return EscolherClienteVenda(Dados(), Pedido);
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

}  // namespace app
