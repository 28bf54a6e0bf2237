/*
 * Turns an ESC/POS byte stream into a list of commands in one forward pass, then groups those
 * commands into printed lines. The reader gathers plain bytes as pending text and flushes it
 * before adding any command, so the output keeps the stream's order. Line grouping replays that
 * list while tracking the fonts in force, which carry over from line to line. Truncated sequences
 * are accepted and end the pass rather than raising an error.
 */
#include "tests/support/escpos_reader.h"

#include <algorithm>

namespace test_support {

namespace {

constexpr unsigned char kEsc = 0x1B, kGs = 0x1D, kLf = 0x0A;

// Holds a view, not a copy, so the bytes must outlive the reader; the commands it returns own
// their text. Position and output are never reset, so one object serves one Read.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : b_(bytes) {}

  std::vector<EscPosCommand> Read() {
    // Every branch moves the position forward by at least one byte, which is what ends the loop.
    while (i_ < b_.size()) {
      const auto c = static_cast<unsigned char>(b_[i_]);
      if (c == kEsc)
        Esc();
      else if (c == kGs)
        Gs();
      else if (c == kLf) {
        Flush();
        out_.push_back({EscPosKind::LineFeed});
        ++i_;
      } else {
        // Any other byte counts as text, including control bytes such as CR.
        text_ += b_[i_++];
      }
    }
    Flush();
    return out_;
  }

 private:
  // Past the end this gives -1, which no case label matches, so a lone ESC or GS at the end falls
  // to the default branch.
  int Arg(std::size_t at) const { return at < b_.size() ? static_cast<unsigned char>(b_[at]) : -1; }

  void Flush() {
    if (!text_.empty()) out_.push_back({EscPosKind::Text, 0, text_});
    text_.clear();
  }

  // Length covers the whole sequence, prefix included. It may carry the position past the end when
  // arguments are cut off; the loop in Read then simply stops.
  void Emit(EscPosKind kind, int value, std::size_t length, std::string text = {}) {
    Flush();
    out_.push_back({kind, value, std::move(text)});
    i_ += length;
  }

  // Clipping to the bytes left keeps the recorded text and the distance moved equal.
  void Unknown(std::size_t length) {
    length = std::min(length, b_.size() - i_);
    Emit(EscPosKind::Unknown, 0, length, std::string(b_.substr(i_, length)));
  }

  void Esc() {
    switch (Arg(i_ + 1)) {
      case '@': return Emit(EscPosKind::Init, 0, 2);
      case 't': return Emit(EscPosKind::CodePage, Arg(i_ + 2), 3);
      case 'E': return Emit(EscPosKind::Bold, Arg(i_ + 2), 3);
      case 'M': return Emit(EscPosKind::Condensed, Arg(i_ + 2), 3);
      case 'a': return Emit(EscPosKind::Align, Arg(i_ + 2), 3);
      case 'd': return Emit(EscPosKind::Feed, Arg(i_ + 2), 3);
      // Five bytes are ESC, p, m and the two pulse times; only m is kept.
      case 'p': return Emit(EscPosKind::Drawer, Arg(i_ + 2), 5);
      // The argument must be consumed here, or a spacing of 27 would be read as the start of
      // another escape.
      case '3': return Unknown(3);  // line spacing
      default: return Unknown(2);
    }
  }

  void Gs() {
    switch (Arg(i_ + 1)) {
      case '!': return Emit(EscPosKind::Expanded, Arg(i_ + 2), 3);
      case 'V': {
        // Forms 65 and 66 carry an extra feed byte and map to 0 and 1, so GS V 66 3 is a cut of
        // value 1 over four bytes. Other values of m pass through unchanged.
        const int m = Arg(i_ + 2);
        // GS V 65/66 n: cut after feeding n.
        if (m == 65 || m == 66) return Emit(EscPosKind::Cut, m - 65, 4);
        return Emit(EscPosKind::Cut, m, 3);
      }
      case 'k': return Barcode();
      case 'H':
      case 'h':
      case 'w': return Unknown(3);  // barcode settings
      default: return Unknown(2);
    }
  }

  void Barcode() {
    const int m = Arg(i_ + 2);
    if (m >= 65) {  // GS k m n data
      // A missing count reads as -1, which would become a huge size once cast, so it is raised to
      // 0.
      const int n = std::max(Arg(i_ + 3), 0);
      const std::size_t start = i_ + 4;
      // substr throws when its start lies beyond the end, hence the min. If fewer than n bytes
      // remain it returns those, and the length below uses the real size.
      const std::string data(b_.substr(std::min(start, b_.size()), static_cast<std::size_t>(n)));
      return Emit(EscPosKind::Barcode, m, 4 + data.size(), data);
    }
    // GS k m data NUL
    std::size_t end = i_ + 3;
    while (end < b_.size() && b_[end] != '\0') ++end;
    const std::string data(b_.substr(std::min(i_ + 3, b_.size()), end - std::min(i_ + 3, end)));
    // The NUL is skipped but not kept: GS k 4 1 2 NUL gives the data 12 and moves six bytes.
    // Without a NUL the data runs to the end of the stream.
    Emit(EscPosKind::Barcode, m, std::min(end + 1, b_.size()) - i_, data);
  }

  std::string_view b_;
  std::size_t i_ = 0;
  std::string text_;
  std::vector<EscPosCommand> out_;
};

}  // namespace

std::vector<EscPosCommand> ReadEscPos(std::string_view bytes) { return Reader(bytes).Read(); }

std::vector<EscPosLine> EscPosLines(std::string_view bytes) {
  std::vector<EscPosLine> lines;
  EscPosLine line;
  // The three fonts live outside the line because they stay on across line feeds; open records
  // whether anything has arrived since the last one.
  bool bold = false, expanded = false, condensed = false, open = false;
  for (const EscPosCommand& c : ReadEscPos(bytes)) {
    switch (c.kind) {
      case EscPosKind::LineFeed:
        lines.push_back(std::move(line));
        // A moved-from line has unspecified text, so it is reset before reuse.
        line = {};
        open = false;
        continue;
      case EscPosKind::Text:
        line.text += c.text;
        // One bold piece marks the whole line, even if bold is off again before the line feed. A
        // font switched on with no text after it does not.
        line.bold = line.bold || bold;
        line.expanded = line.expanded || expanded;
        line.condensed = line.condensed || condensed;
        open = true;
        continue;
      case EscPosKind::Bold: bold = c.value != 0; break;
      case EscPosKind::Expanded: expanded = c.value != 0; break;
      case EscPosKind::Condensed: condensed = c.value != 0; break;
      // Initialisation also clears the fonts, and like the font commands it is still recorded on
      // the line below.
      case EscPosKind::Init: bold = expanded = condensed = false; break;
      default: break;
    }
    line.commands.push_back(c);
    open = true;
  }
  // A cut after the last line feed thus yields a final line with empty text and the cut among its
  // commands.
  if (open) lines.push_back(std::move(line));
  return lines;
}

std::string Describe(const EscPosCommand& command) {
  switch (command.kind) {
    case EscPosKind::Init: return "init";
    case EscPosKind::CodePage: return "codepage " + std::to_string(command.value);
    case EscPosKind::Bold: return "bold " + std::to_string(command.value);
    case EscPosKind::Expanded: return "expanded " + std::to_string(command.value);
    case EscPosKind::Condensed: return "condensed " + std::to_string(command.value);
    case EscPosKind::Align: return "align " + std::to_string(command.value);
    case EscPosKind::Feed: return "feed " + std::to_string(command.value);
    case EscPosKind::Cut: return "cut " + std::to_string(command.value);
    case EscPosKind::Drawer: return "drawer " + std::to_string(command.value);
    case EscPosKind::Barcode:
      return "barcode " + std::to_string(command.value) + " '" + command.text + "'";
    case EscPosKind::Text: return "text '" + command.text + "'";
    case EscPosKind::LineFeed: return "lf";
    case EscPosKind::Unknown: break;
  }
  std::string hex = "unknown";
  // Bytes are written in decimal: ESC 3 with spacing 30 reads "unknown 27 51 30". The unsigned
  // type keeps bytes from 128 up from showing as negative.
  for (unsigned char c : command.text) hex += " " + std::to_string(c);
  return hex;
}

}  // namespace test_support
