/*
 * Cuts one statement out of SQL text that may hold several separated by semicolons, turning its
 * :name markers into question marks. ScanStatement starts a TScanner at the caller's position;
 * Scan copies the text, leaves quoted, bracketed and commented parts as they are, and stops after
 * the semicolon. With DoCreate it also adds a list item for each named marker, in the order of the
 * question marks. The updated position, line and column, counted from 1, are the input for the
 * next call.
 */
#include "engine/client/params/statement_scanner.h"

#include "engine/client/params/client_text.h"
#include "engine/client/params/rovida_params.h"

namespace rovida {

namespace {

// Bytes from 128 to 254 are accepted, which admits letters outside ASCII. The unsigned parameter
// matters, since a plain char may be negative there.
bool IsMarkerNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '!' ||
         c == '$' || c == '@' || (c >= 128 && c <= 254);
}

class TScanner {
 public:
  TScanner(const std::string& SQL, std::size_t Position, std::int32_t Line, std::int32_t Column)
      : FSQL(SQL), FPos(Position > 0 ? Position - 1 : 0), FLine(Line) {
    // The line start is worked back from the column: Position 11 and Column 5 give FPos 10 and
    // FLineStart 6, so Column() reports 5 again.
    const std::size_t column = Column > 0 ? static_cast<std::size_t>(Column) : 1;
    FLineStart = FPos >= column - 1 ? FPos - (column - 1) : 0;
  }

  bool AtEnd() const noexcept { return FPos >= FSQL.size(); }
  char Peek(std::size_t Ahead = 0) const noexcept {
    return FPos + Ahead < FSQL.size() ? FSQL[FPos + Ahead] : '\0';
  }

  // One character on, copied to the output when Copy; a CR, an LF or a
  // CR LF is one line break.
  void Step(bool Copy) {
    const char c = FSQL[FPos++];
    if (Copy) FOut.push_back(c);
    if (c == '\r') {
      // The LF is passed before NewLine runs, because NewLine takes FPos as the start of the next
      // line.
      if (Peek() == '\n') {
        if (Copy) FOut.push_back('\n');
        ++FPos;
      }
      NewLine();
    } else if (c == '\n') {
      NewLine();
    }
  }

  void BlanksAndComments() {
    for (;;) {
      while (!AtEnd() && static_cast<unsigned char>(Peek()) < 33) Step(true);
      if (Peek() == '-' && Peek(1) == '-') {
        while (!AtEnd() && Peek() != '\r' && Peek() != '\n') FOut.push_back(FSQL[FPos++]);
        continue;
      }
      if (Peek() == '/' && Peek(1) == '*') {
        FOut.append("/*");
        FPos += 2;
        while (!AtEnd() && !(Peek() == '*' && Peek(1) == '/')) Step(true);
        if (!AtEnd()) {
          FOut.append("*/");
          FPos += 2;
        }
        continue;
      }
      return;
    }
  }

  void Quoted(char Quote) {
    Step(true);
    while (!AtEnd()) {
      if (Peek() == Quote) {
        if (Peek(1) == Quote) {
          // A doubled quote stands for a quote inside the text, so both are copied and the scan
          // stays inside.
          Step(true);
          Step(true);
          continue;
        }
        Step(true);
        return;
      }
      Step(true);
    }
  }

  void Bracketed() {
    while (!AtEnd()) {
      const bool closing = Peek() == ']';
      Step(true);
      if (closing) return;
    }
  }

  std::string MarkerName() {
    std::string name;
    if (Peek() == '"') {
      ++FPos;
      while (!AtEnd()) {
        if (Peek() == '"') {
          if (Peek(1) == '"') {
            name.push_back('"');
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        name.push_back(Peek());
        Step(false);
      }
    } else if (Peek() == '[') {
      ++FPos;
      while (!AtEnd() && Peek() != ']') {
        name.push_back(Peek());
        Step(false);
      }
      if (!AtEnd()) ++FPos;
    } else {
      while (!AtEnd() && IsMarkerNameChar(static_cast<unsigned char>(Peek()))) name.push_back(FSQL[FPos++]);
    }
    return name;
  }

  void Scan(TROVIDAParams* List, bool DoCreate) {
    while (!AtEnd()) {
      BlanksAndComments();
      if (AtEnd()) break;
      const char c = Peek();
      if (c == '\'' || c == '"') {
        Quoted(c);
      } else if (c == '[') {
        Bracketed();
      } else if (c == ':') {
        ++FPos;
        const std::string name = MarkerName();
        // A marker used twice adds two items of the same name, one per question mark. A colon
        // without a name still gives a question mark but adds no item.
        FOut.push_back('?');
        if (DoCreate && List != nullptr && !name.empty()) List->Add().SetName(FromEngineText(name));
      } else if (c == ';') {
        ++FPos;
        // Blanks and comments after the semicolon go into this statement's output, though the
        // semicolon does not: "a; b" gives "a " and leaves Position at 4, on the b.
        BlanksAndComments();
        return;
      } else {
        FOut.push_back(c);
        ++FPos;
      }
    }
  }

  std::string& Out() noexcept { return FOut; }
  std::size_t Position() const noexcept { return FPos + 1; }
  std::int32_t Line() const noexcept { return FLine; }
  std::int32_t Column() const noexcept { return static_cast<std::int32_t>(FPos - FLineStart + 1); }

 private:
  void NewLine() {
    ++FLine;
    FLineStart = FPos;
  }

  const std::string& FSQL;
  std::size_t FPos;
  std::int32_t FLine;
  std::size_t FLineStart;
  std::string FOut;
};

}  // namespace

void ScanStatement(TROVIDAParams* List, const std::string& SQL, std::size_t& Position, std::string& StatementText,
                   bool DoCreate, std::int32_t& LastColumn, std::int32_t& LastLine, std::int32_t& Column,
                   std::int32_t& Line) {
  // The starting place is saved first, as Line and Column are overwritten below.
  LastLine = Line;
  LastColumn = Column;
  if (DoCreate && List != nullptr) List->Clear();
  TScanner scanner(SQL, Position, Line, Column);
  scanner.Scan(List, DoCreate);
  StatementText = std::move(scanner.Out());
  Position = scanner.Position();
  Line = scanner.Line();
  Column = scanner.Column();
}

}  // namespace rovida
