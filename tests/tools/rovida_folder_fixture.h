// A fresh folder for each harness test, with the rovida program run on it
// and helpers for the files it holds.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>
#include <optional>

#include "run_tool.h"
#include "tests/support/temp_folder.h"
#include "tests/support/file_bytes.h"

namespace balcora_test {

// Text cut into its lines, without the line ends.
inline std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RovidaFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Temp.emplace();
    Folder = Temp->Text();
  }
  void TearDown() override {
    Temp.reset();
  }
  // "COMMAND TABLE ARGS" with the folder put in after the command.
  ToolResult Rovida(const std::string& Command, const std::string& Args) const {
    return RunTool("rovida/rovida", Command + " " + Folder + " " + Args);
  }
  std::string PathOf(const std::string& Name) const {
    return (std::filesystem::path(Folder) / Name).string();
  }
  // A file of the folder with Text in it; answers its path.
  std::string WriteFile(const std::string& Name, const std::string& Text) const {
    const std::string path = PathOf(Name);
    std::ofstream(path, std::ios::binary) << Text;
    return path;
  }
  std::string Read(const std::string& Name) const { return test_support::ReadFileText(PathOf(Name)); }
  std::optional<test_support::TempFolder> Temp;
  std::string Folder;
};

}  // namespace balcora_test
