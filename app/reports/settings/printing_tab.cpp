// "Impressões (DANFCe e Comprovantes)".
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/pickers/list_pickers.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/printing/raw_spool.h"
#include "app/emission/printing/receipt_printer.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// The column keeps the position in this list, not the text: "UTF8" is stored as 5. Reordering the
// entries would change the meaning of stored settings.
const std::vector<std::string> kPaginasCodigo = {"Nenhum", "437",  "850", "852",
                                                 "860",    "UTF8", "1252"};
constexpr int kPaginaPadrao = 2;  // "850"
// Position of the customisable model in ModelosImpressora(), and also the number kept in
// tiipo_de_impressora. It has to follow any change in the order of that list.
constexpr int kCustomPos = 7;

// Shorthand for the numeric fields of this tab stored in cfgP, used for the columns and the paper
// advance as well as the numbers of copies.
TCampoConfig Vias(std::string Controle, std::string Rotulo, std::string Coluna, int Limite) {
  return Numero(std::move(Controle), std::move(Rotulo), cfgP, std::move(Coluna),
                TTipoValor::InteiroOuZero, TFiltro::Nenhum, Limite);
}

}  // namespace

TAbaImpressoes::TAbaImpressoes(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Impressões (DANFCe e Comprovantes)", "pgcconfiggeral") {
  TCampoConfig modelo = Lista("cbimpressora_ESC_POS", "Impressora ESC/POS / Modelo de impressora",
                              cfgP, "NFCE_modelo_impressora_ESC_POS", ModelosImpressora());
  modelo.Valor = TTipoValor::PosicaoTexto;
  TCampoConfig largura =
      Numero("edtlargura_nfce_danfce", "Largura da bobina de NFCe", cfgP,
             "NFCE_DANFCe_Largura_Bobina", TTipoValor::InteiroOuZero, TFiltro::Inteiro);
  TCampoConfig pagina =
      Lista("cbpagina", "Página de código", cfgP, "IMPRESSORA_Nao_Fiscal_codigo", kPaginasCodigo);
  pagina.Valor = TTipoValor::Nenhum;  // its own load: a stored text that is no number shows "850"
  // The grid shows the rows of the table impressoes, which the F2 and F3 actions update on their
  // own; it stands for no setting.
  TCampoConfig grade{"DBGridimpressoras", "", TTipoControle::Grid};
  grade.Familia = TFamilia::Nenhuma;
  Campos = {
      Lista("cbmodelodanfce", "Modo de impressão da NFCe", cfgP, "NFCE_danfce_modelo",
            {"Gráfica 80 mm WINDOWS", "Gráfico A4 WINDOWS", "ESC/POS mini impressora"}),
      Texto("edtporta_impressora_ESC_POS", "Impressora", cfgP, "nfce_porta_40", 100),
      Botao("btbuscaportawindows", "..."),
      Marca("cbpreviewdanfce", "Mostrar preview da DANFCe (Somente para gráfico 80mm e A4)", cfgP,
            "nfce_preview"),
      Marca("cbimprimir_danfce", "Perguntar para o operador se deseja imprimir a DANFCE", cfgP,
            "NFCE_Perguntar_Para_Imprimir"),
      largura,
      modelo,
      Botao("btcustom", "Padrão CUSTOM ESC/POS"),
      Rotulo("lbdescricao_impressora_custom", ""),
      Vias("edtcolunas", "Colunas", "Nao_Fiscal_Qtde_Colunas", 30),
      Vias("edtavanco", "Avanço", "NFCE_avanco_impressora_ESC_POS", 0),
      pagina,
      Marca("cbguilhotina_gaveta", "Acionar guilhotina e gaveta quando emitir a NFCe", cfgP,
            "NFCE_Acionar_Gaveta_Guilhotina"),
      Marca("cbreimprimir_nao_fiscal", "Solicitar reimpressão de comprovante não fiscal de venda",
            cfgP, "Nao_Fiscal_reimprimir_cupom"),
      Marca("cbadicional", "Imprimir comprovante adicional para venda realizada por convênio", cfgP,
            "Nao_Fiscal_imprimir_adicional_convenio"),
      Marca("cbeconomico",
            "Utilizar o modo econômico na emissão do comprovanbte não fiscal ( Ítens da venda em "
            "uma linha)",
            cfgP, "Nao_Fiscal_Modo_economico"),
      Marca("cbguiaproducao", "Imprimir guia de produção na finalização da venda", cfgP,
            "imprimir_guia_producao_venda"),
      Marca("cbguiaprodpedido", "Imprimir guia de produção na finalização do pedido", cfgP,
            "imprimir_guia_producao_pedido"),
      Marca("cbtotais_no_romaneio", "Imprimir totais no romaneio", cfgP,
            "ROMANEIO_Imprimir_Totais"),
      Marca("cbromaneionanfce", "Imprimir romaneio ao emitir a NFCe", cfgP,
            "Imprimir_Romaneio_em_NFCe"),
      Marca("cbticket", "Imprimir ticket retirada em VENDA LOCAL", cfgP,
            "Imprimir_Ticket_Retirada"),
      Marca("cbticket_internet", "Imprimir ticket retirada em VENDA INTERNET", cfgP,
            "Imprimir_Ticket_Retirada_internet"),
      Marca("cbticket_tele", "Imprimir ticket retirada em TELE ATENDIMENTO", cfgP,
            "Imprimir_Ticket_Retirada_tele"),
      Marca("cbticket_entrega", "Imprimir ticket retirada em ENTREGA A DOMICÍLIO", cfgP,
            "Imprimir_Ticket_Retirada_entrega"),
      Marca("cbticket_fora", "Imprimir ticket retirada em VENDA FORA DO ESTABELECIMENTO", cfgP,
            "Imprimir_Ticket_Retirada_fora"),
      Vias("edtvias_comprovante", "Vias adicionais do comprovante", "COMPROVANTE_Vias", 30),
      Vias("edtviasromaneio", "Quantidade de vias do romaneio", "Romaneio_vias_impresso", 30),
      Lista("cbtipoticket", "Modo do TICKET RETIRADA", cfgP, "TICKET_Tipo_Emissao",
            {"Normal", "Setorizado"}),
      Texto("edtimpressora_geral", "Impressora de relatórios ", cfgP, "IMPRESSORA_Geral", 100),
      Botao("btbuscaimpressora_geral", "..."),
      Marca("cb_comprovante_payer", "Perguntar se deseja imprimir via do cliente no TEF Payer",
            cfgP, "perguntar_segunda_via_payer"),
      Marca("cb_perguntar_impressao_comanda", "Perguntar se deseja imprimir Extrato de Comanda",
            cfgP, "perguntar_impressao_comanda"),
      grade,
      Botao("btseleciona_impressora_windows", "F2 - Selecionar impressora do Windows"),
      Botao("btseleciona_modelo_de_impressora", "F3 - Modelo de impressora"),
      Botao("btcustom_departamento", "Modelo CUSTOM POS"),
      Botao("btqrcode", "Imprimir QRCode para o aplicativo Servilo"),
      Botao("btsalvadanfce", "&Salvar"),
      Botao("SpeedButton8", "ESC - Cancelar"),
  };
  // Must match the name of the save button in the list above.
  BotaoSalvar = "btsalvadanfce";
}

// Connects the controls to their handlers. The F2 and F3 actions can be reached both by button and
// by key in the grid, and either way they end in the same method.
void TAbaImpressoes::Ligar() {
  C("cbimpressora_ESC_POS").OnChange = [this] { cbimpressora_ESC_POSChange(); };
  C("btbuscaportawindows").OnClick = [this] {
    // The current text is handed to the printer picker and replaced by whatever it returns.
    C("edtporta_impressora_ESC_POS").Text =
        Selecionar_Porta_Impressora(T("edtporta_impressora_ESC_POS"));
  };
  C("btbuscaimpressora_geral").OnClick = [this] {
    C("edtimpressora_geral").Text = Selecionar_Porta_Impressora(T("edtimpressora_geral"));
  };
  C("btcustom").OnClick = [this] { btcustomClick(); };
  C("btseleciona_impressora_windows").OnClick = [this] { F2ImpressoraWindows(); };
  C("btseleciona_modelo_de_impressora").OnClick = [this] { F3ModeloImpressora(); };
  C("btcustom_departamento").OnClick = [this] { btcustom_departamentoClick(); };
  C("btqrcode").OnClick = [this] { btqrcodeClick(); };
  TControle& grade = C("DBGridimpressoras");
  grade.Columns = {"Código", "Descrição da impressora", "Endereço da impressora", "Modelo",
                   "Modelo customizado"};
  // F2 and F3 act while the grid has the focus; ESC closes the screen.
  grade.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::F(2)) {
      Key = 0;
      F2ImpressoraWindows();
    } else if (Key == vk::F(3)) {
      Key = 0;
      F3ModeloImpressora();
    } else if (Key == vk::Escape) {
      Key = 0;
      Tela.Close(mrCancel);
    }
  };
  // These two lists get the same ESC handling as the grid.
  for (const char* lista : {"cbmodelodanfce", "cbimpressora_ESC_POS"})
    C(lista).OnKeyDown = [this](int& Key, TShiftState) {
      if (Key == vk::Escape) {
        Key = 0;
        Tela.Close(mrCancel);
      }
    };
}

// Fills the settings, corrects those with special defaults, and brings the workstation's printer
// list up to date before showing it.
void TAbaImpressoes::Carregar() {
  CarregarCampos();
  const TLinhaConfig path = Armazem.Ler(
      cfgP,
      {"NFCE_DANFCe_Largura_Bobina", "IMPRESSORA_Nao_Fiscal_codigo", "nfce_impressora_padrao"});
  // Only an empty column is replaced by 280; a stored zero is shown as it is.
  if (path.at("NFCE_DANFCe_Largura_Bobina").empty()) C("edtlargura_nfce_danfce").Text = "280";
  const std::string pagina = path.at("IMPRESSORA_Nao_Fiscal_codigo");
  int posicao = kPaginaPadrao;
  try {
    // usado receives how many characters stoi consumed, and the number counts only if that is the
    // whole text: "5" selects UTF8, while "5x" consumes one of two characters and keeps the
    // default. Text without a leading number makes stoi throw, and the empty catch keeps the
    // default as well.
    std::size_t usado = 0;
    if (!pagina.empty()) {
      const int n = std::stoi(pagina, &usado);
      if (usado == pagina.size()) posicao = n;
    }
  } catch (const std::exception&) {
  }
  Seleciona("cbpagina", posicao);
  // Stays empty when no custom model was chosen. The description is looked up in the local
  // database by the code in nfce_impressora_padrao.
  std::string custom;
  if (!path.at("nfce_impressora_padrao").empty())
    custom =
        TConsulta(Tela.Dados().dblocal)
            .Texto({"select descricao from iescpos where codigo=:codigo",
                    {{"codigo", std::int64_t{InteiroDoTexto(path.at("nfce_impressora_padrao"))}}}});
  C("lbdescricao_impressora_custom").Text = custom;
  // Called directly so that the custom button and its label match the model just loaded.
  cbimpressora_ESC_POSChange();
  // The shop's production printers this workstation does not list yet.
  TConsulta banco(Tela.Dados().dbdados);
  // The shop's list is copied to memory and the query closed before the local database is touched.
  auto& q = banco.Abrir({"select codigo,descricao from impressoras order by codigo", {}});
  std::vector<std::pair<std::int64_t, std::string>> impressoras;
  for (; !q.Eof(); q.Next())
    impressoras.emplace_back(q.FieldByName("codigo").AsInteger(),
                             q.FieldByName("descricao").AsString());
  q.Close();
  TConsulta local(Tela.Dados().dblocal);
  // Adds missing printers and leaves existing rows untouched, so the local name and model given
  // with F2 and F3 survive each load.
  for (const auto& [codigo, descricao] : impressoras)
    if (!local.Existe({"select codigo from impressoes where codigo=:codigo", {{"codigo", codigo}}}))
      local.Executar({"insert into impressoes(codigo,descricao) values(:codigo,:descricao)",
                      {{"codigo", codigo}, {"descricao", descricao}}});
  // Comes after the inserts so that newly added printers appear at once.
  MostrarImpressoes();
  Foco("cbmodelodanfce");
}

// Works in two passes because the object local serves both the list and the lookups of the custom
// model: the list is read and closed first, then the descriptions are filled in.
void TAbaImpressoes::MostrarImpressoes() {
  TControle& grade = C("DBGridimpressoras");
  const int linha = grade.Row;
  grade.Rows.clear();
  TConsulta local(Tela.Dados().dblocal);
  auto& q = local.Abrir(
      {"select codigo,descricao,nome_da_impressora_local,tiipo_de_impressora,modelo_custom "
       "from impressoes order by codigo",
       {}});
  std::vector<std::vector<std::string>> linhas;
  std::vector<std::string> customs;
  for (; !q.Eof(); q.Next()) {
    // A missing type shows "Não definida", whereas a number outside the list of models shows an
    // empty cell instead of indexing past its end.
    std::string modelo = "Não definida";
    if (!q.FieldByName("tiipo_de_impressora").IsNull()) {
      const int tipo = q.FieldByName("tiipo_de_impressora").AsInteger();
      const auto& nomes = ModelosImpressora();
      modelo = tipo >= 0 && tipo < static_cast<int>(nomes.size())
                   ? nomes[static_cast<std::size_t>(tipo)]
                   : "";
    }
    linhas.push_back({q.FieldByName("codigo").AsString(), q.FieldByName("descricao").AsString(),
                      q.FieldByName("nome_da_impressora_local").AsString(), modelo, ""});
    // Runs parallel to linhas, one entry per printer, so the second pass can match them by index.
    customs.push_back(
        q.FieldByName("modelo_custom").IsNull() ? "" : q.FieldByName("modelo_custom").AsString());
  }
  q.Close();
  for (std::size_t i = 0; i < linhas.size(); ++i)
    if (!customs[i].empty())
      linhas[i][4] = local.Texto({"select descricao from iescpos where codigo=:codigo",
                                  {{"codigo", std::int64_t{InteiroDoTexto(customs[i])}}}});
  grade.Rows = std::move(linhas);
  // Restores the former row within the new limits, or -1 for an empty grid, which LinhaImpressao
  // reports as no printer.
  grade.Row =
      grade.Rows.empty() ? -1 : std::clamp(linha, 0, static_cast<int>(grade.Rows.size()) - 1);
}

// Returns the code of the selected printer, not its row: the value is parsed from the first cell,
// so "Código" must stay the first column. -1 means that no row is selected, and the callers stop
// on it.
int TAbaImpressoes::LinhaImpressao() {
  TControle& grade = C("DBGridimpressoras");
  if (grade.Row < 0 || grade.Row >= static_cast<int>(grade.Rows.size())) return -1;
  return std::stoi(grade.Rows[static_cast<std::size_t>(grade.Row)][0]);
}

void TAbaImpressoes::Salvar() {
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  // cbpagina is marked with Valor Nenhum, so its position is added here by hand; without this line
  // a change of code page would not be stored.
  gravacao.Definir(cfgP, "IMPRESSORA_Nao_Fiscal_codigo", std::int64_t{Posicao("cbpagina")});
  Armazem.Gravar(gravacao);
  // The hook is optional. When set, it gets the economic mode right after the write, so the
  // printer side need not wait for another load.
  if (Tela.Ligacoes().EconomicoNaImpressora)
    Tela.Ligacoes().EconomicoNaImpressora(Marcado("cbeconomico"));
  // A save moves on to the next tab; an exception in the write skips this and leaves the tab open.
  Tela.MostrarAba(Tela.pgcconfiggeral, "Balança de pesagem e etiqueta");
}

// The custom button and the description make sense for one model alone, so both follow the list.
void TAbaImpressoes::cbimpressora_ESC_POSChange() {
  const bool custom = Posicao("cbimpressora_ESC_POS") == kCustomPos;
  C("btcustom").Visible = custom;
  C("lbdescricao_impressora_custom").Visible = custom;
}

// Lets the user pick the custom model for the NFCe printer. The choice is stored immediately,
// apart from Salvar, so it holds even if the tab is not saved afterwards.
void TAbaImpressoes::btcustomClick() {
  TPickerTabela picker = PickerModelosImpressora(Tela.Dados());
  picker.Executar();
  rovida::TROVIDATable& modelos = picker.Tabela();
  // The choice is read from the picker's table at its current record; a closed table, no record or
  // a null code leaves the setting unchanged.
  if (!modelos.Active() || modelos.Eof() || modelos.FieldByName("codigo").IsNull()) return;
  TGravacaoConfig gravacao;
  gravacao.Definir(cfgP, "nfce_impressora_padrao",
                   std::int64_t{modelos.FieldByName("codigo").AsInteger()});
  Armazem.Gravar(gravacao);
  C("lbdescricao_impressora_custom").Text = modelos.FieldByName("descricao").AsString();
}

// Gives the selected production printer its Windows printer on this workstation. The picker starts
// from the NFCe printer's name, not from the one the row already has.
void TAbaImpressoes::F2ImpressoraWindows() {
  const int codigo = LinhaImpressao();
  if (codigo < 0) return;
  const std::string nome = Selecionar_Porta_Impressora(T("edtporta_impressora_ESC_POS"));
  // An empty answer keeps the name already stored.
  if (nome.empty()) return;
  TConsulta(Tela.Dados().dblocal)
      .Executar({"update impressoes set nome_da_impressora_local=:nome where codigo=:codigo",
                 {{"nome", nome}, {"codigo", std::int64_t{codigo}}}});
  MostrarImpressoes();
}

void TAbaImpressoes::F3ModeloImpressora() {
  const int codigo = LinhaImpressao();
  if (codigo < 0) return;
  const int modelo = BuscaModeloImpressora();
  if (modelo < 0) return;
  // The custom model keeps modelo_custom, so picking it again does not lose the earlier choice.
  // Any other model sets that column to null; otherwise the grid would go on showing a custom
  // description beside a standard model.
  if (modelo == kCustomPos)
    TConsulta(Tela.Dados().dblocal)
        .Executar({"update impressoes set tiipo_de_impressora=:tipo where codigo=:codigo",
                   {{"tipo", std::int64_t{modelo}}, {"codigo", std::int64_t{codigo}}}});
  else
    TConsulta(Tela.Dados().dblocal)
        .Executar({"update impressoes set tiipo_de_impressora=:tipo,modelo_custom=:custom where "
                   "codigo=:codigo",
                   {{"tipo", std::int64_t{modelo}},
                    {"custom", TNuloSQL{platform::TFieldType::ftInteger}},
                    {"codigo", std::int64_t{codigo}}}});
  MostrarImpressoes();
}

// Chooses the custom model of one production printer, as btcustomClick does for the NFCe printer,
// but writes to the printer's row instead of the settings.
void TAbaImpressoes::btcustom_departamentoClick() {
  const int codigo = LinhaImpressao();
  if (codigo < 0) return;
  // The type is fetched from the database because the grid shows the model's name, not its number.
  const std::string tipo =
      TConsulta(Tela.Dados().dblocal)
          .Texto({"select tiipo_de_impressora from impressoes where codigo=:codigo",
                  {{"codigo", std::int64_t{codigo}}}});
  // The value arrives as text, hence the comparison with "7". A printer of another type is
  // refused, in keeping with F3, which clears modelo_custom for such types.
  if (tipo != std::to_string(kCustomPos)) {
    Bipe();
    Alerta("O modelo de impressora não pode ser customizada !", 0);
    return;
  }
  TPickerTabela picker = PickerModelosImpressora(Tela.Dados());
  picker.Executar();
  rovida::TROVIDATable& modelos = picker.Tabela();
  if (!modelos.Active() || modelos.Eof() || modelos.FieldByName("codigo").IsNull()) return;
  TConsulta(Tela.Dados().dblocal)
      .Executar({"update impressoes set modelo_custom=:custom where codigo=:codigo",
                 {{"custom", std::int64_t{modelos.FieldByName("codigo").AsInteger()}},
                  {"codigo", std::int64_t{codigo}}}});
  MostrarImpressoes();
}

void TAbaImpressoes::btqrcodeClick() {
  // A hook, when set, supplies the address in place of the application's own routine. The app::
  // qualifier tells that routine from the hook of the same name.
  const std::string ip = Tela.Ligacoes().IPLocal ? Tela.Ligacoes().IPLocal() : app::IPLocal();
  // The address is shown in the question so the user can check it before anything is printed.
  if (!Alerta("Imprimir o ticket para LEITOR QRCODE -> IP " + ip + " ?!", 1)) return;
  // The same address goes out twice, inside the code and as readable text below it, so it can
  // still be typed if the code cannot be read.
  Imprimir_Com_Cabecalho(
      {"<qrcode_tipo>3</qrcode_tipo>", "<qrcode_largura>8</qrcode_largura>",
       "<qrcode_error>0</qrcode_error>", "<qrcode>http://" + ip + "</qrcode>", "",
       "Execute a leitura do QRCode acima para", "acessar o aplicativo.", "http://" + ip},
      true);
}

}  // namespace app
