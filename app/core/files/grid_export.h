// Grid exports: the rows of a grid's dataset, under the grid's column
// titles, to a CSV file (every cell in single quotes followed by ";") or
// to a spreadsheet (Office Open XML, ".xlsx"). The exporters ask for the
// file name in the save dialog and tell the user where the data went.
#pragma once

#include <string>
#include <vector>

#include "app/core/files/file_dialogs.h"

namespace platform {
class TDataSet;
}

namespace app {

struct TColunaGrade {
  std::string titulo;
  std::string campo;
};

// What a grid shows: its dataset and its columns in order.
struct TGrade {
  platform::TDataSet* dados = nullptr;
  std::vector<TColunaGrade> colunas;
};

// Writes the file (EInOutError when it cannot be written).
void GravaGradeCSV(const TGrade& grade, const std::string& arquivo);
void GravaGradeXLSX(const TGrade& grade, const std::string& arquivo);

// Ask for a name (nothing is written when the dialog is cancelled), write
// name + ".csv" or name + ".xlsx", and say so; the file written, or empty.
std::string ExportaGradeCSV(const TGrade& grade);
std::string ExportaGradeExcel(const TGrade& grade);

}  // namespace app
