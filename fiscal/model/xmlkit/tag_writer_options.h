// TGeradorOpcoes: the options of the tag writer of the message classes.
#pragma once

#include <string>

namespace fiscal {

class TGeradorOpcoes {
 public:
  // Fields are checked and alerts collected; nothing is written.
  bool SomenteValidar = false;
  // Runs of blanks in text fields become single blanks.
  bool RetirarEspacos = true;
  // Accents are removed from text fields.
  bool RetirarAcentos = true;
  // Every tag and field on its own line, indented.
  bool IdentarXML = false;
  // Blanks per indentation level.
  int TamanhoIdentacao = 3;
  // Decimal fields without fraction are written as integers.
  bool SuprimirDecimais = false;
  // An empty mandatory field is written "<tag/>" instead of "<tag></tag>".
  bool TagVaziaNoFormatoResumido = true;
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  // Decimal separator of decimal fields.
  char DecimalChar = '.';
  // What a line break inside a text field becomes.
  std::string QuebraLinha;
  // Current indentation level, moved by the group writer.
  int NivelIdentacao = 0;
};

}  // namespace fiscal
