#pragma once
// tirm-cli: the panel's operations for batch work, without the window.
#include <string>
#include <vector>

#include "CliCommand.h"

namespace tirm::cli {


// Runs one command line (without the program name); UTF-8 arguments.
int run(const std::vector<std::string>& args);

// The whole help text: every subcommand with its options.
std::string fullHelp();

}  // namespace tirm::cli
