#pragma once
// Runs the real game executable with arguments and collects what it prints
// (standard output and errors together) and its exit status.
#include <cstdio>
#include <string>

struct Exe {
  int status;  // as pclose reports it; -1 when the process could not start
  std::string output;
};

// environment: "NAME=value ..." for the game's process only.
inline Exe RunExecutable(const std::string& args, const std::string& environment = "") {
  std::string command = environment;
  if (!command.empty()) command += ' ';
  command += std::string("\"") + CRANETRUCK_EXE + "\" " + args + " 2>&1";
  Exe result{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  result.status = pclose(pipe);
  return result;
}
