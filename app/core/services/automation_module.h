// Tdmbalc: the automation data module. Its creation prepares the log
// folder, creates the in-memory datasets the screens use as scratch
// tables, loads the two settings files of the working folder ("confnf.xml",
// transmission settings of the fiscal web services, and "configetq.xml",
// the label printer) or creates them with their defaults, and sets up the
// TEF client, the PIX client and the pin pad from the workstation's
// `path` row. An existing settings file is never rewritten here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/services/automation_setup.h"
#include "app/core/services/operation_log.h"
#include "platform/pos_printer.h"

namespace rovida {
class TROVIDATable;
}

namespace app {

class Tdm;

struct TDmbalcOpcoes {
  std::string PastaTrabalho;  // the process's current folder when empty
  TValoresPath Path;
  std::string RazaoSocial;  // sistema.razao
  std::string CNPJ;         // sistema.cnpj
  // The maker's tax number given to the TEF client.
  std::string CNPJSoftwareHouse;
  TComponentesAutomacao* Componentes = nullptr;
};

// The options of a started main data module: its working folder, the
// `path` row and the shop's name and tax number.
TDmbalcOpcoes OpcoesDoTdm(Tdm& dm);

// The ten transmission defaults of "confnf.xml".
struct TConfNF {
  int AguardarConsultaRet = 0;
  bool AjustaAguardaConsultaRet = false;
  int IntervaloTentativas = 1000;
  int Tentativas = 5;
  int TimeOut = 10000;
  int SSLCryptLib = 2;
  int SSLHttpLib = 4;
  int SSLLib = 3;
  int SSLXmlSignLib = 3;
  int retentativas = 3;
};

class Tdmbalc {
 public:
  explicit Tdmbalc(TDmbalcOpcoes opcoes);
  ~Tdmbalc();
  Tdmbalc(const Tdmbalc&) = delete;
  Tdmbalc& operator=(const Tdmbalc&) = delete;

  void DataModuleCreate();

  const std::string& PastaTrabalho() const noexcept { return pasta_; }
  // An in-memory dataset by name ("tblpgto", "tblconf_nf" ...); null when
  // it was not created.
  rovida::TROVIDATable* Tabela(const std::string& nome) const;
  rovida::TROVIDATable& tblconf_nf() const;
  rovida::TROVIDATable& tbletiquetadora() const;
  // Creates (or empties) a dataset the screens create themselves
  // ("tblresumoformas", "tblconfigbalanca").
  rovida::TROVIDATable& CriarDataSet(const std::string& nome);

  // The row of "confnf.xml"; the settings screen's saving and its "Definir
  // Default" button.
  TConfNF ConfNF() const;
  void SalvarConfNF();
  void RestaurarPadraoConfNF();
  void SalvarEtiquetadora(const std::string& arquivo = "configetq.xml");

  // What the set-up handed the payment components (none when skipped).
  const std::optional<TConfiguracaoTEF>& TEF() const noexcept { return tef_; }
  const std::optional<TConfiguracaoPIX>& PIX() const noexcept { return pix_; }
  // A provider saved in the settings screen takes effect without a restart.
  void AplicarPIX(const TConfiguracaoPIX& pix) {
    pix_ = pix;
    componentes_.ConfigurarPIX(*pix_);
  }

  // The operation log of the working folder; its lines carry the name
  // `operador` gives (the secondary operator of the log-in).
  const TLogOperacoes& Log() const noexcept { return log_; }
  void DefinirOperador(std::function<std::string()> operador) { operador_ = std::move(operador); }

  void downloadBeforeDownload() { download_concluido = false; }
  void downloadAfterDownload() { download_concluido = true; }

  // The receipt printer's component: every job sets it up again, and it
  // is active only while one runs.
  platform::TBalcPosPrinter impressora_esc_pos;

  bool download_concluido = false;
  double NFE_vl_nao_cobrado = 0;
  bool tefCanceladoPeloOperador = false;
  bool trans_tef_Confirmada = false;

 private:
  std::string Arquivo(const std::string& nome) const;
  void CriarDataSets(std::initializer_list<const char*> nomes);
  void CarregarOuCriar(const std::string& tabela, const std::string& arquivo, void (Tdmbalc::*padrao)());
  void PadraoEtiquetadora();
  void PadraoConfNF();

  // The in-memory tables of this module carry its number, so that a
  // second module of the process (a test's) never meets the first's.
  std::string NomeFisico(const std::string& nome) const;

  TDmbalcOpcoes opcoes_;
  int numero_;
  std::string pasta_;
  TComponentesAutomacao nenhum_;
  TComponentesAutomacao& componentes_;
  std::map<std::string, std::unique_ptr<rovida::TROVIDATable>> tabelas_;
  std::optional<TConfiguracaoTEF> tef_;
  std::optional<TConfiguracaoPIX> pix_;
  std::function<std::string()> operador_;
  TLogOperacoes log_;
};

// The automation data module of the running program (the first one
// created), null before it.
extern Tdmbalc* dmbalc;

// Writes the message to today's operation log of `dmbalc`'s working folder
// (of the current folder, with no operator, before it exists).
void Gravar_log(const std::string& mensagem);

}  // namespace app
