// The register's reads and writes that several screens share: the next
// customer code, the search text rebuilt from a stored row, the notes
// file of a customer, the accent rule of the name and address texts and
// the vendor's participant register.
#pragma once

#include <string>

#include "app/core/base/app_records.h"

namespace rovida {
class TROVIDATable;
}

namespace app {

class Tdm;

// `ProximoCodigoCliente`: the counter's next value, moved past the codes
// that rows appended by other means (the auto-increment) already hold.
int ProximoCodigoCliente(Tdm& dm);

// The telephones of the customer's contacts, each after one blank, in
// table order.
std::string FonesDosContatos(Tdm& dm, int Codigo);
// The search text of the stored row and its contacts' telephones, written
// back in its own transaction.
void ReconstroiDados(Tdm& dm, int Codigo);

// "dados/documentos/cli_<code>.txt" under the data folder.
std::string ArquivoNotaCliente(Tdm& dm, int Codigo);
std::string LerNotaCliente(Tdm& dm, int Codigo);
void GravarNotaCliente(Tdm& dm, int Codigo, const std::string& Texto);

// `RemoveAcentos` keeping the apostrophes as typed (the texts go to the
// database as parameters).
std::string SemAcentos(const std::string& Texto);

// Sends the identity to the vendor's participant register unless the shop
// stops sharing its customers' data (`BALCORA_VENDOR_SHARE=0`); the answer
// is not used.
void EnviarParticipante(const TCadastro_cliente& Cadastro);

// The postal code is eight digits (a dash allowed after the fifth).
bool CepValido(const std::string& Cep);

// The text of the column on the table's current row, empty when the
// table has no such column or it is null.
std::string TextoDaColuna(rovida::TROVIDATable& Tabela, const char* Coluna);

// Whether the table has an index of that name.
bool TemIndice(rovida::TROVIDATable& Tabela, const std::string& Nome);

}  // namespace app
