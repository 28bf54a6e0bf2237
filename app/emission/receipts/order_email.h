// An order's sale document e-mailed as a PDF: the file "ped-" + number +
// ".pdf" of the working folder is attached to the e-mail dialog (subject
// "PEDIDO - " + the shop's CNPJ and name) and deleted after it closes.
#pragma once

namespace app {

// EBalcException when the sale is not found; report-engine errors raise.
void Enviar_Pedido_Email(long long numero);

}  // namespace app
