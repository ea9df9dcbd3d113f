#pragma once
// The Redis wire: commands out, replies in, over one TCP connection whose
// every command has a deadline and whose every reply a size limit. A server
// that answers slowly, never, or with more than the limit costs at most the
// deadline and the limit; the connection is then dropped, so a late answer
// can never be taken for the next command's.
//
// The reply reader takes the server's bytes as outside input: lengths,
// counts and nesting are checked against the limits before anything is
// kept.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace online::redis {

struct Reply {
  enum class Type { Status, Error, Integer, Bulk, Nil, Array };
  Type type = Type::Nil;
  std::string text;  // Status, Error, Bulk
  int64_t integer = 0;
  std::vector<Reply> elements;  // Array
  bool Is(Type t) const { return type == t; }
};

struct Limits {
  // Bytes of one reply, everything counted.
  size_t maxReplyBytes = size_t{1} << 20;
  // Values of one reply, every nested one counted.
  size_t maxValues = size_t{1} << 16;
  // Arrays inside arrays.
  int maxDepth = 4;
};

enum class ParseResult { Complete, Incomplete, Malformed };

// Reads one reply from the front of `bytes`. Complete: `out` holds it and
// `used` how many bytes it took. Incomplete: the reply needs more bytes (and
// would still fit the limits). Malformed: `error` says why (not the protocol,
// or over a limit).
ParseResult ParseReply(std::string_view bytes, const Limits& limits, Reply& out, size_t& used, std::string& error);

// A command in the protocol's argument form: no argument is ever parsed by
// the server as more than one.
std::string EncodeCommand(const std::vector<std::string>& args);

struct Timeouts {
  // Finding the host's address and connecting to it.
  std::chrono::milliseconds connect{1000};
  // From the first byte sent to the last byte of the reply.
  std::chrono::milliseconds command{2000};
};

// Every wait of a connection (for the resolver, the socket) sees an
// interrupt within this long.
constexpr std::chrono::milliseconds kWaitSlice{20};

// Finds a host's addresses, as numbers ("127.0.0.1", "::1"); empty with
// `error` when there are none. It may take as long as the system's resolver
// does: a connection runs it on a thread of its own and waits for it no
// longer than its connect deadline.
using Resolver = std::function<std::vector<std::string>(const std::string& host, std::string& error)>;
// The system's resolver (getaddrinfo).
std::vector<std::string> SystemResolve(const std::string& host, std::string& error);

// Stands for the server in tests and fuzzing: each command's bytes in, the
// bytes of its answer out (read as the server's would be; an answer that is
// cut short is a lost one).
using Peer = std::function<std::string(std::string_view command)>;

class Connection {
 public:
  Connection(std::string host, int port, Timeouts timeouts, Limits limits, Resolver resolve = SystemResolve);
  Connection(Peer peer, Limits limits);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  enum class Outcome {
    Answered,  // `reply` holds the server's answer (an Error reply too)
    NotSent,   // nothing reached the server: no connection
    Lost,      // sent, but no whole answer came: the server may have done it
  };
  // Sends one command and waits for its reply, connecting first when not
  // connected. A connection kept from an earlier call that the server has
  // closed since (an idle client's time-out, a restart) is made again
  // before the command goes; one whose close crossed the command on its way
  // (closed before any answer came) carries the command once more on a
  // fresh connection. Neither when it held a WATCH or a transaction, which
  // a fresh one would not: the command is then not sent, or its answer
  // lost. Anything but Answered leaves `error` saying why and the
  // connection closed.
  Outcome Call(const std::vector<std::string>& args, Reply& reply, std::string& error);
  // From any thread: every wait under way or to come gives up within a
  // wait slice (the store is closing).
  void Interrupt() { interrupted_ = true; }

 private:
  struct Lookup;
  // The host's addresses: those found before, else the resolver's answer,
  // waited for until `deadline`.
  bool Resolve(std::chrono::steady_clock::time_point deadline, std::string& error);
  bool Connect(std::string& error);
  // One command over the connection (made first when there is none).
  // `unanswered`: the server closed it before a byte of the answer came.
  Outcome Exchange(const std::vector<std::string>& args, Reply& reply, std::string& error, bool& unanswered);
  // The kept connection has nothing to read: the server has not closed it.
  bool Quiet() const;
  void Close();
  // Waits for `events` on the socket until `deadline`; false with `error`
  // on a time-out ("<what> HOST:PORT within <ms> ms") or an interrupt.
  bool Wait(short events, std::chrono::steady_clock::time_point deadline, const char* what, int64_t ms,
            std::string& error);

  Peer peer_;
  std::string host_;
  int port_ = 0;
  Timeouts timeouts_;
  Limits limits_;
  Resolver resolve_;
  // The host's addresses once found: kept, so that connecting again never
  // waits on the resolver; dropped when none of them takes a connection.
  std::vector<std::string> addresses_;
  // A lookup still under way when its wait ended: the next connect waits
  // on it rather than starting another.
  std::shared_ptr<Lookup> lookup_;
  int fd_ = -1;
  // The connection holds a WATCH or an open transaction.
  bool session_ = false;
  std::atomic<bool> interrupted_{false};
};

}  // namespace online::redis
