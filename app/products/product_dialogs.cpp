/*
 * Runs four screens over the product table that P shares with its caller: each builds its controls
 * and key handlers in the constructor, loads its values in FormActivate and ends through Close.
 * The price and NCM screens write with an SQL update and then call ReabrirEm, while the filter
 * screen only reopens tblprod under another filter. The capture screen polls the camera from a
 * timer, one background fetch at a time, and hands its result over as foto.jpg in the working
 * folder. Controls are looked up by name, so names in constructors and handlers must match.
 */
#include "app/products/product_dialogs.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/file_dialogs.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/products/product_codes.h"
#include "app/products/product_keys.h"
#include "app/products/product_pickers.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- price

Tfrmprecoprod::Tfrmprecoprod(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmprecoprod", "Edição do preço do produto") {
  for (const char* n : {"edtdescricao", "edtun", "edtbarra"}) Edit(n).Enabled = false;
  TControle& preco = Edit("edtvenda");
  preco.Hint = "Preço R$";
  TeclasDoCampo(preco, TTeclasCampo::Numero);
  preco.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return)
      btokClick();
    else if (Key == vk::Escape)
      Close(mrCancel);
    else
      return;
    // A zeroed key counts as handled; the early return above leaves other keys to the field.
    Key = 0;
  };
  Botao("btok", "&Ok").OnClick = [this] { btokClick(); };
  Botao("btvoltar", "ESC - Voltar").OnClick = [this] { Close(mrCancel); };
}

void Tfrmprecoprod::FormActivate() {
  auto& prod = P.tblprod();
  // With no current product the code becomes 0, which btokClick refuses, so nothing is written
  // without a row.
  FCodigo = P.CodigoAtual().value_or(0);
  (*this)["edtdescricao"].Text = TextoCampo(prod, "descricao");
  (*this)["edtun"].Text = TextoCampo(prod, "un");
  (*this)["edtbarra"].Text = TextoCampo(prod, "barra");
  (*this)["edtvenda"].Text = Dinheiro(NumeroCampo(prod, "venda"));
  SetFocus("edtvenda");
}

void Tfrmprecoprod::btokClick() {
  TControle& campo = (*this)["edtvenda"];
  // The text is normalised in the field and parsed from there, so the price stored is the one
  // shown.
  campo.Text = FormataTextoValor(campo.Text);
  const double preco = TextoParaValor(campo.Text);
  // A price up to vl_max_prod passes and one above it needs a second operator: with a limit of
  // 100,00, a price of 100,00 goes on and 100,01 asks. The outcome is read from the same login
  // object that was passed in.
  if (!(TextoParaValor(P.TextoConfignf("vl_max_prod")) >= preco)) {
    TLogin& login = P.principal.login;
    P.principal.Acesso().SolicitaAutorizacao(631, true, login);
    if (!login.Usuario_secundario_logado) {
      Bipe();
      Alerta("Operador não autorizado a vender produto com preço acima do padrão !", 0);
      return;
    }
  }
  if (preco > 0 && FCodigo > 0) {
    // Set before the flag is looked at, so principal gets the price whether or not the register is
    // written.
    P.principal.preco_digitado = preco;
    if (!P.FlagPath("VENDA_Alterar_Preco_no_Cadastro")) {
      P.Gravar({{"update produtos set venda=:venda where codigo=:codigo",
                 {{"venda", preco}, {"codigo", std::int64_t{FCodigo}}}}});
      // The update bypasses the tblprod cursor, so the table is reopened on the same product
      // afterwards.
      P.ReabrirEm(FCodigo);
    }
    return Close(mrOk);
  }
  Bipe();
  Alerta("Não é possível salvar o dado. Falta informação !", 0);
}

// ---------------------------------------------------------------- NCM

Tfrmedtncmprod::Tfrmedtncmprod(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmedtncmprod", "Edição de NCM do produto") {
  Rotulo("lbtitulo", "EDIÇÃO DE NCM");
  TControle& ncm = Edit("edtncm");
  ncm.Hint = "NCM";
  TeclasDoCampo(ncm, TTeclasCampo::Digitos);
  TControle& cest = Edit("edtcest");
  cest.Hint = "CEST";
  TeclasDoCampo(cest, TTeclasCampo::Digitos);
  ncm.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return) {
      // Enter looks up the CEST and overwrites what edtcest held; an empty NCM skips the lookup
      // and keeps it.
      if (!Aparar((*this)["edtncm"].Text).empty())
        (*this)["edtcest"].Text = P.buscas.BuscaCEST(Aparar((*this)["edtncm"].Text));
      SetFocus("edtcest");
    } else if (Key == vk::Escape) {
      Close(mrCancel);
    } else {
      return;
    }
    Key = 0;
  };
  cest.OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return)
      btsalvarClick();
    else if (Key == vk::Escape)
      Close(mrCancel);
    else if (Key == vk::Up)
      SetFocus("edtncm");
    else
      return;
    Key = 0;
  };
  Botao("btcest", "...").OnClick = [this] { btcestClick(); };
  Botao("bthistorico", "?").OnClick = [this] { bthistoricoClick(); };
  Botao("btsalvar", "&Salvar").OnClick = [this] { btsalvarClick(); };
  Botao("btvoltar", "ESC - Voltar").OnClick = [this] { Close(mrCancel); };
}

void Tfrmedtncmprod::FormActivate() {
  auto& prod = P.tblprod();
  // A narrower filter is replaced first, since Locate can only land on a row the filter lets
  // through. The opener must set codigo before activation, as it also picks the row that
  // btsalvarClick updates.
  ReabreComFiltro(prod, "apagado<>true");
  prod.Locate("codigo", platform::TVariant(static_cast<int>(TextoParaValor(codigo))), 0);
  (*this)["edtncm"].Text = TextoCampo(prod, "ncm");
  (*this)["edtcest"].Text = TextoCampo(prod, "CEST");
  SetFocus("edtncm");
}

void Tfrmedtncmprod::btcestClick() {
  const std::string ncm = Aparar((*this)["edtncm"].Text);
  if (ncm.empty()) return;
  (*this)["edtcest"].Text = P.buscas.BuscaCEST(ncm);
  // An empty answer is reported here, while Enter in edtncm moves on in silence.
  if ((*this)["edtcest"].Text.empty()) {
    Bipe();
    Alerta("Este NCM não possui nenhum código CEST para vincular !", 0);
  }
}

void Tfrmedtncmprod::bthistoricoClick() {
  auto& prod = P.tblprod();
  const std::string barra = TextoCampo(prod, "barra");
  if (Aparar(barra).empty()) {
    Bipe();
    Alerta("Falta o código de barras para fazer a consulta no servidor !", 0);
    return;
  }
  const TNCM_CEST r = P.servicos.fornecedor->Consultar_Historico_NCM(
      barra, TextoCampo(prod, "descricao"), (*this)["edtncm"].Text, (*this)["edtcest"].Text);
  // Each field is replaced only when the service returned a value for it, so a partial answer
  // keeps the other one. Nothing is stored until btsalvarClick.
  if (!r.NCM.empty()) (*this)["edtncm"].Text = r.NCM;
  if (!r.CEST.empty()) (*this)["edtcest"].Text = r.CEST;
}

void Tfrmedtncmprod::btsalvarClick() {
  const int c = static_cast<int>(TextoParaValor(codigo));
  P.Gravar({{"update produtos set ncm=:ncm,CEST=:cest where codigo=:codigo",
             {{"ncm", (*this)["edtncm"].Text},
              {"cest", (*this)["edtcest"].Text},
              {"codigo", std::int64_t{c}}}}});
  P.ReabrirEm(c);
  Close(mrOk);
}

// ---------------------------------------------------------------- filter

Tfrmfiltraprod::Tfrmfiltraprod(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmfiltraprod", "Filtragem de produtos") {
  Rotulo("lbtitulo", "Filtragem de Produtos");
  for (const auto& c : {std::pair{"edtref", "Referência"}, std::pair{"edtdescricao", "Descrição"},
                        std::pair{"edtun", "UN"}, std::pair{"edtmarca", "Fábrica/Marca"},
                        std::pair{"edtlinha", "Grupo de produtos"}, std::pair{"edtncm", "NCM"}}) {
    TControle& e = Edit(c.first);
    e.Hint = c.second;
    TeclasDoCampo(e, TTeclasCampo::Texto);
    if (std::string(c.first) != "edtlinha")
      e.OnKeyDown = [this](int& Key, TShiftState) {
        TControle& b = (*this)["rgbalanca"];
        if (Key == vk::F(2))
          b.ItemIndex = 0;
        else if (Key == vk::F(3))
          b.ItemIndex = 1;
        else if (Key == vk::F(11))
          b.ItemIndex = 2;
        else if (Key == vk::F(5))
          (*this)["cbestoque"].Checked = !(*this)["cbestoque"].Checked;
        else if (Key == vk::Escape)
          Close(mrCancel);
        else
          return;
        Key = 0;
      };
  }
  Botao("btlinha", "...").OnClick = [this] { btlinhaClick(); };
  TControle& balanca = Adicionar("rgbalanca", TTipoControle::RadioGroup);
  balanca.Hint = "Exportação p/balança";
  // Filtro passes on the position in this list: 0 sent, 1 not sent, 2 all. F2, F3 and F11 above
  // set the same numbers, so a new order here means changing those keys and FiltroDeProdutos too.
  balanca.Items = {"F2 - Enviado p/balança", "F3 - Não enviado p/balança", "F11 - Todos"};
  balanca.ItemIndex = 2;
  Marca("cbestoque", "F5 - Ocultar produtos sem estoque");
  TControle& cest = Adicionar("rgcest", TTipoControle::RadioGroup);
  cest.Hint = "CEST";
  cest.Items = {"Todos", "Somente produtos SEM CEST", "Somente produtos COM CEST"};
  cest.ItemIndex = 0;
  Botao("btaplicar", "&Aplicar").OnClick = [this] { btaplicarClick(); };
  Botao("btdesfiltrar", "F11 - Desfiltrar").OnClick = [this] { btdesfiltrarClick(); };
  Botao("btvoltar", "ESC - Voltar").OnClick = [this] { Close(mrCancel); };
}

std::string Tfrmfiltraprod::Filtro() {
  TFiltroProdutos f;
  f.ref = (*this)["edtref"].Text;
  f.descricao = (*this)["edtdescricao"].Text;
  f.un = (*this)["edtun"].Text;
  f.marca = (*this)["edtmarca"].Text;
  f.linha = (*this)["edtlinha"].Text;
  f.ncm = (*this)["edtncm"].Text;
  f.balanca = (*this)["rgbalanca"].ItemIndex;
  f.com_estoque = (*this)["cbestoque"].Checked;
  f.cest = (*this)["rgcest"].ItemIndex;
  return FiltroDeProdutos(f);
}

void Tfrmfiltraprod::btaplicarClick() {
  ReabreComFiltro(P.tblprod(), Filtro());
  Close(mrOk);
}

void Tfrmfiltraprod::btdesfiltrarClick() {
  // Drops the conditions from the fields but still hides products marked as deleted.
  ReabreComFiltro(P.tblprod(), "apagado<>true");
  Close(mrOk);
}

void Tfrmfiltraprod::btlinhaClick() { (*this)["edtlinha"].Text = SelecionaLinha(P); }

// ---------------------------------------------------------------- capture

namespace {

constexpr const char* kSemImagem =
    "Não foi possível adquirir a imagem do dispositivo. Verifique a conexão ou configurações!";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which Assinatura rejects by length for bmp, png and gif.
std::string LerArquivo(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) return {};
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Compares the leading bytes with the format the file name claims; a type other than bmp, png or
// gif is tested as JPEG. The size is tested first because compare throws when its start lies past
// the end.
bool Assinatura(const std::string& b, const char* tipo) {
  const std::string t = tipo;
  if (t == "bmp") return b.size() > 2 && b[0] == 'B' && b[1] == 'M';
  // The letters start at the second byte, after the 0x89 that opens a PNG signature.
  if (t == "png") return b.size() > 8 && b.compare(1, 3, "PNG") == 0;
  if (t == "gif") return b.size() > 6 && b.compare(0, 3, "GIF") == 0;
  return EhJPEG(b);
}

}  // namespace

Tfrmcaptura::Tfrmcaptura(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmcaptura", "Captura imagem da WEB CAM") {
  Rotulo("lbtitulo", "Captura de imagem");
  Rotulo("imgcamera", "Imagem da WEB CAM");
  Rotulo("imgcapturada", "Imagem capturada");
  Botao("btcapturar", "F2 - Capturar").OnClick = [this] { btcapturarClick(); };
  Botao("btcarregar", "F3 - Carregar do arquivo").OnClick = [this] { btcarregarClick(); };
  Marca("cbtransparencia", "Ativar transparência");
  Botao("btok", "&Ok").OnClick = [this] { btokClick(); };
  Botao("btcancelar", "ESC - Cancelar").OnClick = [this] { Close(mrCancel); };
  for (const char* n : {"btcapturar", "btok", "btcancelar"})
    (*this)[n].OnKeyDown = [this](int& Key, TShiftState) {
      if (Key == vk::F(2) || Key == vk::Return)
        btcapturarClick();
      else if (Key == vk::Escape)
        Close(mrCancel);
      else
        return;
      Key = 0;
    };
  timer.OnTimer = [this] { timerTimer(); };
}

Tfrmcaptura::~Tfrmcaptura() {
  // Stopped first, so that no tick starts another fetch while the destructor waits.
  timer.SetEnabled(false);
  // A fetch in flight ends within its time-out.
  if (FBusca.valid()) FBusca.wait();
}

void Tfrmcaptura::FormActivate() {
  FEndereco = P.TextoPath("CAMERA_IP_Host");
  timer.Interval = 400;
  timer.SetEnabled(true);
  camera_ativa = false;
  std::error_code erro;
  // A picture left from an earlier run would make Capturar_Imagem_Webcam report success after a
  // cancel. The error_code form keeps a failed removal from throwing.
  fs::remove(fs::path(P.dm.WorkingFolder()) / "foto.jpg", erro);
  SetFocus("btcapturar");
}

void Tfrmcaptura::FormClose() { timer.SetEnabled(false); }

// Takes the result of the fetch; with esperar it blocks until the fetch ends, otherwise it returns
// at once when the picture is not ready. Calling get empties the future, which is what lets
// timerTimer start the next fetch.
void Tfrmcaptura::Recolher(bool esperar) {
  if (!FBusca.valid()) return;
  if (!esperar && FBusca.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  const std::string imagem = FBusca.get();
  // An empty result leaves the last good picture and camera_ativa as they were.
  if (!imagem.empty()) {
    imagem_camera = imagem;
    camera_ativa = true;
  }
}

void Tfrmcaptura::timerTimer() {
  // The fetch runs beside the screen: a camera that does not answer
  // never holds it.
  timer.SetEnabled(false);
  Recolher(false);
  // While a fetch is unfinished the tick starts nothing. With ticks 400 ms apart, a fetch of one
  // second is collected on the third tick after it began, and the next one starts in that same
  // tick.
  if (!FBusca.valid() && !FEndereco.empty()) {
    TCamera* camera = P.servicos.camera.get();
    // The worker gets the camera pointer and its own copy of the address, not the screen, so it
    // touches no member of the form. The camera service must outlive the fetch.
    FBusca = std::async(std::launch::async, [camera, endereco = FEndereco] {
      return camera == nullptr ? std::string() : camera->Capturar(endereco);
    });
  }
  timer.SetEnabled(true);
  Mudou();
}

void Tfrmcaptura::btcapturarClick() {
  // The picture on its way arrives within the fetch's time-out.
  Recolher(true);
  if (!camera_ativa) {
    Bipe();
    Alerta(kSemImagem, 0);
    return;
  }
  // Copied, because later ticks go on replacing imagem_camera.
  imagem_capturada = imagem_camera;
  capturou = true;
  Mudou();
}

void Tfrmcaptura::btcarregarClick() {
  timer.SetEnabled(false);
  const std::string nome = SelecionaImagem({}, "Todos os arquivos (*.*)|*.*");
  if (!nome.empty()) {
    // The lower-case copy serves only to find the extension; the file is opened under its own
    // name, as case matters on some file systems. The unsigned char cast is needed because tolower
    // is not defined for other negative values.
    std::string minusculo = nome;
    for (auto& c : minusculo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string bytes = LerArquivo(nome);
    const char* tipo = nullptr;
    if (minusculo.find(".bmp") != std::string::npos)
      tipo = "bmp";
    else if (minusculo.find(".png") != std::string::npos)
      tipo = "png";
    else if (minusculo.find(".jpg") != std::string::npos ||
             minusculo.find(".jpeg") != std::string::npos)
      tipo = "jpg";
    else if (minusculo.find(".gif") != std::string::npos)
      tipo = "gif";
    if (tipo != nullptr && !Assinatura(bytes, tipo)) {
      Bipe();
      Alerta("A imagem não pode ser carregada !", 0);
    } else {
      if (tipo != nullptr) imagem_capturada = imagem_camera = bytes;
      capturou = true;
    }
  }
  timer.SetEnabled(true);
  Mudou();
}

void Tfrmcaptura::btokClick() {
  timer.SetEnabled(false);
  // Ok without a capture takes the latest camera picture, waiting for a fetch on its way.
  if (!capturou) {
    Recolher(true);
    if (camera_ativa) {
      imagem_capturada = imagem_camera;
      capturou = true;
    }
  }
  std::string jpeg;
  if (capturou && !imagem_capturada.empty()) {
    // A zero or negative CAMERA_Compressao falls back to 75, while 60 is used as 60. Without a
    // converter, only bytes that are already JPEG go through.
    const int qualidade = static_cast<int>(TextoParaValor(P.TextoPath("CAMERA_Compressao")));
    if (P.servicos.ParaJPEG)
      jpeg = P.servicos.ParaJPEG(imagem_capturada, qualidade > 0 ? qualidade : 75);
    else if (EhJPEG(imagem_capturada))
      jpeg = imagem_capturada;
  }
  if (jpeg.empty()) {
    Bipe();
    Alerta(kSemImagem, 0);
    return;
  }
  // The temporary stream closes at the end of this statement, so the file is complete before Close
  // lets the caller look for it.
  std::ofstream(fs::path(P.dm.WorkingFolder()) / "foto.jpg", std::ios::binary) << jpeg;
  Close(mrOk);
}

bool Capturar_Imagem_Webcam(TProdutos& produtos) {
  Tfrmcaptura captura(produtos);
  Exibir(captura);
  // The file decides and not the way the screen closed, since btokClick writes it only after a
  // usable picture.
  return fs::exists(fs::path(produtos.dm.WorkingFolder()) / "foto.jpg");
}

}  // namespace app
