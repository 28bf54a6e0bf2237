// TBalcIniFile: an INI text held in memory (sections in brackets, key=value
// lines, ";" comments), optionally tied to a file that UpdateFile writes.
// Section and key names compare without regard to ASCII case and keep the
// order in which they were read or added; when a key repeats, the first
// occurrence is the one read and written. Names and values are trimmed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class TBalcIniFile {
 public:
  TBalcIniFile() = default;
  // Reads the file when it exists; a missing file gives an empty INI.
  explicit TBalcIniFile(std::string file_name);

  const std::string& FileName() const { return file_name_; }

  void Clear() { sections_.clear(); }
  void SetStrings(const std::vector<std::string>& lines);
  // Lines separated by LF or CRLF.
  void SetText(std::string_view text);
  std::vector<std::string> GetStrings() const;
  // The lines joined with CRLF, each section followed by an empty line.
  std::string Text() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names, in order.
  std::vector<std::string> ReadSections() const;
  // Key names of a section, in order; empty for a missing section.
  std::vector<std::string> ReadSection(std::string_view section) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;
  // The default when the key is missing or its value is not a decimal
  // integer.
  int ReadInteger(std::string_view section, std::string_view key, int default_value) const;
  // Stored as an integer: 0 is false, any other integer true; the default
  // when missing or not an integer.
  bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

  // Writes Text() to FileName() through a temporary file renamed over it,
  // so that a failure never leaves half a file. Raises EBalcException when
  // there is no file name or the file cannot be written.
  void UpdateFile() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };

  const Section* Find(std::string_view section) const;
  Section& FindOrAdd(std::string_view section);
  static const std::string* FindValue(const Section& section, std::string_view key);

  std::string file_name_;
  std::vector<Section> sections_;
};

}  // namespace platform
