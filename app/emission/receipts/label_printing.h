// Product labels on the label printer. A layout (`etiquetas` with its
// items in `etiq1` and data fields in `etiq2`) is written as printer
// commands into "etq.txt" of the working folder, spooled raw to the label
// printer of "configetq.xml" and deleted. Script-mode layouts are written
// in the PPLA command language here; the others through the workstation's
// label-printer component in the language of the layout's model.
#pragma once

#include <string>

#include "platform/date_time.h"

namespace platform {
class TBalcEtiquetadora;
}

namespace app {

struct TEtiquetaProduto {
  long long layout = 0;   // etiquetas.codigo
  long long produto = 0;  // produtos.codigo
  long long cliente = 0;  // cliente.codigo for fields of the customer; 0 none
  int copias = 1;
};

// Prints the label; true when the spooler took it (the operator was told
// when not). A layout that does not exist, and a component-mode layout
// without a model, raise EBalcException.
bool Imprimir_Etiquetas(const TEtiquetaProduto& etiqueta);

// The workstation's label-printer component (one job at a time).
platform::TBalcEtiquetadora& Etiquetadora();

// The path of "etq.txt" in the working folder.
std::string Arquivo_Etiqueta();

// A number by a format mask of the shop ("#,##0.00", "0.000", "R$ #,##0.00"):
// the digits the mask asks for, a thousands point when it has a comma, the
// decimal comma; an empty mask gives the shortest text.
std::string FormataNumeroMascara(double valor, const std::string& mascara);
// A date or time by a mask of dd, mm, yyyy, yy, hh, nn and ss; an empty
// mask gives "dd/mm/yyyy" (with " hh:nn:ss" when it has a time).
std::string FormataDataMascara(platform::TDateTime valor, const std::string& mascara);

}  // namespace app
