#pragma once
#include <string_view>

// The program's log: one line at a time to standard output, serialised by a
// lock that is waited on for at most one second (a line that cannot get the
// lock is dropped).
class GameConsole {
 public:
  static void WriteLine(std::string_view text);

  // Tests can route lines to a function instead of standard output; the sink
  // is called under the log lock, one call per line. Null restores stdout.
  using Sink = void (*)(std::string_view line);
  static void SetSink(Sink sink);
};
