#pragma once
// Ctrl-C for the command-line tools: the handler only sets a flag, which the
// running jobs poll at their stop points and the batches before each file.

namespace cli {

void installInterruptHandler();
bool interrupted();

}  // namespace cli
