// "Diversas": gas composition, value limits, the service fee and the
// switches of the sale screen's behaviour.
#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/forms/keys.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

constexpr int kMovimentoPedido = 11;
constexpr int kPosicaoPedido = 8;

TCampoConfig Valor(const char* Controle, std::string Rotulo, TTabelaConfig Tabela,
                   std::string Coluna) {
  TCampoConfig c =
      Numero(Controle, std::move(Rotulo), Tabela, std::move(Coluna), TTipoValor::Decimal);
  c.Familia = TFamilia::ValorDiversas;
  return c;
}

TCampoConfig Composicao(const char* Controle, std::string Rotulo) {
  TCampoConfig c = Valor(Controle, std::move(Rotulo), cfgN, "");
  c.Valor = TTipoValor::Nenhum;
  return c;
}

std::string Numerico(const std::string& Texto) {
  // Money text without its alignment blanks.
  const std::string t = FormataTextoValor(Texto);
  const auto i = t.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : t.substr(i);
}

}  // namespace

TAbaDiversas::TAbaDiversas(Tfrmconfigdados& Tela) : TAbaConfig(Tela, "Diversas", "pgcconfiggeral") {
  TCampoConfig codigo =
      Numero("edtcodigoprod", "Produto", cfgN, "codigo_taxa_servico", TTipoValor::InteiroOuNulo);
  TCampoConfig ref = Texto("edtref", "", cfgN, "", 20, TFiltro::Nenhum, true);
  ref.Valor = TTipoValor::Nenhum;
  ref.Familia = TFamilia::CodigoProduto;
  TCampoConfig desc = Texto("edtdescprod", "Descrição do produto", cfgN, "", 0);
  desc.Valor = TTipoValor::Nenhum;
  TCampoConfig tipomov = Lista(
      "rgtipomov", "Tipo de movimento padrão", cfgP, "Tipo_de_Movimento_Padrao",
      {"Local", "Internet", "Tele Atendimento", "Entrega a Domicilio", "Fora do Estabelecimento",
       "Orçamento de Venda", "Pre Venda", "Comanda de consumo", "Pedido"},
      TTipoControle::RadioGroup);
  tipomov.Valor = TTipoValor::Nenhum;
  TCampoConfig touch =
      Marca("cbtouch", "Usar tela cheia quando configurado para operar como TOUCH SCREEN", cfgP,
            "Formato_de_tela");
  touch.Valor = TTipoValor::Nenhum;
  TCampoConfig taxa =
      Lista("cbtipo_taxa", "Taxa de serviços em atendimento (10%  para bares e restaurantes)", cfgN,
            "tipo_taxa_servico",
            {"Acrescer valor manualmente", "Acrescentar um ítem manualmente",
             "Acrescer valor automaticamente", "Acrescentar um ítem automáticamente"});
  taxa.Valor = TTipoValor::Nenhum;
  TCampoConfig sangria = Valor("edtsangria", "Sangria em R$", cfgN, "Limite_Sangria");
  sangria.Valor = TTipoValor::Nenhum;
  Campos = {
      Composicao("edtglp", "Composição  ANP 210203001 - GLP GLP %"),
      Composicao("edtglgn", "GLGNn %"),
      Composicao("edtglgi", "GLGNi %"),
      Valor("edtvlmaximoprod", "Limite de valores Valor máx. produto R$", cfgN, "vl_max_prod"),
      Valor("edtvlmaximovenda", "Valor máx. p/venda R$", cfgN, "vl_max_venda"),
      sangria,
      taxa,
      codigo,
      ref,
      Botao("btbuscaprod", "..."),
      desc,
      Marca("cbautocadastro", "Desativar o auto cadastro de produtos pelo TSSC na tela de venda",
            cfgN, "Desativar_AutoCadastro"),
      Marca("cbpainel_pedidos", "Apresentar na tela as etapas dos pedidos em para entrega", cfgP,
            "Entrega_Mostrar_Painel"),
      Marca("cbalterarestoque",
            "Permitir ao usuário alterar a quantidade de estoque de produtos na edição do cadastro",
            cfgS, "PRODUTOS_Alterar_Qtde_Manual"),
      Marca("cbtroco", "Mostrar tela de troco da venda sobreposta", cfgP,
            "apresentar_Tela_Fim_Venda"),
      Marca("cbsenha", "Usar o controle de senhas de usuários", cfgS, "PEDIR_SENHA"),
      touch,
      Marca("cbverturno", "Ocultar o resumo de fechamento de turno para o usuário", cfgP,
            "Ocultar_Visualizacao_Turno"),
      Marca("cbcontagem",
            "Exigir contagem dos valores para fechamento do turno sem mostrar turno ao operador",
            cfgP, "Turno_Habilitar_Contagem"),
      Marca("cbcadastrarprodcompra",
            "Cadastrar automaticamente os produtos ao carregar um XML de compra", cfgP,
            "COMPRA_Cadastrar_Produtos_Automatico"),
      Marca("cbcartaofidelidade",
            "Habilitar uso de cartão CONVÊNIO - Código de barras 54xxxxxxxxxxDV", cfgP,
            "Usar_Cartao_Fidelidade"),
      Marca("cbcertificado",
            "Alertar com antecedência de 30 dias o vencimento do certificado digital para assinar "
            "as notas",
            cfgP, "CERTIFICADO_Alerta_Expirar"),
      Marca("cbdecimais",
            "Considerar as casas decimais na digitação de valor unitário  sem o separador decimal "
            "( Para uso com "
            "teclado reduzido ).",
            cfgP, "Considerar_duas_Casas_decimais"),
      Marca("cbvendasemestoque",
            "Avisar ao operador quando efetuar a movimentação de produto sem estoque", cfgP,
            "Avisar_Produto_sem_Estoque"),
      Marca("cbtroco_para_valor_elevado",
            "Solicitar senha para valor de pagamentos elevados  - Troco maior que R$ 200,00", cfgN,
            "Permitir_Troco_Alto"),
      Marca("cbprecoprod", "Não salvar o preço do produto quando digitar na tela de venda", cfgP,
            "VENDA_Alterar_Preco_no_Cadastro"),
      Marca("cbxmlcompras", "Ativar o gerenciador de XML de compras ao abrir o sistema", cfgP,
            "COMPRA_Gerenciar_XML_automatico"),
      Marca("cbimprimiresumoconvenio",
            "Imprimir resumo de limite e crédito no comprovante de venda a convênio", cfgP,
            "CONVENIO_Imprimir_Resumo"),
      Marca("cbviaadicionalconvenio",
            "Imprimir uma via adicional do comprovante de venda a convênio", cfgP,
            "CONVENIO_Imprimir_Via_Adicional"),
      Marca("cb_beep_maior", "Beep maior quando o produto não for encontrado", cfgP, "beep_maior"),
      Marca("cb_permiteSPag", "Permite o usuário marcar o produto na NFe como sem Pagamento", cfgN,
            "permite_prod_Sem_Pag"),
      Lista("rgmodooperacao", "Modo operacional", cfgP, "NFCE_Modo_operacao",
            {"Normal", "PDV Touch"}, TTipoControle::RadioGroup),
      tipomov,
      Lista("cbcarne", "Impressão de carnê - Crediário", cfgP, "Impressao_do_Carne",
            {"Sempre", "Perguntar", "Não imprimir"}),
      Botao("btcomandas", "Imprimir cartão de comandas / Pré Vendas"),
      Botao("btsalvaanp", "&Salvar configuração"),
      Botao("SpeedButton6", "ESC - Cancelar"),
  };
  BotaoSalvar = "btsalvaanp";
}

void TAbaDiversas::Ligar() {
  C("edtcodigoprod").Enabled = false;
  C("edtdescprod").Enabled = false;
  Seleciona("cbcarne", 2);
  C("btbuscaprod").OnClick = [this] { btbuscaprodClick(); };
  C("btcomandas").OnClick = [this] { btcomandasClick(); };
  auto familia = std::move(C("edtref").OnKeyDown);
  C("edtref").OnKeyDown = [this, familia](int& Key, TShiftState Estado) {
    if (Key == vk::Return) {
      Key = 0;
      edtrefEnter();
      return;
    }
    if (familia) familia(Key, Estado);
  };
}

void TAbaDiversas::Carregar() {
  TConsulta composic(Tela.Dados().dbdados);
  auto& q = composic.Abrir({"select pGLP,pGNn,pGNi from composic", {}});
  for (const auto& [campo, coluna] :
       {std::pair{"edtglp", "pGLP"}, {"edtglgn", "pGNn"}, {"edtglgi", "pGNi"}})
    C(campo).Text = q.Eof() || q.FieldByName(coluna).IsNull()
                        ? std::string()
                        : FormataNumeroBR(q.FieldByName(coluna).AsFloat(), 2);
  q.Close();
  CarregarCampos();
  const TLinhaConfig confignf =
      Armazem.Ler(cfgN, {"tipo_taxa_servico", "codigo_taxa_servico", "Limite_Sangria"});
  Seleciona("cbtipo_taxa", 0);
  if (confignf.at("tipo_taxa_servico") != "-1" && !confignf.at("tipo_taxa_servico").empty())
    Seleciona("cbtipo_taxa", std::stoi(confignf.at("tipo_taxa_servico")));
  C("edtref").Text.clear();
  C("edtdescprod").Text.clear();
  if (!confignf.at("codigo_taxa_servico").empty()) {
    TConsulta c(Tela.Dados().dbdados);
    auto& p =
        c.Abrir({"select ref,descricao from produtos where codigo=:codigo",
                 {{"codigo", std::int64_t{InteiroDoTexto(confignf.at("codigo_taxa_servico"))}}}});
    if (!p.Eof()) {
      C("edtref").Text = p.FieldByName("ref").AsString();
      C("edtdescprod").Text = p.FieldByName("descricao").AsString();
    }
    p.Close();
  }
  const TLinhaConfig path =
      Armazem.Ler(cfgP, {"Formato_de_tela", "Tipo_de_Movimento_Padrao", "Impressao_do_Carne"});
  C("cbtouch").Checked = path.at("Formato_de_tela") == "1";
  const std::string mov = path.at("Tipo_de_Movimento_Padrao");
  int posicao = 0;
  if (mov == std::to_string(kMovimentoPedido))
    posicao = kPosicaoPedido;
  else if (!mov.empty() && mov != "-1")
    posicao = std::stoi(mov);
  Seleciona("rgtipomov", posicao);
  C("edtsangria").Text = Numerico(confignf.at("Limite_Sangria"));
  Foco("edtglp");
}

void TAbaDiversas::Salvar() {
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  gravacao.Definir(cfgN, "tipo_taxa_servico", std::int64_t{Posicao("cbtipo_taxa")});
  gravacao.Definir(cfgN, "Limite_Sangria", TextoParaValor(T("edtsangria")));
  // The environment of the NFC-e tab, loaded when the general tab opened.
  gravacao.Definir(cfgN, "operacao", std::int64_t{Posicao("cbambiente")});
  if (Posicao("rgtipomov") < 0) Seleciona("rgtipomov", 0);
  const int mov = Posicao("rgtipomov");
  gravacao.Definir(cfgP, "Tipo_de_Movimento_Padrao",
                   std::int64_t{mov == kPosicaoPedido ? kMovimentoPedido : mov});
  gravacao.Definir(cfgP, "Formato_de_tela", std::int64_t{Marcado("cbtouch") ? 1 : 0});
  const double glp = TextoParaValor(T("edtglp")), gnn = TextoParaValor(T("edtglgn")),
               gni = TextoParaValor(T("edtglgi"));
  std::vector<TComandoSQL> banco;
  for (auto& c : gravacao.Comandos(cfgN)) banco.push_back(std::move(c));
  for (auto& c : gravacao.Comandos(cfgS)) banco.push_back(std::move(c));
  const TParametrosSQL valores = {{"glp", glp}, {"gnn", gnn}, {"gni", gni}};
  if (TConsulta(Tela.Dados().dbdados).Existe({"select pGLP from composic", {}}))
    banco.push_back({"update composic set pGLP=:glp,pGNn=:gnn,pGNi=:gni", valores});
  else
    banco.push_back({"insert into composic(pGLP,pGNn,pGNi) values(:glp,:gnn,:gni)", valores});
  Armazem.GravarBanco(banco);
  if (!Marcado("cbpainel_pedidos") && Tela.Ligacoes().OcultarAgendaEntregas)
    Tela.Ligacoes().OcultarAgendaEntregas();
  Armazem.GravarLocal(gravacao);
  Tela.MostrarAba(Tela.pgcconfiggeral, "Comandas e Orçamentos");
}

void TAbaDiversas::btbuscaprodClick() {
  rovida::TROVIDATable* produtos = Tela.Dados().Table("tblprod");
  if (produtos == nullptr) return;
  TPickerProdutos picker(Tela.Dados(), "ativo<>true");
  picker.Executar();
  if (!produtos->Active() || produtos->Eof() || produtos->FieldByName("codigo").IsNull()) return;
  C("edtcodigoprod").Text = produtos->FieldByName("codigo").AsString();
  C("edtref").Text = produtos->FieldByName("ref").AsString();
  C("edtdescprod").Text = produtos->FieldByName("descricao").AsString();
}

void TAbaDiversas::edtrefEnter() {
  if (T("edtref").empty()) return btbuscaprodClick();
  rovida::TROVIDATable* produtos = Tela.Dados().Table("tblprod");
  if (produtos == nullptr || !TBuscasProduto(Tela.Dados()).LocalizaProduto(T("edtref"))) return;
  C("edtcodigoprod").Text = produtos->FieldByName("codigo").AsString();
  C("edtref").Text = produtos->FieldByName("ref").AsString();
  C("edtdescprod").Text = produtos->FieldByName("descricao").AsString();
}

void TAbaDiversas::btcomandasClick() {
  if (Tela.Automacao() == nullptr) return;
  rovida::TROVIDATable* cartoes = Tela.Automacao()->Tabela("tblcartaoprevenda");
  if (cartoes == nullptr) return;
  if (!cartoes->Active()) cartoes->Open();
  cartoes->First();
  while (!cartoes->Eof()) cartoes->Delete();
  for (int i = 1; i <= 500; ++i) {
    std::string barra = "520000" + ZerosEsquerda(i, 6);
    barra += DigitoEAN13(barra);
    cartoes->Append();
    cartoes->FieldByName("numero").SetAsString(ZerosEsquerda(i, 4));
    cartoes->FieldByName("codigo_barras").SetAsString(barra);
    cartoes->Post();
  }
  if (Tela.Ligacoes().VisualizarCartoes) Tela.Ligacoes().VisualizarCartoes();
}

}  // namespace app
