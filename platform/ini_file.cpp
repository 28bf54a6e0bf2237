/*
 * Parses INI text into an ordered list of sections, each with an ordered list of key/value pairs,
 * and writes that list back as text. Loading goes from file to text to lines, and saving takes the
 * reverse path. Reads and writes share the same case-blind look-ups, and changes stay in memory
 * until UpdateFile is called. Comments and lines that are not understood are not stored, so saving
 * leaves them out.
 */
#include "platform/ini_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/balc_exception.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

// Only a to z are folded; other bytes, accented UTF-8 letters included, must match exactly.
bool MesmoNome(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The whole trimmed text must be a number that fits an int: "12" is accepted, "12abc" and
// "99999999999" are not. `value` may have been changed even when the result is false, so callers
// must test the result.
bool LerInteiro(std::string_view text, int& value) {
  const std::string t = Aparar(text);
  if (t.empty()) return false;
  const char* first = t.data();
  // std::from_chars takes a minus sign but not a plus sign.
  if (*first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), value);
  return ec == std::errc() && ptr == t.data() + t.size();
}

}  // namespace

TBalcIniFile::TBalcIniFile(std::string file_name) : file_name_(std::move(file_name)) {
  std::ifstream in(file_name_, std::ios::binary);
  if (!in) return;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  SetText(text);
}

// Replaces the whole content. A section header that appears again continues the earlier section,
// while a repeated key is stored again and stays hidden behind the first.
void TBalcIniFile::SetStrings(const std::vector<std::string>& lines) {
  sections_.clear();
  Section* atual = nullptr;
  for (const std::string& bruta : lines) {
    const std::string linha = Aparar(bruta);
    if (linha.empty() || linha[0] == ';') continue;
    if (linha.front() == '[' && linha.back() == ']') {
      // `atual` points into `sections_`, which may move when a section is added; here it is set
      // anew at the only place in the loop that adds one.
      atual = &FindOrAdd(Aparar(std::string_view(linha).substr(1, linha.size() - 2)));
      continue;
    }
    if (atual == nullptr) continue;  // key lines before any section belong nowhere
    // The first "=" splits the line, so "a=b=c" gives the key "a" and the value "b=c".
    const auto igual = linha.find('=');
    if (igual == std::string::npos) continue;
    atual->values.emplace_back(Aparar(std::string_view(linha).substr(0, igual)),
                               Aparar(std::string_view(linha).substr(igual + 1)));
  }
}

void TBalcIniFile::SetText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t inicio = 0;
  // The bound includes text.size(), so a text ending in a line break yields one last empty line,
  // which SetStrings skips.
  while (inicio <= text.size()) {
    const auto fim = text.find('\n', inicio);
    std::string_view linha =
        text.substr(inicio, fim == std::string_view::npos ? text.npos : fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    lines.emplace_back(linha);
    if (fim == std::string_view::npos) break;
    inicio = fim + 1;
  }
  SetStrings(lines);
}

// Empty lines go between sections only: two sections come out as "[A]", "k=1", "", "[B]".
std::vector<std::string> TBalcIniFile::GetStrings() const {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (i > 0) lines.emplace_back();
    lines.push_back("[" + sections_[i].name + "]");
    for (const auto& [key, value] : sections_[i].values) lines.push_back(key + "=" + value);
  }
  return lines;
}

std::string TBalcIniFile::Text() const {
  std::string text;
  for (const std::string& linha : GetStrings()) text += linha + "\r\n";
  return text;
}

const TBalcIniFile::Section* TBalcIniFile::Find(std::string_view section) const {
  for (const Section& s : sections_)
    if (MesmoNome(s.name, section)) return &s;
  return nullptr;
}

// The reference holds only until another section is added or removed, since the vector may then
// move its elements.
TBalcIniFile::Section& TBalcIniFile::FindOrAdd(std::string_view section) {
  for (Section& s : sections_)
    if (MesmoNome(s.name, section)) return s;
  sections_.push_back(Section{std::string(section), {}});
  return sections_.back();
}

// Returns a pointer into the section, null when the key is missing; it must not be kept across a
// change to the section.
const std::string* TBalcIniFile::FindValue(const Section& section, std::string_view key) {
  for (const auto& [k, v] : section.values)
    if (MesmoNome(k, key)) return &v;
  return nullptr;
}

bool TBalcIniFile::SectionExists(std::string_view section) const {
  return Find(section) != nullptr;
}

bool TBalcIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  return s != nullptr && FindValue(*s, key) != nullptr;
}

std::vector<std::string> TBalcIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> TBalcIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = Find(section))
    for (const auto& kv : s->values) keys.push_back(kv.first);
  return keys;
}

std::string TBalcIniFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view default_value) const {
  const Section* s = Find(section);
  const std::string* v = s != nullptr ? FindValue(*s, key) : nullptr;
  // A key that is present with an empty value gives the empty text, not the default.
  return v != nullptr ? *v : std::string(default_value);
}

int TBalcIniFile::ReadInteger(std::string_view section, std::string_view key,
                              int default_value) const {
  int value = 0;
  // A missing key reads as "", which LerInteiro refuses, so one test covers both missing and
  // malformed values.
  return LerInteiro(ReadString(section, key, ""), value) ? value : default_value;
}

bool TBalcIniFile::ReadBool(std::string_view section, std::string_view key,
                            bool default_value) const {
  // The default travels as 1 or 0 and comes back unchanged when the value is not an integer; the
  // text "true" therefore gives the default.
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

// Creates the section when it is missing. An existing key keeps its position and its original
// spelling, and only its value changes.
void TBalcIniFile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  Section& s = FindOrAdd(Aparar(section));
  for (auto& [k, v] : s.values) {
    if (MesmoNome(k, key)) {
      v = Aparar(value);
      return;
    }
  }
  s.values.emplace_back(Aparar(key), Aparar(value));
}

void TBalcIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TBalcIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TBalcIniFile::DeleteKey(std::string_view section, std::string_view key) {
  for (Section& s : sections_) {
    if (!MesmoNome(s.name, section)) continue;
    for (auto it = s.values.begin(); it != s.values.end(); ++it) {
      if (MesmoNome(it->first, key)) {
        s.values.erase(it);
        // Leaves at once, because the erase has invalidated the iterator.
        return;
      }
    }
  }
}

void TBalcIniFile::EraseSection(std::string_view section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (MesmoNome(it->name, section)) {
      sections_.erase(it);
      return;
    }
  }
}

// The temporary file lies beside the target, so the rename stays within one directory and the old
// file remains until the new one is fully written. Both failure paths delete the temporary file
// before raising.
void TBalcIniFile::UpdateFile() const {
  if (file_name_.empty()) throw EBalcException("Arquivo INI sem nome: não é possível gravar");
  const std::string temporario = file_name_ + ".tmp";
  const std::string texto = Text();
  {
    std::ofstream out(temporario, std::ios::binary | std::ios::trunc);
    out.write(texto.data(), static_cast<std::streamsize>(texto.size()));
    // Written data may still sit in the stream's buffer; flushing here lets the test below see a
    // write error such as a full disk. A failed open is caught by the same test.
    out.flush();
    if (!out) {
      // Saved first, because close and remove can overwrite errno.
      const int erro = errno;
      out.close();
      std::remove(temporario.c_str());
      throw EBalcException("Não foi possível gravar o arquivo \"" + file_name_ +
                           "\": " + std::strerror(erro));
    }
  }
  // The block above has closed the stream by now, so the rename acts on a finished file.
  std::error_code erro;
  std::filesystem::rename(temporario, file_name_, erro);
  if (erro) {
    std::remove(temporario.c_str());
    throw EBalcException("Não foi possível gravar o arquivo \"" + file_name_ +
                         "\": " + erro.message());
  }
}

}  // namespace platform
