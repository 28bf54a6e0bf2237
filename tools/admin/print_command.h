// balcora-admin print: a file's lines through a workstation's receipt
// printer, the jobs written to a devices folder.
#pragma once

#include <string>
#include <vector>

namespace admin {

// The arguments after "print"; the exit code (0 spooled, 1 not, 2 wrong
// use). Messages go to standard error.
int RunPrint(const std::vector<std::string>& Args);

}  // namespace admin
