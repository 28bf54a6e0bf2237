#include "app/sale/record/pickup_tickets.h"

#include <cstdint>

#include "app/core/base/date_routines.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/receipt_printer.h"
#include "app/sale/record/record_values.h"

namespace app {

namespace gv = gravacao;

namespace {

std::string DataTexto(rovida::TROVIDAQuery& Q, const char* Coluna) {
  auto* f = Q.FindField(Coluna);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

bool Flag(rovida::TROVIDAQuery& Q, const std::string& Coluna) {
  return gv::Marcado(Q, Coluna.c_str());
}

}  // namespace

std::string Numero_Chamada(long long Numero) {
  const std::string seis = ZerosEsquerda(Numero, 6);
  return seis.substr(seis.size() - 3);
}

std::vector<std::string> Linhas_Ticket_Retirada(const TTicketRetirada& T, const TMarcasTicket& M) {
  std::vector<std::string> linhas;
  const auto expandido = [&M](const std::string& Texto) {
    return M.ativa_expandido + Texto + M.desativa_expandido;
  };
  // A width narrower than the text (a printer without its columns set)
  // leaves the text whole.
  const auto centro = [&M](const std::string& Texto) {
    return static_cast<int>(Texto.size()) >= M.largura_expandido
               ? Texto
               : Centraliza(Texto, M.largura_expandido);
  };
  linhas.push_back(expandido(centro("TICKET RETIRADA")));
  if (T.por_impressora) linhas.push_back(expandido(centro(T.setor)));
  linhas.emplace_back();
  linhas.push_back("Nro..........: " + expandido(Numero_Chamada(T.numero)));
  linhas.push_back("Emitido em...: " + T.data + "        Hora.:" + T.hora);
  if (T.operador > 0)
    linhas.push_back("Operador.....:" + std::to_string(T.operador) + " " + T.nome_operador);
  if (!T.por_impressora && T.ordem_do_dia > 0)
    linhas.push_back("Ordem do dia.: " + expandido(Numero_Chamada(T.ordem_do_dia)));
  return linhas;
}

void Numerar_Tickets_Venda(Tdm& Dados) {
  std::vector<long long> impressoras;
  {
    TConsulta c(Dados.dblocal);
    auto& q =
        c.Abrir({"select impressora,count(impressora) qtde from vendanfce where "
                 "impressora<>null group by impressora",
                 {}});
    for (; !q.Eof(); q.Next())
      if (!gv::Nulo(q, "impressora")) impressoras.push_back(gv::Inteiro(q, "impressora"));
    q.Close();
  }
  if (impressoras.empty()) return;
  TContadores contadores(Dados.dbdados);
  TConsulta local(Dados.dblocal);
  for (long long impressora : impressoras) {
    const int numero = contadores.ProximoNumeroTicket();
    local.Executar({"update vendanfce set numero_ticket=:numero where impressora=:impressora",
                    {{"numero", std::int64_t{numero}}, {"impressora", std::int64_t{impressora}}}});
  }
}

int Imprimir_Tickets_Retirada_Venda(Tdm& Dados, long long Venda, int Operador,
                                    const std::string& Nome_Operador) {
  int tipo_emissao = 0;
  bool imprimir = false;
  TTicketRetirada base;
  base.operador = Operador;
  base.nome_operador = Nome_Operador;
  {
    TConsulta banco(Dados.dbdados);
    auto& q = banco.Abrir({"select numero,data,hora,tipo_de_venda from cupom where numero=:numero",
                           {{"numero", std::int64_t{Venda}}}});
    if (q.Eof()) return 0;
    base.data = DataTexto(q, "data");
    base.hora = DataTexto(q, "hora");
    const long long tipo = gv::Inteiro(q, "tipo_de_venda");
    q.Close();
    static const char* const kAjustes[] = {
        "Imprimir_Ticket_Retirada", "Imprimir_Ticket_Retirada_internet",
        "Imprimir_Ticket_Retirada_tele", "Imprimir_Ticket_Retirada_entrega",
        "Imprimir_Ticket_Retirada_fora"};
    if (tipo < 0 || tipo > 4) return 0;
    TConsulta local(Dados.dblocal);
    auto& p = local.Abrir({"select * from path", {}});
    if (!p.Eof()) {
      imprimir = Flag(p, kAjustes[tipo]);
      tipo_emissao = static_cast<int>(gv::Inteiro(p, "TICKET_Tipo_Emissao"));
    }
    p.Close();
  }
  if (!imprimir) return 0;
  Configurar_Impressora_Cupom(kModeloDaEstacao);
  const TMarcasTicket marcas{Tag_Ativa_Expandido(), Tag_Desativa_Expandido(), Largura_Expandido()};
  std::vector<TTicketRetirada> tickets;
  TConsulta banco(Dados.dbdados);
  if (tipo_emissao == 0) {
    TTicketRetirada t = base;
    t.numero = Venda;
    auto& q = banco.Abrir({"select ordem_no_turno from cupom5 where numero=:numero",
                           {{"numero", std::int64_t{Venda}}}});
    if (!q.Eof()) t.ordem_do_dia = gv::Inteiro(q, "ordem_no_turno");
    q.Close();
    tickets.push_back(t);
  } else {
    auto& q = banco.Abrir(
        {"select count(*) qtde,numero_ticket,impressora from cupom10 where numero=:numero group by "
         "numero_ticket,impressora",
         {{"numero", std::int64_t{Venda}}}});
    std::vector<std::pair<long long, long long>> linhas;
    for (; !q.Eof(); q.Next())
      linhas.emplace_back(gv::Inteiro(q, "numero_ticket"), gv::Inteiro(q, "impressora"));
    q.Close();
    for (const auto& [numero, impressora] : linhas) {
      TTicketRetirada t = base;
      t.numero = numero;
      t.por_impressora = true;
      t.setor = TConsulta(Dados.dbdados)
                    .Texto({"select descricao from impressoras where codigo=:codigo",
                            {{"codigo", std::int64_t{impressora}}}});
      while (!t.setor.empty() && t.setor.back() == ' ') t.setor.pop_back();
      tickets.push_back(t);
    }
  }
  for (const auto& t : tickets) Imprimir_Com_Cabecalho(Linhas_Ticket_Retirada(t, marcas), false);
  return static_cast<int>(tickets.size());
}

}  // namespace app
