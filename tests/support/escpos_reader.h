// Reads a receipt printer's ESC/POS byte stream back into commands and
// printed lines, so tests check a printout by what the printer would do:
// initialisation, code page, bold, expanded and condensed fonts,
// alignment, feeds, the cut, the drawer pulse and barcodes. Epson's
// command set; a byte sequence it does not know is kept as Unknown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

enum class EscPosKind {
  Init,       // ESC @
  CodePage,   // ESC t n: value n
  Bold,       // ESC E n: value 0 or 1
  Expanded,   // GS ! n: value n (0 off)
  Condensed,  // ESC M n: value n
  Align,      // ESC a n: value n
  Feed,       // ESC d n: value n lines
  Cut,        // GS V m: value 0 full, 1 partial
  Drawer,     // ESC p m t1 t2: value m (0 drawer 1)
  Barcode,    // GS k m ...: value m, text the data
  Text,       // printable bytes up to the next command or line feed
  LineFeed,   // LF
  Unknown,    // an escape this reader does not know: text its bytes
};

struct EscPosCommand {
  EscPosKind kind;
  int value = 0;
  std::string text{};
};

std::vector<EscPosCommand> ReadEscPos(std::string_view bytes);

// A printed line: its text and the fonts in use when its text was printed
// (any part of it), with the commands met before its line feed.
struct EscPosLine {
  std::string text;
  bool bold = false;
  bool expanded = false;
  bool condensed = false;
  std::vector<EscPosCommand> commands;
};

// The lines of a stream; bytes after the last line feed form a last line.
std::vector<EscPosLine> EscPosLines(std::string_view bytes);

// "init", "bold 1", "text 'abc'", ... for failure messages.
std::string Describe(const EscPosCommand& command);

}  // namespace test_support
