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

// program: a path to an executable.
inline ToolResult RunProgram(const std::string& program, const std::string& args) {
  const std::string command = program + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::string out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// tool: path under the build's tools folder, e.g. "rovida/rovida".
inline ToolResult RunTool(const std::string& tool, const std::string& args) {
  return RunProgram(std::string(BALCORA_TOOLS_DIR) + "/" + tool, args);
}

}  // namespace balcora_test
