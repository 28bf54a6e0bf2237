// "Banco de dados": where the shared database is, the backup settings and
// the manual backup, the verification and repair of the tables and the
// reset of the grids' layouts.
#include <filesystem>

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_folders.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/file_dialogs.h"
#include "app/core/files/zip_archive.h"
#include "app/reports/settings/database_tab.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCaminhoServidorPadrao = "c:\\tovra\\nfce-e\\dados";
constexpr const char* kSemConexao =
    "Caminho ou banco de dados com problemas de conexão. Verifique a configuração !!";

}  // namespace

TAbaBancoDados::TAbaBancoDados(Tfrmconfigdados& Tela) : TAbaConfig(Tela, "Banco de dados", "pgc") {
  Campos = {
      Texto("edtdados", "Pasta do banco de dados", cfgP, "dados", 200),
      Botao("btbuscabanco", "..."),
      Texto("edtpastabackup", "Pasta para salvar o BACKUP automático", cfgP, "BACKUP_Pasta", 200),
      Botao("btbuscapastabackup", "..."),
      Marca("cbbackup", "Realizar BACKUP automaticamente ao fechar o sistema", cfgP,
            "BACKUP_Automatico"),
      Marca("cbincluirxmlbackup", "Salvar arquivos XML de NFCe e NFe", cfgP, "BACKUP_Copiar_XML"),
      Marca("cblocal", "F3 - Arquitetura Cliente / Servidor", cfgP, "local"),
      Texto("edtipserver", "Nome do Servidor", cfgP, "hostserver", 30),
      Texto("edtbancoserver", "Nome do banco de dados", cfgP, "banco", 30),
      Texto("edtusuarioserver", "Usuário do banco", cfgP, "user", 15),
      Texto("edtpwserver", "Senha do usuário", cfgP, "pw", 10),
      Botao("btbuscabd", "Procurar servidor"),
      Botao("btip", "Consultar IP do servidor"),
      Texto("edtcaminho_servidor_de_arquivos",
            "Caminho do banco de dados no servidor (Esta configuração somente é necessária quando "
            "o banco de dados for no modo Cliente/Servidor)",
            cfgP, "Caminho_Servidor_de_Arquivos", 60),
      Botao("btsalva", "&Salvar"),
      Botao("SpeedButton13", "ESC - Cancelar"),
      Botao("btbk", "&Backup do banco de dados"),
      Botao("btmanutencao", "&Reparar banco de dados"),
      Botao("btlimpagrid", "Resetar a configuração das apresentação de dados (Grids de dados)"),
      Rotulo("status", "* * *"),
  };
  ForaDaFamiliaGeral();
}

void TAbaBancoDados::Ligar() {
  auto com_erro = [this](void (TAbaBancoDados::*Acao)()) {
    return [this, Acao] {
      try {
        (this->*Acao)();
      } catch (const std::exception& e) {
        Tela.ErroDeGravacao(e);
      }
      Tela.Mudou();
    };
  };
  C("btsalva").OnClick = com_erro(&TAbaBancoDados::btsalvaClick);
  C("btbk").OnClick = com_erro(&TAbaBancoDados::btbkClick);
  C("btmanutencao").OnClick = com_erro(&TAbaBancoDados::btmanutencaoClick);
  C("btlimpagrid").OnClick = com_erro(&TAbaBancoDados::btlimpagridClick);
  C("btbuscabd").OnClick = com_erro(&TAbaBancoDados::btbuscabdClick);
  C("btbuscabanco").OnClick = [this] { C("edtdados").Text = SelecionaPasta(T("edtdados")); };
  C("btbuscapastabackup").OnClick = [this] {
    C("edtpastabackup").Text = SelecionaPasta(T("edtpastabackup"));
  };
  C("btip").OnClick = [this] {
    const std::string host = Armazem.LerColuna(cfgP, "hostserver");
    Alerta("O IP do servidor é :" + IPDoHost(host), 0);
  };
}

void TAbaBancoDados::Carregar() {
  CarregarCampos();
  Foco("edtdados");
}

TDatabaseLocation TAbaBancoDados::Guardada() const {
  const TLinhaConfig path =
      Armazem.Ler(cfgP, {"dados", "local", "hostserver", "banco", "user", "pw"});
  return {.Dados = path.at("dados"),
          .Local = TextoParaBool(path.at("local")),
          .HostServer = path.at("hostserver"),
          .Banco = path.at("banco"),
          .User = path.at("user"),
          .Pw = path.at("pw")};
}

void TAbaBancoDados::Reabrir() {
  // Whatever happened, the program gets its database back as `path` says.
  try {
    Tela.Dados().ReabrirBancoDados(Guardada());
  } catch (const std::exception& e) {
    Tela.ErroDeGravacao(e);
  }
}

void TAbaBancoDados::btsalvaClick() {
  const TDatabaseLocation nova{.Dados = T("edtdados"),
                               .Local = Marcado("cblocal"),
                               .HostServer = T("edtipserver"),
                               .Banco = T("edtbancoserver"),
                               .User = T("edtusuarioserver"),
                               .Pw = T("edtpwserver")};
  try {
    Tela.Dados().ReabrirBancoDados(nova);
    // The new database must hold the shop's settings.
    for (const char* tabela : {"tblsistema", "tblconfignf"})
      if (rovida::TROVIDATable* t = Tela.Dados().Table(tabela)) {
        t->Close();
        t->Open();
      }
    if (T("edtcaminho_servidor_de_arquivos").empty())
      C("edtcaminho_servidor_de_arquivos").Text = kCaminhoServidorPadrao;
    TGravacaoConfig gravacao;
    ColetarCampos(gravacao);
    Armazem.GravarLocal(gravacao);
  } catch (const std::exception&) {
    Bipe();
    Alerta(kSemConexao, 0);
    Reabrir();
    return;
  }
  Tela.Close(mrOk);
}

void TAbaBancoDados::btbuscabdClick() {
  const TDialogAnswer resposta = Dialogs().Show({.Form = kFormProcurarServidor});
  const std::string endereco = resposta.Value("endereco");
  if (!resposta.Confirmed || endereco.empty()) return;
  C("edtipserver").Text = endereco;
  C("cblocal").Checked = true;
  if (T("edtbancoserver").empty()) C("edtbancoserver").Text = "nfce-e";
  if (T("edtusuarioserver").empty()) C("edtusuarioserver").Text = "caixa1";
  // No built-in password: the user types the server's.
}

std::vector<std::string> TAbaBancoDados::Backup(const std::string& Arquivo) {
  const TDatabaseLocation local = Guardada();
  const bool xml = TextoParaBool(Armazem.LerColuna(cfgP, "BACKUP_Copiar_XML"));
  std::vector<std::string> feitos;
  const std::string titulo = Tela.Caption;
  Tela.Dados().dbdados.Close();
  try {
    Tela.Caption = "Fazendo backup - Compactando Banco de Dados";
    Tela.Mudou();
    CompactaBancoDados(Arquivo + "_dados.zip", DatabaseFolder(local.Dados));
    feitos.push_back(Arquivo + "_dados.zip");
    if (xml) {
      Tela.Caption = "Fazendo backup - Compactando arquivos XML de NFe";
      Tela.Mudou();
      CompactaXML(Arquivo + "_xml_nfe.zip", (fs::path(local.Dados) / "xml" / "nfe").string());
      feitos.push_back(Arquivo + "_xml_nfe.zip");
      Tela.Caption = "Fazendo backup - Compactando arquivos XML de NFC-e";
      Tela.Mudou();
      CompactaXML(Arquivo + "_xml_nfce.zip", (fs::path(local.Dados) / "xml" / "nfce").string());
      feitos.push_back(Arquivo + "_xml_nfce.zip");
    }
  } catch (...) {
    Tela.Caption = titulo;
    Reabrir();
    throw;
  }
  Tela.Caption = titulo;
  Reabrir();
  return feitos;
}

void TAbaBancoDados::btbkClick() {
  const std::string arquivo = SelecionaArquivoSalvar("", "Arquivos ZIP|*.zip");
  if (arquivo.empty()) return;
  Backup(arquivo);
  Bipe();
  const fs::path f(arquivo);
  Alerta("Backup realizado:" + f.parent_path().string() + "\\" + f.filename().string() + ".zip", 0);
  Tela.Close(mrOk);
}

std::vector<std::string> TAbaBancoDados::Reparar() {
  const std::string pasta = DatabaseFolder(Guardada().Dados);
  std::vector<std::string> falhas;
  Tdm& dm = Tela.Dados();
  dm.OnMaintenanceStatus = [this](const std::string& Status) {
    C("status").Text = Status;
    Tela.Mudou();
    Dialogs().ProcessMessages();
  };
  dm.dbdados.Close();
  for (const std::string& nome : ListaArquivos((fs::path(pasta) / "*.dat").string())) {
    const std::string caminho = (fs::path(pasta) / fs::path(nome).filename()).string();
    try {
      if (!dm.Verificar_Reparar_Tabela(caminho)) falhas.push_back(caminho);
    } catch (const std::exception&) {
      falhas.push_back(caminho);
    }
  }
  dm.OnMaintenanceStatus = nullptr;
  Reabrir();
  return falhas;
}

void TAbaBancoDados::btmanutencaoClick() {
  const auto falhas = Reparar();
  Bipe();
  if (falhas.empty())
    Alerta("Tabelas verificadas e reparadas !!", 0);
  else
    Alerta2("Ocorreram erros ao realizar a análise / reparo do banco de dados.",
            "Verifique se existe mais algum sistema em execução. As tabelas que falharam foram :",
            &falhas, 0);
  Tela.Close(mrOk);
}

void TAbaBancoDados::btlimpagridClick() {
  Bipe();
  if (!Alerta("As configuração das apresentações de dados serão restauradas para original ?!", 1))
    return;
  std::error_code erro;
  for (const auto& entrada : fs::directory_iterator(Tela.PastaTrabalho(), erro))
    if (entrada.is_regular_file() && entrada.path().extension() == ".cnf")
      fs::remove(entrada.path(), erro);
}

}  // namespace app
