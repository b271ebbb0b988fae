#include "frontend/base/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace frontend {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_twice_ends = 1;

void Install(void (*handler)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
}

// Async-signal-safe: only sigaction() and raise().
extern "C" void OnStopSignal(int sig) {
  if (g_signal && g_twice_ends) {  // asked twice: the default action, now
    Install(SIG_DFL);
    raise(sig);
    return;
  }
  if (!g_signal) g_signal = sig;
}

}  // namespace

// A signal caught before (by a parent, say) still counts.
void CatchStopSignals(bool twice_ends) {
  g_twice_ends = twice_ends;
  Install(OnStopSignal);
}

int StopSignal() { return g_signal; }

void ReleaseStopSignals() { Install(SIG_DFL); }

}  // namespace frontend
