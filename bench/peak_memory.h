#pragma once
// The most memory the process has held so far, as Linux counts it.

#include <cstdlib>
#include <fstream>
#include <string>

inline double peakMemoryMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0.0;
}
