// What the sale in progress keeps between its operations: the settings it
// reads (loaded on first use and again at every new sale) and its own
// queries on the two databases, so that no screen's shared query is moved.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/core/services/sql_values.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/sale_in_progress.h"
#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_query.h"

namespace platform {
class TField;
}

namespace app {

// The settings of the workstation (`path`) and of the company (`confignf`)
// the sale reads.
struct TConfigVenda {
  std::string NCM_Padrao;
  double tributos_nacionais = 0;
  std::string NFCe_CSOSN_Com_ST;
  std::string NFCe_CSOSN_Sem_ST;
  std::string NFCe_CFOP_Com_ST;
  std::string NFCe_CFOP_Sem_ST;
  std::string NFCe_CFOP_Produtos_Com_ANP;
  int tipo_taxa_servico = 0;
  std::string ref_taxa_servico;        // reference and description of the
  std::string descricao_taxa_servico;  // product shown as the service
  std::string Tipo_de_Movimento_Padrao;
  bool NFCE_Balanca_Checkout_Continuo = false;
};

// The statements of the sale, each kept prepared on its own query: an item
// runs a dozen of them, and parsing each anew cost more than running it.
class TConsultasPreparadas {
 public:
  explicit TConsultasPreparadas(rovida::TROVIDADatabase& Banco);
  ~TConsultasPreparadas();
  TConsultasPreparadas(const TConsultasPreparadas&) = delete;
  TConsultasPreparadas& operator=(const TConsultasPreparadas&) = delete;

  // Opens a select; the caller reads it and closes it (TLeitura).
  rovida::TROVIDAQuery& Abrir(const TComandoSQL& Comando);
  // Runs a statement that returns no rows.
  void Executar(const TComandoSQL& Comando);
  // Lets go of every prepared statement (and the tables they hold).
  void Liberar();

 private:
  rovida::TROVIDAQuery& Preparada(const TComandoSQL& Comando);
  rovida::TROVIDADatabase& FBanco;
  std::map<std::string, std::unique_ptr<rovida::TROVIDAQuery>> FConsultas;
};

struct TVendaEmAndamento::TEstado {
  explicit TEstado(Tdm& Dados);
  TConsultasPreparadas local;  // dblocal: the sale's tables
  TConsultasPreparadas banco;  // dbdados: products, promotions, settings
  TConfigVenda config;
  bool config_lida = false;
  // The approximate-tax rate of each NCM met in this sale.
  std::map<std::string, double> aliquotas;
};

// A write of the sale's local tables in one transaction. The sale in
// progress is the workstation's scratch: the commit does not wait for the
// disk, which cost more than the rest of an item together.
template <typename F>
void EmTransacaoLocal(rovida::TROVIDADatabase& Local, F&& Trabalho) {
  Local.StartTransaction();
  try {
    Trabalho();
    Local.Commit(false);
  } catch (...) {
    if (Local.InTransaction()) {
      try {
        Local.Rollback();
      } catch (...) {
      }
    }
    throw;
  }
}

// A column of the current row: 0, empty or false when null or absent.
double Numero(const rovida::TROVIDAQuery& Query, const char* Coluna);
int Inteiro(const rovida::TROVIDAQuery& Query, const char* Coluna);
std::string Texto(const rovida::TROVIDAQuery& Query, const char* Coluna);
// Without the blanks around it (CHAR columns come padded).
std::string Aparado(std::string Texto);

// Reads the sale's settings from the shop's databases.
TConfigVenda LerConfigVenda(Tdm& Dados);

// A select open on a query for as long as the scope lasts.
class TLeitura {
 public:
  TLeitura(TConsultasPreparadas& Consultas, const TComandoSQL& Comando)
      : q(Consultas.Abrir(Comando)) {}
  TLeitura(TConsulta& Consulta, const TComandoSQL& Comando) : q(Consulta.Abrir(Comando)) {}
  ~TLeitura();
  TLeitura(const TLeitura&) = delete;
  TLeitura& operator=(const TLeitura&) = delete;
  rovida::TROVIDAQuery& q;
};

}  // namespace app
