#pragma once
// A small long-option parser for the command-line tools: "--name",
// "--name VALUE", "--name=VALUE", one-letter aliases such as "-q", and "--"
// to end the options. An option with an optional value takes it only as
// "--name=VALUE". A value is taken as it stands, even when it begins
// with "-", so "--compensation -1" passes -1 on to the checks.

#include <string>
#include <utility>
#include <vector>

namespace cli {

struct OptionSpec {
  std::string name;  // without the leading "--"
  bool takesValue = false;
  char alias = 0;              // "-x" form, 0 for none
  bool optionalValue = false;  // "--name" or "--name=VALUE", never "--name VALUE"
};

struct CommandLine {
  // Options in the order given, so that a later "--no-x" overrides "--x".
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> arguments;
  std::string error;  // empty when the command line is well formed
};

CommandLine parseCommandLine(int argc, const char* const* argv,
                             const std::vector<OptionSpec>& specs);

// The largest count an option such as --jobs or --threads takes: far more
// workers than any machine the tools run on has use for.
inline constexpr int kMaxCount = 1024;

// Reads the value of the count option `name` (0 to kMaxCount, digits only)
// into `count`; returns the usage error, empty when the value is good.
std::string readCount(const std::string& name, const std::string& value, int& count);

}  // namespace cli
