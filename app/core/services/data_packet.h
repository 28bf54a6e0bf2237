// The settings files of the automation data module ("confnf.xml",
// "configetq.xml"): a data packet holding a dataset's field list (names,
// types, text sizes) and its rows, read and written whole. Written as XML:
//
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="Tentativas" fieldtype="i4"/> ...
//   </FIELDS></METADATA><ROWDATA><ROW Tentativas="5" .../></ROWDATA></DATAPACKET>
//
// A null value is an absent attribute. Field types: "string" (WIDTH),
// "i4", "r8", "date" (yyyymmdd), "time" (hh:mm:ss), "boolean"
// (TRUE/FALSE), "bin.hex".
#pragma once

#include <string>
#include <vector>

#include "app/core/services/memory_datasets.h"

namespace rovida {
class TROVIDATable;
}

namespace app {

// Writes every row of the open table, with the fields given, to the file
// (through a temporary file renamed over it). EInOutError on failure.
void SalvarPacote(rovida::TROVIDATable& tabela, const std::vector<TCampoMemoria>& campos,
                  const std::string& arquivo);

// Reads the packet file into the open, empty table whose fields are
// given. A file that is not a packet, a field the dataset does not have or
// a value that does not fit its type raises EBalcException naming the
// file; the table is then left empty.
void CarregarPacote(const std::string& arquivo, const std::vector<TCampoMemoria>& campos,
                    rovida::TROVIDATable& tabela);

}  // namespace app
