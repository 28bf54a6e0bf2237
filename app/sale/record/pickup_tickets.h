// Pick-up tickets ("TICKET RETIRADA") of a recorded sale, with the short
// number the counter calls out: one per sale (the sale's number and its
// order of the day) or one per preparation printer (that printer's ticket
// number and sector), and the numbering of the production tickets of the
// sale in progress before it is recorded.
#pragma once

#include <string>
#include <vector>

namespace app {

class Tdm;

// The formatting marks and widths of the receipt printer a ticket uses.
struct TMarcasTicket {
  std::string ativa_expandido;
  std::string desativa_expandido;
  int largura_expandido = 20;
};

// What a ticket shows.
struct TTicketRetirada {
  long long numero = 0;         // the sale, or the printer's ticket number
  bool por_impressora = false;  // a printer's ticket: its sector, no order of the day
  std::string setor;            // the printer's sector
  std::string data, hora;       // of the sale, as shown
  int operador = 0;             // principal user; 0 shows no operator line
  std::string nome_operador;
  long long ordem_do_dia = 0;  // 0: none
};

// The ticket's lines, in order.
std::vector<std::string> Linhas_Ticket_Retirada(const TTicketRetirada& Ticket,
                                                const TMarcasTicket& Marcas);
// The last three figures of a number written in six places ("042").
std::string Numero_Chamada(long long Numero);

// Every preparation printer of the sale in progress gets one new ticket
// number (`vendanfce.numero_ticket`).
void Numerar_Tickets_Venda(Tdm& Dados);

// Prints the ticket(s) of the recorded sale when the setting of its
// movement type asks for them; the number of tickets printed.
int Imprimir_Tickets_Retirada_Venda(Tdm& Dados, long long Venda, int Operador,
                                    const std::string& Nome_Operador);

}  // namespace app
