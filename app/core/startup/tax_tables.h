// The tables the program refreshes from files rather than by hand: the
// approximate-tax table `cf` and the CEST table (downloaded from the
// maker's file server when the operator asks), and the label-field
// catalogue `etiq2` (rebuilt once from "etiq2.txt" dropped into the
// working folder).
#pragma once

#include <functional>
#include <string>

#include "app/core/data/data_module.h"
#include "app/core/files/tls_trust.h"

namespace app {

// Saves the file at Url as Arquivo; false when it could not.
using TBaixarArquivo = std::function<bool(const std::string& Url, const std::string& Arquivo)>;
// Baixar when given; else a download over HTTPS with verification that
// also trusts the authorities of ArquivoCA.
TBaixarArquivo BaixarOuHTTPS(TBaixarArquivo Baixar, const std::string& ArquivoCA);
// The title of the main screen and its progress bar (Maximo 0 hides it).
using TProgressoTabelas = std::function<void(const std::string& Titulo, int Posicao, int Maximo)>;

struct TFontesTabelas {
  std::string Host;             // the maker's file server
  TBaixarArquivo Baixar{};      // HTTPS with verification when empty
  // Further certificate authorities the HTTPS download trusts (PEM).
  std::string ArquivoCA = ArquivoCADoAmbiente();
  // Imports "tabela_cest.txt" into `cest`; the product look-ups' importer
  // when empty.
  std::function<void(const std::string& Arquivo)> ImportarCEST{};
  TProgressoTabelas Progresso{};// optional
  // Writes a line to the operation log; the running program's log when empty.
  std::function<void(const std::string& Linha)> Log{};
};

struct TTabelasAtualizadas {
  bool IbptBaixada = false;
  bool IbptImportada = false;   // false also when the file could not be read (the old table stays)
  int NcmGravados = 0;
  int NcmRemovidos = 0;
  bool CestBaixada = false;
  bool CestImportada = false;   // false also when the list could not be read (the old table stays)
  std::string Recusa;           // why a downloaded file was not imported
};

// Downloads "TabelaIBPTax.csv" and "tabela_cest.txt" into the working
// folder and refreshes `cf`, `sistema.ibpt_vigencia`/`ibpt_chave` and
// `cest`; ends with "Atualização concluída !".
TTabelasAtualizadas Atualizar_Tabelas_IBPT_CEST(Tdm& Dados, const std::string& PastaTrabalho,
                                                const TFontesTabelas& Fontes);
// Imports a table file already in place (the part after the download).
// A file with no item, without its validity, or with a line that is no
// table row is refused whole: the old table stays as it was.
TTabelasAtualizadas ImportarTabelaIBPT(Tdm& Dados, const std::string& Arquivo, const TProgressoTabelas& Progresso);
// Empty when every line of the CEST list holds a code, an NCM and a
// description separated by ";"; else why the list is no table.
std::string ConfereListaCEST(const std::string& Arquivo);

// True when the catalogue was rebuilt from "etiq2.txt".
bool Atualizar_Campos_Etiqueta(Tdm& Dados, const std::string& PastaTrabalho);

}  // namespace app
