#include "app/core/startup/tax_tables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/core/data/script_text.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/downloads.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "fiscal/services/ibpt_tax.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string NaPasta(const std::string& Pasta, const std::string& Nome) { return (fs::path(Pasta) / Nome).string(); }

void Mostrar(const TProgressoTabelas& Progresso, const std::string& Titulo, int Posicao, int Maximo) {
  if (Progresso) Progresso(Titulo, Posicao, Maximo);
  Dialogs().ProcessMessages();
}

}  // namespace

std::string ConfereListaCEST(const std::string& Arquivo) {
  std::ifstream entrada(Arquivo, std::ios::binary);
  int linhas = 0, numero = 0;
  for (std::string linha; std::getline(entrada, linha);) {
    ++numero;
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (linha.empty()) continue;
    if (std::count(linha.begin(), linha.end(), ';') < 2)
      return "Linha " + std::to_string(numero) + " da tabela CEST sem código, NCM e descrição";
    ++linhas;
  }
  return linhas > 0 ? std::string() : "Tabela CEST vazia";
}

TTabelasAtualizadas ImportarTabelaIBPT(Tdm& Dados, const std::string& Arquivo, const TProgressoTabelas& Progresso) {
  TTabelasAtualizadas feito;
  fiscal::TBalcIBPTax ibpt;
  // A file that cannot be read whole (an error page, a download cut
  // short) leaves the loaded table as it was: importing part of it would
  // remove every code it failed to list.
  ibpt.OnErroImportacao = [&feito](const std::string&, const std::string& Erro) {
    if (feito.Recusa.empty()) feito.Recusa = Erro;
  };
  try {
    if (!ibpt.AbrirTabela(Arquivo) && feito.Recusa.empty()) feito.Recusa = "Tabela IBPT sem itens";
  } catch (const std::exception& e) {
    feito.Recusa = e.what();
  }
  if (feito.Recusa.empty() && ibpt.VigenciaFim() == 0) feito.Recusa = "Tabela IBPT sem vigência";
  if (!feito.Recusa.empty()) return feito;
  Mostrar(Progresso, "Processando banco de dados...", 0, static_cast<int>(ibpt.Itens().size()));
  TConsulta banco(Dados.dbdados);
  std::set<std::string> listados;
  EmTransacao(Dados.dbdados, [&] {
    int posicao = 0;
    for (const auto& item : ibpt.Itens()) {
      Mostrar(Progresso, "Processando banco de dados...", ++posicao, static_cast<int>(ibpt.Itens().size()));
      std::string ncm = item.NCM;
      if (ncm.size() < 8) ncm.append(8 - ncm.size(), '0');
      listados.insert(ncm);
      TParametrosSQL valores{{"fed", item.FederalNacional}, {"est", item.Estadual}, {"mun", item.Municipal},
                             {"cf", ncm}};
      if (banco.Existe({"select cf from cf where cf=:cf", {{"cf", ncm}}}))
        banco.Executar({"update cf set ibpt_aliq_fed=:fed,ibpt_aliq_est=:est,ibpt_aliq_mun=:mun where cf=:cf", valores});
      else
        banco.Executar({"insert into cf (cf,ibpt_aliq_fed,ibpt_aliq_est,ibpt_aliq_mun) values (:cf,:fed,:est,:mun)",
                        valores});
      ++feito.NcmGravados;
    }
    banco.Executar({"update sistema set ibpt_vigencia=:vigencia,ibpt_chave=:chave",
                    {{"vigencia", TDataSQL{ibpt.VigenciaFim()}}, {"chave", ibpt.ChaveArquivo()}}});
  });
  feito.IbptImportada = true;
  // Codes no longer listed leave the table.
  std::vector<std::string> fora;
  auto& q = banco.Abrir({"select cf from cf", {}});
  for (; !q.Eof(); q.Next()) {
    const std::string ncm = q.FieldByName("cf").IsNull() ? std::string() : q.FieldByName("cf").AsString();
    if (listados.count(ncm) == 0) fora.push_back(ncm);
  }
  q.Close();
  if (!fora.empty()) {
    EmTransacao(Dados.dbdados, [&] {
      for (const auto& ncm : fora)
        banco.Executar({ncm.empty() ? "delete from cf where cf is null" : "delete from cf where cf=:cf", {{"cf", ncm}}});
    });
  }
  feito.NcmRemovidos = static_cast<int>(fora.size());
  return feito;
}

TBaixarArquivo BaixarOuHTTPS(TBaixarArquivo Baixar, const std::string& ArquivoCA) {
  if (Baixar) return Baixar;
  return [ArquivoCA](const std::string& Url, const std::string& Arquivo) {
    return BaixaArquivo(Url, Arquivo, {.ArquivoCA = ArquivoCA});
  };
}

TTabelasAtualizadas Atualizar_Tabelas_IBPT_CEST(Tdm& Dados, const std::string& PastaTrabalho,
                                                const TFontesTabelas& Fontes) {
  const TBaixarArquivo baixar = BaixarOuHTTPS(Fontes.Baixar, Fontes.ArquivoCA);
  const auto registrar = [&Fontes](const std::string& Linha) {
    if (Fontes.Log) Fontes.Log(Linha);
    else Gravar_log(Linha);
  };
  registrar("ATUALIZAÇÃO DA TABELA DE NCM - TabelaIBPTax.csv");
  Mostrar(Fontes.Progresso, "Fazendo download da tabela do NCM...", 0, 0);
  const std::string tabela = NaPasta(PastaTrabalho, "TabelaIBPTax.csv");
  std::error_code erro;
  fs::remove(tabela, erro);
  TTabelasAtualizadas feito;
  if (baixar("https://" + Fontes.Host + "/ibpt/TabelaIBPTax.csv", tabela)) {
    feito = ImportarTabelaIBPT(Dados, tabela, Fontes.Progresso);
    feito.IbptBaixada = true;
  }
  if (!feito.IbptImportada) {
    // A file that is no table failed as a download does.
    if (!feito.Recusa.empty()) registrar("TABELA DE NCM RECUSADA: " + feito.Recusa);
    Bipe();
    Alerta("Download da tabela falhou. Tente mais tarde !!", 0);
  }
  Mostrar(Fontes.Progresso, "Fazendo download da tabela CEST...", 0, 0);
  const std::string cest = NaPasta(PastaTrabalho, "tabela_cest.txt");
  if (baixar("https://" + Fontes.Host + "/tabela_cest.txt", cest)) {
    feito.CestBaixada = true;
    if (const std::string recusa = ConfereListaCEST(cest); !recusa.empty()) {
      registrar("TABELA CEST RECUSADA: " + recusa);
    } else {
      Mostrar(Fontes.Progresso, "Atualizando a tabela CEST...", 0, 0);
      if (Fontes.ImportarCEST)
        Fontes.ImportarCEST(cest);
      else
        TBuscasProduto(Dados).ImportaTabelaCEST(cest);
      feito.CestImportada = true;
    }
  }
  Mostrar(Fontes.Progresso, "", 0, 0);
  Bipe();
  Alerta("Atualização concluída !", 0);
  return feito;
}

bool Atualizar_Campos_Etiqueta(Tdm& Dados, const std::string& PastaTrabalho) {
  TConsulta banco(Dados.dbdados);
  if (banco.Existe({"select codigo from etiq2 where codigo=64", {}})) return false;
  const std::string arquivo = NaPasta(PastaTrabalho, "etiq2.txt");
  if (!fs::exists(arquivo)) return false;
  EmTransacao(Dados.dbdados, [&] { banco.Executar({"delete from etiq2;", {}}); });
  const std::string texto = ReadScriptFile(arquivo);
  // The file is consumed before it runs, so a script that fails is not
  // retried at every start.
  fs::remove(arquivo);
  EmTransacao(Dados.dbdados, [&] { banco.Executar({texto, {}}); });
  return true;
}

}  // namespace app
