// What the sale in progress keeps between its operations: the settings it
// reads (loaded on first use and again at every new sale) and its own
// queries on the two databases, so that no screen's shared query is moved.
#pragma once

#include <memory>
#include <string>

#include "app/core/services/sql_values.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/sale_in_progress.h"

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

struct TVendaEmAndamento::TEstado {
  explicit TEstado(Tdm& Dados);
  TConsulta local;  // dblocal: the sale's tables
  TConsulta banco;  // dbdados: products, promotions, settings
  TConfigVenda config;
  bool config_lida = false;
};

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
  TLeitura(TConsulta& Consulta, const TComandoSQL& Comando) : q(Consulta.Abrir(Comando)) {}
  ~TLeitura();
  TLeitura(const TLeitura&) = delete;
  TLeitura& operator=(const TLeitura&) = delete;
  rovida::TROVIDAQuery& q;
};

}  // namespace app
