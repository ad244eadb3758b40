#pragma once
// Runs another program (sox, oggenc) with an argument vector: no shell, so nothing in a content file
// is ever interpreted as a command line.

#include <string>
#include <vector>

namespace contentbuild {

/// Runs argv[0] found on PATH and waits; true when it exited with 0, else false with error set.
bool runProgram(const std::vector<std::string>& argv, std::string& error);

}  // namespace contentbuild
