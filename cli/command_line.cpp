/*
 * Walks argv once from index 1, sorting each word into either an option name and value or a plain
 * argument, and returns at the first error with the error text set and the words parsed so far
 * kept. readCount checks the value of a count option.
 */
#include "cli/command_line.h"

#include <algorithm>

namespace cli {
namespace {

const OptionSpec* findByName(const std::vector<OptionSpec>& specs, const std::string& name) {
  for (const auto& option : specs)
    if (option.name == name) return &option;
  return nullptr;
}

const OptionSpec* findByAlias(const std::vector<OptionSpec>& specs, char alias) {
  for (const auto& option : specs)
    if (option.alias != 0 && option.alias == alias) return &option;
  return nullptr;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv,
                             const std::vector<OptionSpec>& specs) {
  CommandLine result;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // A lone "-" and any word not starting with '-' are arguments, and after "--" every word is.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      result.arguments.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSpec* option = nullptr;
    std::string value;
    bool valueInline = false;
    if (word.rfind("--", 0) == 0) {
      const auto equals = word.find('=');
      // For "--jobs=4", equals is 6 and the name is substr(2, 4), "jobs"; without '=', npos takes
      // the rest of the word.
      option = findByName(specs, word.substr(2, equals == std::string::npos ? equals : equals - 2));
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);
        valueInline = true;
      }
    } else if (word.size() == 2) {
      option = findByAlias(specs, word[1]);
    }
    if (option == nullptr) {
      result.error = "unknown option " + word;
      return result;
    }
    if (!option->takesValue && !option->optionalValue && valueInline) {
      result.error = "option --" + option->name + " takes no value";
      return result;
    }
    // An optional-value option never takes the next word, so its value stays empty unless given
    // inline.
    if (option->takesValue && !valueInline) {
      if (i + 1 >= argc) {
        result.error = "option --" + option->name + " needs a value";
        return result;
      }
      // The next word is taken even when it begins with "-".
      value = argv[++i];
    }
    result.options.emplace_back(option->name, value);
  }
  return result;
}

std::string readCount(const std::string& name, const std::string& value, int& count) {
  // At most four digits, so stoi cannot overflow: "0050" reads as 50, and "2000" passes the digit
  // check but fails the limit.
  const bool digits =
      !value.empty() && value.size() <= 4 &&
      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && std::stoi(value) <= kMaxCount) {
    count = std::stoi(value);
    return {};
  }
  return "--" + name + " must be a whole number from 0 to " + std::to_string(kMaxCount) +
         ", not '" + value + "'";
}

}  // namespace cli
