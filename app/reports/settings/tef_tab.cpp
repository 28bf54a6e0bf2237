// "Câmera/TEF" and "Pin Pad" of the integrations tab.
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/file_dialogs.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"

namespace app {

namespace {

const std::vector<std::string> kBaudsPinPad = {"110",   "300",   "600",   "1200",  "2400",
                                               "4800",  "9600",  "14400", "19200", "38400",
                                               "56000", "57600", "115200"};

}  // namespace

TAbaCameraTEF::TAbaCameraTEF(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Câmera/TEF", "pgcintegracoes") {
  TCampoConfig qualidade = Numero("edtcompressao", "Qualidade", cfgP, "CAMERA_Compressao",
                                  TTipoValor::Nenhum, TFiltro::Inteiro);
  TCampoConfig qrcode = Lista("cb_qrcode", "QRCode TEF Pay Go", cfgP, "paygoqrcode",
                              {"Auto", "Exibir no Pin Pad", "Exibir na tela", "Imprimir"});
  qrcode.Valor = TTipoValor::Nenhum;
  Campos = {
      Texto("edtendereco_camera", "Endereço da câmera IP", cfgP, "CAMERA_IP_Host", 200),
      qualidade,
      Botao("btcamera", "Testar"),
      Texto("edtintegra_tef", "Pasta para integração com TEF", cfgP, "TEF_Disc_Dial_Pasta", 100),
      Botao("btbuscareq_tef", "..."),
      Marca("cb_paygo", "Utilizar TEF Pay Go", cfgP, "paygotef"),
      qrcode,
      Marca("cb_comprovante_reduzido", "Imprimir Comprovante de cliente Reduzido TEF Pay Go", cfgP,
            "paygo_comprovante_reduzido"),
      Texto("edtcodempresa", "Cód. Empresa", cfgP, "paygo_codEmpresa", 20),
      Texto("edtcodfilial", "Cód. Filial", cfgP, "paygo_codFilial", 20),
      Texto("edtcodterminal", "Cód. Terminal", cfgP, "paygo_codTerminal", 20),
      Texto("edtenderecoservidor", "Endereço Servidor", cfgP, "paygo_enderecoServidor", 60),
      Texto("edtoperador", "Operador", cfgP, "paygo_Operador", 20),
      Texto("edtportapinpad", "Porta Pin Pad", cfgP, "paygo_portaPinPad", 20, TFiltro::Nenhum,
            true),
      Botao("btsalvaetq", "&Salvar configuração"),
      Botao("btvoltatef", "ESC - Cancelar"),
  };
  ForaDaFamiliaGeral();
  BotaoSalvar = "btsalvaetq";
}

void TAbaCameraTEF::Ligar() {
  C("btcamera").OnClick = [] {
    Dialogs().Show({.Form = "Tfrmcaptura", .Texts = {"Captura imagem da WEB CAM"}});
  };
  C("btbuscareq_tef").OnClick = [this] {
    C("edtintegra_tef").Text = SelecionaPasta(T("edtintegra_tef"));
  };
}

int TAbaCameraTEF::Qualidade(const std::string& Texto) {
  long long n = 0;
  try {
    n = InteiroDoTexto(Texto.empty() ? "60" : Texto);
  } catch (const std::exception&) {
    n = 0;
  }
  if (n < 10) return 60;
  if (n > 100) return 100;
  return static_cast<int>(n);
}

void TAbaCameraTEF::Carregar() {
  CarregarCampos();
  const TLinhaConfig path = Armazem.Ler(cfgP, {"CAMERA_Compressao", "paygoqrcode"});
  C("edtcompressao").Text = std::to_string(Qualidade(path.at("CAMERA_Compressao")));
  const std::string qrcode = path.at("paygoqrcode");
  Seleciona("cb_qrcode", qrcode.empty() ? -1 : std::stoi(qrcode) - 1);
  Foco("edtintegra_tef");
}

void TAbaCameraTEF::Salvar() {
  C("edtcompressao").Text = std::to_string(Qualidade(T("edtcompressao")));
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  gravacao.Definir(cfgP, "CAMERA_Compressao", std::int64_t{Qualidade(T("edtcompressao"))});
  gravacao.Definir(cfgP, "paygoqrcode", std::int64_t{Posicao("cb_qrcode") + 1});
  Armazem.GravarLocal(gravacao);
  Tela.MostrarAba(Tela.pgcconfiggeral, "Diversas");
}

TAbaPinPad::TAbaPinPad(Tfrmconfigdados& Tela) : TAbaConfig(Tela, "Pin Pad", "pgcintegracoes") {
  TCampoConfig baud =
      Lista("cmbBaudRate", "&Baud rate (Bits por Segundo)", cfgP, "PINPAD_Baud", kBaudsPinPad);
  baud.Valor = TTipoValor::Nenhum;
  Campos = {
      Texto("edt_porta_pinpad", "&Porta Serial", cfgP, "PINPAD_Porta", 20),
      baud,
      Lista("cmbDataBits", "&Data Bits (Bits de Dados)", cfgP, "PINPAD_DataBits",
            {"5", "6", "7", "8"}),
      Lista("cmbParity", "&Parity (Paridade)", cfgP, "PINPAD_Paridade",
            {"None", "Odd", "Even", "Mark", "Space"}),
      Lista("cmbStopBits", "&Stop Bits (Bits de Parada)", cfgP, "PINPAD_Stop_bits",
            {"1", "1,5", "2"}),
      Lista("cmbHandShaking", "&Handshaking (Controle de Fluxo)", cfgP, "PINPAD_HandShake",
            {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"}),
      Marca("chHardFlow", "HardFlow", cfgP, "PINPAD_HardFlow"),
      Marca("chSoftFlow", "SoftFlow", cfgP, "PINPAD_SoftFlow"),
      Botao("btndetectapinpad", "Detectar PIN PAD"),
      Botao("btnsalvapinpad", "&Salvar configuração"),
      Botao("btnvoltapinpad", "ESC - Cancelar"),
  };
  ForaDaFamiliaGeral();
  BotaoSalvar = "btnsalvapinpad";
}

void TAbaPinPad::Ligar() {
  Seleciona("cmbBaudRate", 6);
  C("btndetectapinpad").OnClick = [this] { btndetectapinpadClick(); };
}

void TAbaPinPad::Carregar() {
  CarregarCampos();
  const std::string baud = Armazem.LerColuna(cfgP, "PINPAD_Baud");
  Seleciona("cmbBaudRate", -1);
  for (std::size_t i = 0; i < kBaudsPinPad.size(); ++i)
    if (kBaudsPinPad[i] == baud) Seleciona("cmbBaudRate", static_cast<int>(i));
}

void TAbaPinPad::Salvar() {
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  // A typed rate that is no entry leaves the column as it was.
  const int baud = Posicao("cmbBaudRate");
  if (baud >= 0 && kBaudsPinPad[static_cast<std::size_t>(baud)] == T("cmbBaudRate"))
    gravacao.Definir(cfgP, "PINPAD_Baud",
                     std::int64_t{std::stoi(kBaudsPinPad[static_cast<std::size_t>(baud)])});
  Armazem.GravarLocal(gravacao);
  Tela.MostrarAba(Tela.pgcconfiggeral, "Diversas");
}

void TAbaPinPad::btndetectapinpadClick() {
  auto& ligacoes = Tela.Ligacoes();
  std::vector<std::string> portas =
      ligacoes.PortasSeriais ? ligacoes.PortasSeriais() : std::vector<std::string>{};
  if (portas.size() > 64) portas.resize(64);
  for (const std::string& porta : portas) {
    bool respondeu = false;
    try {
      respondeu = ligacoes.TestarPinPad && ligacoes.TestarPinPad(porta);
    } catch (const std::exception&) {
      // A port that fails is passed over.
      respondeu = false;
    }
    if (respondeu) {
      Alerta("PinPad Encontrado na porta " + porta, 0);
      C("edt_porta_pinpad").Text = porta;
      return;
    }
  }
  Alerta("PinPad não encontrado", 0);
}

}  // namespace app
