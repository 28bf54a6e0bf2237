/*
 * Collects the start-up options from the main data module, builds the scratch tables and settings
 * tables in memory, and passes the TEF, PIX and pin pad settings to the payment components. A
 * caller takes the options from OpcoesDoTdm, constructs Tdmbalc with them and then calls
 * DataModuleCreate; until that has run, the accessors of the two settings tables throw. The
 * settings rows travel between memory and disk through CarregarPacote and SalvarPacote. The free
 * Gravar_log goes through the module held in dmbalc when there is one.
 */
#include "app/core/services/automation_module.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "app/core/base/app_errors.h"
#include "app/core/data/data_module.h"
#include "app/core/services/data_packet.h"
#include "app/core/services/memory_datasets.h"
#include "app/core/services/shop_secrets.h"
#include "engine/client/components/rovida_table.h"
#include "platform/balc_exception.h"

namespace app {

// Opens tblpath when it is closed and leaves it open on its first row. Componentes and
// CNPJSoftwareHouse are not filled here, so the caller sets them when it needs them.
TDmbalcOpcoes OpcoesDoTdm(Tdm& dm) {
  TDmbalcOpcoes opcoes;
  opcoes.PastaTrabalho = dm.WorkingFolder();
  if (!dm.tblpath.Active()) dm.tblpath.Open();
  dm.tblpath.First();
  // Without a row Path stays empty, and ConfiguracaoPIX then returns none.
  if (!dm.tblpath.Eof())
    for (int i = 0; i < dm.tblpath.FieldCount(); ++i) {
      const platform::TField& f = dm.tblpath.Fields(i);
      std::string valor = f.IsNull() ? std::string() : f.AsString();
      // The PIX and proxy secrets are kept sealed under "path.COLUMN"; one
      // that does not open (another shop's key) is handed on empty.
      if (TSegredosLoja::Selado(valor)) {
        try {
          valor = TSegredosLoja(opcoes.PastaTrabalho).Abrir(valor, "path." + f.FieldName());
        } catch (const std::exception&) {
          // Clearing keeps the sealed text from reaching a component as if it were the secret
          // itself. The exception is caught per column, so the remaining columns are still read.
          valor.clear();
        }
      }
      opcoes.Path.Definir(f.FieldName(), std::move(valor));
    }
  // Without a connection the shop's name and tax number stay empty, and the options are still
  // returned.
  if (dm.dbdados.Connected()) {
    rovida::TROVIDAQuery sistema;
    sistema.SetSessionName(dm.dbdados.SessionName());
    sistema.SetDatabaseName(dm.dbdados.DatabaseName());
    sistema.SetSQLText("select razao, cnpj from sistema");
    sistema.Open();
    if (!sistema.Eof()) {
      opcoes.RazaoSocial = sistema.FieldByName("razao").AsString();
      opcoes.CNPJ = sistema.FieldByName("cnpj").AsString();
    }
    sistema.Close();
  }
  return opcoes;
}

Tdmbalc* dmbalc = nullptr;

namespace {
// The count only goes up, so a number is not given again after its module is destroyed.
std::atomic<int> gModulos{0};
}  // namespace

void Gravar_log(const std::string& mensagem) {
  if (dmbalc != nullptr) {
    dmbalc->Log().Gravar_log(mensagem);
    return;
  }
  // This temporary log is built for a single message and has no operator function.
  TLogOperacoes(std::filesystem::current_path().string()).Gravar_log(mensagem);
}

// The folder is fixed here, so a later change of the current folder does not move the module's
// files. A given Componentes object is held by reference and must outlive the module; with null,
// the do-nothing nenhum_ stands in. The log's function reads operador_ at the time of each call,
// which lets DefinirOperador take effect after construction.
Tdmbalc::Tdmbalc(TDmbalcOpcoes opcoes)
    : opcoes_(std::move(opcoes)),
      numero_(++gModulos),
      pasta_(opcoes_.PastaTrabalho.empty() ? std::filesystem::current_path().string() : opcoes_.PastaTrabalho),
      componentes_(opcoes_.Componentes != nullptr ? *opcoes_.Componentes : nenhum_),
      log_(pasta_, [this] { return operador_ ? operador_() : std::string(); }) {
  // Only the first module takes the global; one created while it lives leaves it alone.
  if (dmbalc == nullptr) dmbalc = this;
}

Tdmbalc::~Tdmbalc() {
  if (dmbalc == this) dmbalc = nullptr;
  for (auto& [nome, tabela] : tabelas_) {
    // An exception leaving a destructor would end the program. With the try inside the loop, a
    // table that fails to close does not keep the others from being removed.
    try {
      tabela->Close();
      ApagarTabelaMemoria(NomeFisico(nome));
    } catch (...) {
    }
  }
}

// Module number 2 keeps "tblpgto" under "tblpgto_2".
std::string Tdmbalc::NomeFisico(const std::string& nome) const {
  return nome + "_" + std::to_string(numero_);
}

std::string Tdmbalc::Arquivo(const std::string& nome) const {
  return (std::filesystem::path(pasta_) / nome).string();
}

rovida::TROVIDATable* Tdmbalc::Tabela(const std::string& nome) const {
  const auto i = tabelas_.find(nome);
  return i == tabelas_.end() ? nullptr : i->second.get();
}

rovida::TROVIDATable& Tdmbalc::tblconf_nf() const {
  auto* t = Tabela("tblconf_nf");
  if (t == nullptr) throw platform::EBalcException("tblconf_nf não foi criado");
  return *t;
}

rovida::TROVIDATable& Tdmbalc::tbletiquetadora() const {
  auto* t = Tabela("tbletiquetadora");
  if (t == nullptr) throw platform::EBalcException("tbletiquetadora não foi criado");
  return *t;
}

// Replacing an entry destroys the former table object, so a pointer or reference taken earlier for
// the same name must not be used after this call.
rovida::TROVIDATable& Tdmbalc::CriarDataSet(const std::string& nome) {
  if (auto* t = Tabela(nome)) t->Close();
  auto& tabela = tabelas_[nome];
  tabela = CriarTabelaMemoria(NomeFisico(nome), CamposDoDataSet(nome));
  return *tabela;
}

void Tdmbalc::CriarDataSets(std::initializer_list<const char*> nomes) {
  for (const char* nome : nomes) CriarDataSet(nome);
}

void Tdmbalc::PadraoEtiquetadora() {
  auto& t = tbletiquetadora();
  t.Append();
  t.FieldByName("etq_impressora_porta").SetAsString("Generica");
  t.FieldByName("etq_impressora_modelo").SetAsInteger(0);
  t.FieldByName("etq_etiqueta_modelo").SetAsInteger(0);
  t.Post();
}

void Tdmbalc::PadraoConfNF() {
  // The values come from the initialisers of TConfNF, which ConfNF also falls back on, so a
  // default is changed in one place.
  const TConfNF padrao;
  auto& t = tblconf_nf();
  t.Append();
  t.FieldByName("AguardarConsultaRet").SetAsInteger(padrao.AguardarConsultaRet);
  t.FieldByName("AjustaAguardaConsultaRet").SetAsBoolean(padrao.AjustaAguardaConsultaRet);
  t.FieldByName("IntervaloTentativas").SetAsInteger(padrao.IntervaloTentativas);
  t.FieldByName("Tentativas").SetAsInteger(padrao.Tentativas);
  t.FieldByName("TimeOut").SetAsInteger(padrao.TimeOut);
  t.FieldByName("SSLCryptLib").SetAsInteger(padrao.SSLCryptLib);
  t.FieldByName("SSLHttpLib").SetAsInteger(padrao.SSLHttpLib);
  t.FieldByName("SSLLib").SetAsInteger(padrao.SSLLib);
  t.FieldByName("SSLXmlSignLib").SetAsInteger(padrao.SSLXmlSignLib);
  t.FieldByName("retentativas").SetAsInteger(padrao.retentativas);
  t.Post();
}

// A file that exists but cannot be loaded makes CarregarPacote throw; the defaults are then not
// applied and the file stays as it was.
void Tdmbalc::CarregarOuCriar(const std::string& tabela, const std::string& arquivo, void (Tdmbalc::*padrao)()) {
  auto& t = CriarDataSet(tabela);
  const std::string caminho = Arquivo(arquivo);
  if (std::filesystem::exists(caminho)) {
    CarregarPacote(caminho, CamposDoDataSet(tabela), t);
    return;
  }
  (this->*padrao)();
  SalvarPacote(t, CamposDoDataSet(tabela), caminho);
}

void Tdmbalc::DataModuleCreate() {
  // 1. The operation log's folder.
  const auto log = std::filesystem::path(pasta_) / "tovra_log";
  // create_directory makes one level only, so the working folder itself must already exist.
  std::error_code erro;
  if (!std::filesystem::is_directory(log, erro) && !std::filesystem::create_directory(log, erro))
    throw EInOutError("Não foi possível criar a pasta " + log.string() + ": " + erro.message());
  // 2 to 6. The in-memory datasets and the two settings files.
  CriarDataSets({"tblterminal", "tblagenda", "tblaglutinar", "tbllistavendedor", "tblmanifesto",
                 "tblresumoprodturno", "tblparcelas", "tblcartaoprevenda", "tblhisttrib", "tblretorno", "tblvenda1",
                 "tblcr", "tblncm", "tblbalanco"});
  CarregarOuCriar("tbletiquetadora", "configetq.xml", &Tdmbalc::PadraoEtiquetadora);
  CriarDataSets({"tblformasvale"});
  CarregarOuCriar("tblconf_nf", "confnf.xml", &Tdmbalc::PadraoConfNF);
  CriarDataSets({"tblcomplementos", "tblgrupocp", "tblpgto", "tblformasgeral", "tbletiquetas", "tblhistncm"});
  // 7. The TEF client.
  tef_ = ConfiguracaoTEF(opcoes_.Path, pasta_, opcoes_.RazaoSocial, opcoes_.CNPJ, opcoes_.CNPJSoftwareHouse);
  if (tef_) {
    // The client gets its settings before its screen is created and before it is initialised.
    // Inicializar is false when the pin pad is activated on its own further down.
    componentes_.ConfigurarTEF(*tef_);
    componentes_.CriarTelaTEF();
    if (tef_->Inicializar) componentes_.InicializarTEF();
  }
  // 9. The PIX client.
  pix_ = ConfiguracaoPIX(opcoes_.Path, pasta_);
  if (pix_) componentes_.ConfigurarPIX(*pix_);
  // 10. The pin pad.
  if (AtivarPinPadNaInicializacao(opcoes_.Path)) {
    componentes_.Ativar_Desativar_pinpad();
    componentes_.Envia_logo_pin_pad();
  }
}

// Moves the table to its first row. An empty table gives the defaults of TConfNF, and so does a
// null number: a row whose TimeOut is null yields 10000.
TConfNF Tdmbalc::ConfNF() const {
  TConfNF c;
  auto& t = tblconf_nf();
  t.First();
  if (t.Eof()) return c;
  auto inteiro = [&](const char* campo, int& destino) {
    const auto& f = t.FieldByName(campo);
    if (!f.IsNull()) destino = f.AsInteger();
  };
  inteiro("AguardarConsultaRet", c.AguardarConsultaRet);
  const auto& ajusta = t.FieldByName("AjustaAguardaConsultaRet");
  c.AjustaAguardaConsultaRet = !ajusta.IsNull() && ajusta.AsBoolean();
  inteiro("IntervaloTentativas", c.IntervaloTentativas);
  inteiro("Tentativas", c.Tentativas);
  inteiro("TimeOut", c.TimeOut);
  inteiro("SSLCryptLib", c.SSLCryptLib);
  inteiro("SSLHttpLib", c.SSLHttpLib);
  inteiro("SSLLib", c.SSLLib);
  inteiro("SSLXmlSignLib", c.SSLXmlSignLib);
  inteiro("retentativas", c.retentativas);
  return c;
}

void Tdmbalc::SalvarConfNF() { SalvarPacote(tblconf_nf(), CamposConfNF(), Arquivo("confnf.xml")); }

void Tdmbalc::RestaurarPadraoConfNF() {
  auto& t = tblconf_nf();
  // The old rows go first, because ConfNF reads the first row and would otherwise still find the
  // former settings. The loop needs no Next, as deleting a row brings up the following one.
  t.First();
  while (!t.Eof()) t.Delete();
  PadraoConfNF();
  SalvarConfNF();
}

// DataModuleCreate loads only "configetq.xml", so a copy saved under another name is not read at
// start.
void Tdmbalc::SalvarEtiquetadora(const std::string& arquivo) {
  SalvarPacote(tbletiquetadora(), CamposEtiquetadora(), Arquivo(arquivo));
}

}  // namespace app
