// Running the built converter as a user meets it, in a scratch folder: its exit
// status and the files it leaves there.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_support.h"

// The program's exit status; a failure, and -1, when it did not exit by itself.
inline int exitStatus(const Session& s) {
  EXPECT_TRUE(WIFEXITED(s.status)) << "killed: " << s.killed;
  return WIFEXITED(s.status) ? WEXITSTATUS(s.status) : -1;
}

// The converter run in `dir` with `args` on pipes, fed `input`; killed after `seconds`.
inline Session convertIn(const ScratchDir& dir, const std::vector<std::string>& args,
                         const std::string& input = "", double seconds = 10) {
  return runWithInput(convertProgram(), dir.path, input, seconds, -1, args);
}

// The bytes of the file at `path`; empty when there is none.
inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
