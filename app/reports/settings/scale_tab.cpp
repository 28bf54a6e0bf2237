// "Balança de pesagem e etiqueta".
#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/file_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"
#include "engine/client/components/rovida_table.h"
#include "platform/date_time.h"

namespace app {

namespace {

// Lets the user choose the label mask, three special products and the serial settings of the
// checkout scale. The constructor describes the fields, Ligar hooks up the product look-ups, and
// Carregar fills the controls each time the tab is shown. The products and the baud rate have code
// of their own here, because the columns hold a product code and the speed itself. BuscaProduto
// changes only what is on screen; nothing is stored until Salvar gathers the controls, writes to
// the database and then to the local settings.
const std::vector<std::string> kModelosBalanca = {
    "Nenhum",   "Filizola", "Toledo",   "Toledo2090", "Toledo2180", "Urano",
    "LucasTec", "Magna",    "Digitron", "Magellan",   "UranoPOP",   "Lider",
    "Rinnert",  "Muller",   "Saturno",  "AFTS",       "Generica",   "Libratek"};
const std::vector<std::string> kBauds = {"2400",  "4800",  "9600",  "14400", "19200",
                                         "38400", "56000", "57600", "115200"};

// The three products of the tab: code, reference and name fields, and
// whether the product must have a scale code.
struct TCamposProduto {
  const char* codigo;
  const char* ref;
  const char* descricao;
  bool exige_balanca;
};
// The position in this table is the Qual of BuscaProduto and MostraProduto. Carregar and Salvar
// tie 0 to codigo_diversos_na_balanca, 1 to Balanca_auto_codProd and 2 to
// Balanca_auto_codProdLivre, so reordering the rows would mix up the stored products.
constexpr TCamposProduto kProdutos[] = {
    {"edtcodigo_diversos", "edtref_diversos", "edtdesc_diversos", false},
    {"edtcodprod_pesagensauto", "edtrefprod_pesagensauto", "edtdescprod_pesagensauto", true},
    {"edtcodprod_buffetlivre", "edtrefprod_buffetlivre", "edtdescprod_buffetlivre", true},
};
constexpr const char* kSemCodigoBalanca = "Necessário que o produto tenha código de balança!";

// Texto marks a field as stored text or as a secret, so the kind has to be put back to Nenhum
// afterwards. The field has no column; MostraProduto and BuscaProduto fill it.
TCampoConfig SoLeitura(const char* Controle, std::string Rotulo) {
  TCampoConfig c = Texto(Controle, std::move(Rotulo), cfgP, "", 0);
  c.Valor = TTipoValor::Nenhum;
  return c;
}

// What is typed here is a search key for BuscaProduto: Salvar reads the product code beside it,
// not this text. The CodigoProduto family makes the screen leave ENTER to this tab.
TCampoConfig Referencia(const char* Controle) {
  TCampoConfig c = Texto(Controle, "", cfgP, "", 20, TFiltro::Nenhum, true);
  c.Valor = TTipoValor::Nenhum;
  c.Familia = TFamilia::CodigoProduto;
  return c;
}

}  // namespace

TAbaBalanca::TAbaBalanca(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Balança de pesagem e etiqueta", "pgcconfiggeral") {
  TCampoConfig baud =
      Lista("cbbaudbalanca", "Velocidade (BAUD)", cfgP, "NFCE_Balanca_Checkout_porta_Baud", kBauds);
  // Lista would store the position, 2 for "9600", but this column holds the speed, 9600. Nenhum
  // leaves the field to Carregar and Salvar, which translate between the two.
  baud.Valor = TTipoValor::Nenhum;
  // The order matters twice. ENTER and the arrows walk the fields in this order, and the lists
  // store a position: "Toledo" is 2 and data bits "8" is 3. Inserting an item in the middle of a
  // list would change the meaning of settings already saved, so new items belong at the end.
  Campos = {
      Texto("edtmascara", "Máscara da pesagem - Etiqueta da balança", cfgS,
            "balanca_mascara_leitura", 30),
      Rotulo("lbmascara1",
             "Esta máscara é usada para interpretar etiqutas de balança sendo o padrão a seguir:"),
      Rotulo("lbmascara2", "C - Código do produto cadastrado na balança"),
      Rotulo("lbmascara3", "T - Total do valor do produto."),
      Rotulo("lbmascara4", "P - Peso do produto"),
      Rotulo("lbmascara5", "DV - Dígito Verificador"),
      Rotulo("lbmascara6",
             "As balanças de pesagem que imprimem etiquetas com código de barras, usam normalmente "
             "um padrão EAN "
             "13, composto por"),
      SoLeitura("edtcodigo_diversos",
                "Produto a ser vendido quando não cadastrado na balança (DIVERSOS)"),
      Referencia("edtref_diversos"),
      Botao("btbuscadiversos", "..."),
      SoLeitura("edtdesc_diversos", ""),
      SoLeitura("edtcodprod_pesagensauto",
                "Produto a ser usado no Aplicativo de pesagens Automáticas"),
      Referencia("edtrefprod_pesagensauto"),
      Botao("SpeedButton15", "..."),
      SoLeitura("edtdescprod_pesagensauto", ""),
      SoLeitura(
          "edtcodprod_buffetlivre",
          "Produto a ser usado no App de pesagens Auto quando ultrapassado valor (buffet livre)"),
      Referencia("edtrefprod_buffetlivre"),
      Botao("btbuscaprod_buffetlivre", "..."),
      SoLeitura("edtdescprod_buffetlivre", ""),
      Botao("btneditarinfosimpbalancaauto", "Editar impressão do APP de pesagens"),
      Texto("edtpastapesagem", "Pasta para carregar arquivos de pesagem externa", cfgP,
            "PESAGEM_Pasta_Carregar_TXT", 100),
      Botao("btbuscapastapesagem", "..."),
      Texto("edtporta_balanca", "Balança de CHECKOUT ( Serial ) Porta", cfgP,
            "NFCE_Balanca_Checkout_porta", 20),
      Lista("cbmodelobalanca", "Modelo da balança", cfgP, "NFCE_Balanca_Checkout_modelo",
            kModelosBalanca),
      baud,
      Lista("cbdatabits", "Data Bits", cfgP, "NFCE_Balanca_Checkout_Data_bits",
            {"5", "6", "7", "8"}),
      Lista("cbparidade", "Parity", cfgP, "NFCE_Balanca_Checkout_Paridade",
            {"none", "odd", "even", "mark", "space"}),
      Lista("cbstopbits", "Stop Bits", cfgP, "NFCE_Balanca_Checkout_Stop_bits",
            {"s1", "s1,5", "s2", ""}),
      Lista("cbhand", "Handshaking", cfgP, "NFCE_Balanca_Checkout_Handshack",
            {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"}),
      Numero("edtintervalo", "Intervalo de leitura(ms)", cfgP, "NFCE_Balanca_Checkout_intervalo",
             TTipoValor::Inteiro, TFiltro::Nenhum, 20),
      Marca(
          "cbcontinuo",
          "Ativar a leitura contínua da balança - Será ativada/desativada pelo usuário com com F8",
          cfgP, "NFCE_Balanca_Checkout_Continuo"),
      Marca("cbpesarprodutoautomatico",
            "Acionar a balança automaticamente quando o produto selecionado for de pesagem", cfgP,
            "Balanca_checkout_pesar_automatico"),
      Botao("btsalvarbalanca", "&Salvar configuração"),
      Botao("SpeedButton4", "ESC - Cancelar"),
  };
  // The screen connects this button to Salvar and shows the text of any standard exception it
  // raises.
  BotaoSalvar = "btsalvarbalanca";
}

// Has to run after the screen has created the controls and given them their common handlers,
// because the key handler of the reference fields is wrapped below.
void TAbaBalanca::Ligar() {
  // The design choices of the lists.
  Seleciona("cbbaudbalanca", 2);
  // Position 3 is "8", as position 2 above is "9600". The baud choice stays as it is when the
  // stored speed is not in kBauds.
  Seleciona("cbdatabits", 3);
  for (const auto& p : kProdutos) {
    // Code and name change only through a look-up, so they cannot disagree with each other. Being
    // disabled also makes the screen's field navigation skip them.
    C(p.codigo).Enabled = false;
    C(p.descricao).Enabled = false;
  }
  C("btbuscadiversos").OnClick = [this] { BuscaProduto(0, false); };
  C("SpeedButton15").OnClick = [this] { BuscaProduto(1, false); };
  C("btbuscaprod_buffetlivre").OnClick = [this] { BuscaProduto(2, false); };
  for (int i = 0; i < 3; ++i) {
    // The handler the screen installed is moved out and kept inside the new one. ENTER is taken
    // here, and the other keys still reach the common navigation.
    auto familia = std::move(C(kProdutos[i].ref).OnKeyDown);
    C(kProdutos[i].ref).OnKeyDown = [this, i, familia](int& Key, TShiftState Estado) {
      if (Key == vk::Return) {
        Key = 0;
        BuscaProduto(i, true);
        return;
      }
      if (familia) familia(Key, Estado);
    };
  }
  C("btbuscapastapesagem").OnClick = [this] {
    C("edtpastapesagem").Text = SelecionaPasta(T("edtpastapesagem"));
  };
  C("btneditarinfosimpbalancaauto").OnClick = [] {
    Dialogs().Show(
        {.Form = "Tfrminfosadcimpressaoappbalanca", .Texts = {"Infos Adicionais impressão "}});
  };
}

// Shows a stored product from its code alone; an empty code just blanks the three fields. A code
// that is not a whole number raises EConvertError from InteiroDoTexto.
void TAbaBalanca::MostraProduto(int Qual, const std::string& Codigo) {
  const TCamposProduto& p = kProdutos[Qual];
  C(p.codigo).Text = Codigo;
  // Blanked before the query, so a code with no row in produtos stays visible with an empty
  // reference and name instead of those of the product shown before.
  C(p.ref).Text.clear();
  C(p.descricao).Text.clear();
  if (Codigo.empty()) return;
  TConsulta c(Tela.Dados().dbdados);
  auto& q = c.Abrir({"select ref,descricao from produtos where codigo=:codigo",
                     {{"codigo", std::int64_t{InteiroDoTexto(Codigo)}}}});
  if (!q.Eof()) {
    C(p.ref).Text = q.FieldByName("ref").AsString();
    C(p.descricao).Text = q.FieldByName("descricao").AsString();
  }
  q.Close();
}

void TAbaBalanca::Carregar() {
  CarregarCampos();
  const TLinhaConfig path = Armazem.Ler(
      cfgP,
      {"NFCE_Balanca_Checkout_porta_Baud", "Balanca_auto_codProd", "Balanca_auto_codProdLivre"});
  const std::string baud = path.at("NFCE_Balanca_Checkout_porta_Baud");
  // Compares texts, so a stored "19200" selects position 4. A speed outside the list selects
  // nothing new.
  for (std::size_t i = 0; i < kBauds.size(); ++i)
    if (kBauds[i] == baud) Seleciona("cbbaudbalanca", static_cast<int>(i));
  MostraProduto(0, Armazem.LerColuna(cfgN, "codigo_diversos_na_balanca"));
  for (int i = 1; i <= 2; ++i) {
    const std::string codigo =
        path.at(i == 1 ? "Balanca_auto_codProd" : "Balanca_auto_codProdLivre");
    // For these two columns 0 stands for no product, so it is shown as empty fields and not looked
    // up.
    MostraProduto(i, codigo == "0" ? std::string() : codigo);
  }
  Foco("edtporta_balanca");
}

// ENTER with a typed reference searches for it directly; ENTER on an empty field and the "..."
// button open the picker. Both ways leave their result as the current row of tblprod, which is
// where the fields are read from at the end.
void TAbaBalanca::BuscaProduto(int Qual, bool PorEnter) {
  const TCamposProduto& p = kProdutos[Qual];
  rovida::TROVIDATable* produtos = Tela.Dados().Table("tblprod");
  if (produtos == nullptr) return;
  bool achou = false;
  if (PorEnter && !T(p.ref).empty()) {
    achou = TBuscasProduto(Tela.Dados()).LocalizaProduto(T(p.ref));
  } else {
    TPickerProdutos picker(Tela.Dados(), "ativo<>true");
    picker.Executar();
    // The picker's outcome is judged by the table: closed, at its end or on a row without a code
    // all count as nothing chosen.
    achou = produtos->Active() && !produtos->Eof() && !produtos->FieldByName("codigo").IsNull();
    // Reached from the button of the two products that need a scale code. DIVERSOS keeps its
    // product when the picker is cancelled, and a cancel after ENTER goes on to the warning below.
    if (!achou && !PorEnter && p.exige_balanca) {
      // Cancelling the picker clears the product.
      MostraProduto(Qual, {});
      return;
    }
  }
  // A product without a scale code is treated as not found, so the previous one stays on screen.
  // DIVERSOS is exempt, since it stands for goods the scale does not know.
  if (achou && p.exige_balanca && produtos->FieldByName("codigo_balanca").AsString().empty())
    achou = false;
  // For DIVERSOS a failed search ends silently, because the warning speaks of a scale code it does
  // not need.
  if (!achou) {
    if (p.exige_balanca) {
      Bipe();
      Alerta(kSemCodigoBalanca, 0);
    }
    return;
  }
  C(p.codigo).Text = produtos->FieldByName("codigo").AsString();
  C(p.ref).Text = produtos->FieldByName("ref").AsString();
  C(p.descricao).Text = produtos->FieldByName("descricao").AsString();
}

void TAbaBalanca::Salvar() {
  // Everything converts before anything is written.
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  // Position -1 means no choice, and indexing kBauds with it would run outside the list. Position
  // 2 is written as the number 9600.
  if (Posicao("cbbaudbalanca") >= 0)
    gravacao.Definir(
        cfgP, "NFCE_Balanca_Checkout_porta_Baud",
        std::int64_t{std::stoi(kBauds[static_cast<std::size_t>(Posicao("cbbaudbalanca"))])});
  // Starts at 1 because DIVERSOS belongs to confignf and is written with the database commands
  // below.
  for (int i = 1; i <= 2; ++i) {
    const std::string codigo = T(kProdutos[i].codigo);
    if (!codigo.empty())
      gravacao.Definir(cfgP, i == 1 ? "Balanca_auto_codProd" : "Balanca_auto_codProdLivre",
                       std::int64_t{InteiroDoTexto(codigo)});
  }
  std::vector<TComandoSQL> banco;
  std::string codigo = T("edtcodigo_diversos");
  // Stays empty unless a product is created, and so tells the end of the method whether there are
  // new texts to show.
  std::string ref;
  // An empty code makes the save create the product itself, with sale price 1 and stock 0. The
  // number n serves as its code and also goes into its reference and barcode.
  if (codigo.empty()) {
    // The product sold for weighings the scale does not know.
    const int n = TContadores(Tela.Dados().dbdados).ProximoCodigoBarras();
    const auto agora = platform::DecodeDateTime(platform::Now());
    const std::string carimbo = ZerosEsquerda(agora.year % 100, 2) + ZerosEsquerda(agora.day, 2) +
                                std::to_string(agora.millisecond);
    std::string barra = "50" + ZerosEsquerda(std::stoll(carimbo), 5) + ZerosEsquerda(n, 5);
    barra += DigitoEAN13(barra);
    ref = "M_" + ZerosEsquerda(n, 6);
    banco.push_back(
        {"insert into produtos(codigo,ref,descricao,un,barra,custo,venda,qtde) "
         "values(:codigo,:ref,:descricao,:un,:barra,:custo,:venda,:qtde)",
         {{"codigo", std::int64_t{n}},
          {"ref", ref},
          {"descricao", std::string("PESAGEM DIVERSAS")},
          {"un", std::string("UN")},
          {"barra", barra},
          {"custo", 0.0},
          {"venda", 1.0},
          {"qtde", 0.0}}});
    codigo = std::to_string(n);
  }
  // Queued after the insert, so the product exists by the time confignf points to it. It runs on
  // every save, with the code on screen or the new one, and has no where clause.
  banco.push_back({"update confignf set codigo_diversos_na_balanca=:codigo",
                   {{"codigo", std::int64_t{InteiroDoTexto(codigo)}}}});
  for (auto& c : gravacao.Comandos(cfgS)) banco.push_back(std::move(c));
  // The database goes first: if it raises, the local settings are not written, the product fields
  // stay as they were and the user remains on this tab.
  Armazem.GravarBanco(banco);
  // The new product is shown only once its insert has gone through. Shown earlier, a failed save
  // would leave a code on screen that the next save would take for an existing product.
  if (!ref.empty()) {
    C("edtcodigo_diversos").Text = codigo;
    C("edtref_diversos").Text = ref;
    C("edtdesc_diversos").Text = "PESAGEM DIVERSAS";
    LiberaMemoria();
  }
  Armazem.GravarLocal(gravacao);
  // Reached only after both writes; it moves on to the next tab and loads it.
  Tela.MostrarAba(Tela.pgcconfiggeral, "Internet");
}

}  // namespace app
