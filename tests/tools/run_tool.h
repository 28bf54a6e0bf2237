// Runs a harness program built beside the tests and captures its output.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/wait.h>

namespace balcora_test {

struct ToolResult {
  int exit_code;
  std::string out;  // standard output and standard error together
};

// A shell command's exit code and standard output.
inline ToolResult RunCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::string out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// program: a path to an executable.
inline ToolResult RunProgram(const std::string& program, const std::string& args) {
  return RunCommand(program + " " + args + " 2>&1");
}

// tool: path under the build's tools folder, e.g. "rovida/rovida".
inline ToolResult RunTool(const std::string& tool, const std::string& args) {
  return RunProgram(std::string(BALCORA_TOOLS_DIR) + "/" + tool, args);
}

// The same with standard output and standard error apart; standard error
// goes through error_file.
struct SplitToolResult {
  int exit_code;
  std::string out;
  std::string err;
};

inline SplitToolResult RunToolSplit(const std::string& tool, const std::string& args,
                                    const std::string& error_file) {
  const ToolResult result =
      RunCommand(std::string(BALCORA_TOOLS_DIR) + "/" + tool + " " + args + " 2>" + error_file);
  std::string err;
  if (FILE* file = std::fopen(error_file.c_str(), "rb")) {
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), file)) > 0) err.append(buf.data(), n);
    std::fclose(file);
  }
  return {result.exit_code, result.out, err};
}

}  // namespace balcora_test
