#pragma once
// Runs the real thornvale binary with arguments and collects what it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace Thornvale::Testing {

struct BinaryRun {
  int exitCode = -1;
  std::string output;
};

inline BinaryRun RunBinary(const std::string& args) {
  BinaryRun r;
  FILE* pipe = ::popen((std::string(THORNVALE_BINARY) + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 512> buf;
  while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
  int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace Thornvale::Testing
