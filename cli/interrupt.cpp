/*
 * Sets a lock-free atomic flag from a SIGINT handler, which interrupted() reads from any thread.
 */
#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

namespace cli {
namespace {

std::atomic<bool> flag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) {
  flag.store(true);
}

}  // namespace

void installInterruptHandler() {
  std::signal(SIGINT, onInterrupt);
}

bool interrupted() {
  return flag.load();
}

}  // namespace cli
