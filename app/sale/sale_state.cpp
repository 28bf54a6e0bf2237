/*
 * Supplies the sale with its database access: prepared queries reused from one operation to the
 * next, readers that turn a missing value into a plain default, and the settings loaded from the
 * two databases. A statement goes through Preparada, which finds or creates the query for its
 * text, and then through Abrir or Executar. TLeitura wraps an opened select and closes it at the
 * end of the scope. The references handed out belong to the map in TConsultasPreparadas, so none
 * may be used after Liberar.
 */
#include "app/sale/sale_state.h"

#include "app/core/data/data_module.h"

namespace app {

namespace {

// Gives a null pointer when the query is closed, past its last row, without that column, or
// holding null there, so the three readers below need a single test. The cast lets them accept a
// const query.
platform::TField* Campo(const rovida::TROVIDAQuery& Query, const char* Coluna) {
  auto& q = const_cast<rovida::TROVIDAQuery&>(Query);
  if (!q.Active() || q.Eof()) return nullptr;
  auto* campo = q.FindField(Coluna);
  return campo == nullptr || campo->IsNull() ? nullptr : campo;
}

}  // namespace

TVendaEmAndamento::TEstado::TEstado(Tdm& Dados) : local(Dados.dblocal), banco(Dados.dbdados) {}

TConsultasPreparadas::TConsultasPreparadas(rovida::TROVIDADatabase& Banco) : FBanco(Banco) {}

TConsultasPreparadas::~TConsultasPreparadas() { Liberar(); }

rovida::TROVIDAQuery& TConsultasPreparadas::Preparada(const TComandoSQL& Comando) {
  // The key is the SQL text alone: the same text with other parameters reuses the query, while a
  // value written into the text would add a new entry each time.
  auto& consulta = FConsultas[Comando.sql];
  if (!consulta) {
    consulta = std::make_unique<rovida::TROVIDAQuery>();
    consulta->SetSessionName(FBanco.SessionName());
    consulta->SetDatabaseName(FBanco.DatabaseName());
    consulta->SetSQLText(Comando.sql);
    consulta->Prepare();
  }
  // Closing first frees the query for new parameters. It also ends any earlier read of the same
  // text, so two reads of one statement cannot be open together.
  consulta->Close();
  DefinirParametros(*consulta, Comando.parametros);
  return *consulta;
}

rovida::TROVIDAQuery& TConsultasPreparadas::Abrir(const TComandoSQL& Comando) {
  auto& consulta = Preparada(Comando);
  consulta.Open();
  return consulta;
}

void TConsultasPreparadas::Executar(const TComandoSQL& Comando) {
  auto& consulta = Preparada(Comando);
  consulta.ExecSQL();
  consulta.Close();
}

// Errors are swallowed per query so that one failure does not keep the rest from being released,
// and because the destructor calls this and must not throw.
void TConsultasPreparadas::Liberar() {
  for (auto& [sql, consulta] : FConsultas) {
    try {
      consulta->Close();
      consulta->UnPrepare();
    } catch (...) {
    }
  }
  FConsultas.clear();
}

double Numero(const rovida::TROVIDAQuery& Query, const char* Coluna) {
  auto* campo = Campo(Query, Coluna);
  return campo == nullptr ? 0 : campo->AsFloat();
}

int Inteiro(const rovida::TROVIDAQuery& Query, const char* Coluna) {
  auto* campo = Campo(Query, Coluna);
  return campo == nullptr ? 0 : campo->AsInteger();
}

std::string Texto(const rovida::TROVIDAQuery& Query, const char* Coluna) {
  auto* campo = Campo(Query, Coluna);
  return campo == nullptr ? std::string() : Aparado(campo->AsString());
}

std::string Aparado(std::string Texto) {
  // Cutting the tail first leaves inicio valid: with two blanks, AB and one blank, inicio is 2,
  // the erase starts at 4 and the result is AB. Text of blanks only returns empty before that.
  const auto inicio = Texto.find_first_not_of(' ');
  if (inicio == std::string::npos) return {};
  Texto.erase(Texto.find_last_not_of(' ') + 1);
  return Texto.substr(inicio);
}

TLeitura::~TLeitura() {
  try {
    q.Close();
  } catch (...) {
  }
}

TConfigVenda LerConfigVenda(Tdm& Dados) {
  TConfigVenda c;
  TConsulta banco(Dados.dbdados);
  int servico = 0;
  {
    TLeitura l(banco, {"select * from confignf", {}});
    c.NCM_Padrao = Texto(l.q, "NCM_Padrao");
    c.tributos_nacionais = Numero(l.q, "tributos_nacionais");
    c.NFCe_CSOSN_Com_ST = Texto(l.q, "NFCe_CSOSN_Com_ST");
    c.NFCe_CSOSN_Sem_ST = Texto(l.q, "NFCe_CSOSN_Sem_ST");
    c.NFCe_CFOP_Com_ST = Texto(l.q, "NFCe_CFOP_Com_ST");
    c.NFCe_CFOP_Sem_ST = Texto(l.q, "NFCe_CFOP_Sem_ST");
    c.NFCe_CFOP_Produtos_Com_ANP = Texto(l.q, "NFCe_CFOP_Produtos_Com_ANP");
    c.tipo_taxa_servico = Inteiro(l.q, "tipo_taxa_servico");
    servico = Inteiro(l.q, "codigo_taxa_servico");
  }
  // The block above has already closed the settings select, so banco is free for this one. Code 0,
  // which also stands for null or no row, leaves the reference and description empty.
  if (servico != 0) {
    TLeitura l(banco, {"select ref,descricao from produtos where codigo=:codigo",
                       {{"codigo", std::int64_t{servico}}}});
    c.ref_taxa_servico = Texto(l.q, "ref");
    c.descricao_taxa_servico = Texto(l.q, "descricao");
  }
  TConsulta local(Dados.dblocal);
  TLeitura l(local,
             {"select Tipo_de_Movimento_Padrao,NFCE_Balanca_Checkout_Continuo from path", {}});
  c.Tipo_de_Movimento_Padrao = Texto(l.q, "Tipo_de_Movimento_Padrao");
  // With no row, no such column or a null value the option stays false.
  auto* continuo = l.q.Eof() ? nullptr : l.q.FindField("NFCE_Balanca_Checkout_Continuo");
  c.NFCE_Balanca_Checkout_Continuo =
      continuo != nullptr && !continuo->IsNull() && continuo->AsBoolean();
  return c;
}

}  // namespace app
