#pragma once
// Diagnostic events of the live client ("websocket connected", "heartbeat
// sent", ...). They go to the receiver installed with
// `set_diagnostic_receiver`; the program installs none, so they are written
// nowhere and cost one atomic load. Texts are built only when a receiver is
// there.
#include <string>
#include <string_view>

namespace harbex_live {

enum class DiagLevel { Trace, Debug, Info, Warn, Error };

using DiagnosticReceiver = void (*)(DiagLevel level, std::string_view text);

void set_diagnostic_receiver(DiagnosticReceiver receiver);
DiagnosticReceiver diagnostic_receiver();

// Calls `make_text()` and hands its text on only when a receiver is installed.
template <class MakeText>
void diag(DiagLevel level, MakeText&& make_text) {
  if (DiagnosticReceiver r = diagnostic_receiver()) r(level, make_text());
}

}  // namespace harbex_live
