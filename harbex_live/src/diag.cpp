/*
 * Keeps one process-wide receiver pointer in an atomic, so it can be swapped while other threads
 * load it.
 */
#include "harbex_live/src/diag.h"

#include <atomic>

namespace harbex_live {

namespace {
std::atomic<DiagnosticReceiver> g_receiver{nullptr};
}

void set_diagnostic_receiver(DiagnosticReceiver receiver) { g_receiver.store(receiver, std::memory_order_release); }

DiagnosticReceiver diagnostic_receiver() { return g_receiver.load(std::memory_order_acquire); }

}  // namespace harbex_live
