/*
 * Sends commands to a Redis server over a non-blocking socket and turns the bytes that come back
 * into Reply values. Call is the way in: it checks the kept connection, then Exchange connects if
 * need be, sends the encoded command and reads until ParseReply reports a whole reply or a bad
 * one. Connect takes numeric addresses from Resolve, which runs the resolver on a detached thread
 * sharing a Lookup with the connection. Socket waits go through Wait, which enforces the deadline
 * and the interrupt. Close ends both the socket and the session_ state tied to it.
 */
#include "platform/online/RedisWire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

namespace online::redis {

namespace {

using Clock = std::chrono::steady_clock;

// Reads one reply by recursive descent and serves for that one reply. It keeps a view of the bytes
// and a reference to the limits, so both must outlive it; the text put in a Reply is a copy.
class Parser {
 public:
  Parser(std::string_view bytes, const Limits& limits) : bytes_(bytes), limits_(limits) {}

  // Reads the value at the cursor and calls itself for array elements. Just the field that goes
  // with the type is written: the others keep what the caller's Reply held, so go by type. After
  // Incomplete or Malformed, out may be partly filled.
  ParseResult Value(Reply& out, int depth) {
    if (++values_ > limits_.maxValues) return Bad("more than " + std::to_string(limits_.maxValues) + " values");
    std::string_view line;
    if (const ParseResult r = Line(line); r != ParseResult::Complete) return r;
    if (line.empty()) return Bad("an empty line");
    const char kind = line[0];
    line.remove_prefix(1);
    switch (kind) {
      case '+':
      case '-':
        out.type = kind == '+' ? Reply::Type::Status : Reply::Type::Error;
        out.text.assign(line);
        return ParseResult::Complete;
      case ':':
        out.type = Reply::Type::Integer;
        return Number(line, out.integer) ? ParseResult::Complete : Bad("not an integer");
      case '$': {
        int64_t len = 0;
        if (!Number(line, len) || len < -1) return Bad("not a length");
        if (len == -1) {
          out.type = Reply::Type::Nil;
          return ParseResult::Complete;
        }
        if (static_cast<uint64_t>(len) > limits_.maxReplyBytes) return TooLarge();
        const size_t n = static_cast<size_t>(len);
        // n is within maxReplyBytes here, and the 2 is for the closing CRLF. For "$3\r\nfoo\r\n"
        // the cursor is at 4 of 9 bytes: the 5 left are just enough, and at_ ends at 9.
        if (bytes_.size() - at_ < n + 2) return More();
        if (bytes_.substr(at_ + n, 2) != "\r\n") return Bad("a string without its end");
        out.type = Reply::Type::Bulk;
        out.text.assign(bytes_.substr(at_, n));
        at_ += n + 2;
        return ParseResult::Complete;
      }
      case '*': {
        int64_t count = 0;
        if (!Number(line, count) || count < -1) return Bad("not a count");
        if (count == -1) {
          out.type = Reply::Type::Nil;
          return ParseResult::Complete;
        }
        // The outermost array has depth 0, so with maxDepth 4 the depths 0 to 3 pass and a fifth
        // level is refused. This also bounds the recursion.
        if (depth >= limits_.maxDepth) return Bad("arrays nested deeper than " + std::to_string(limits_.maxDepth));
        // The check at the top of Value keeps values_ within maxValues, so the subtraction cannot
        // wrap. The array itself is already counted: with a limit of 65536, an outermost array may
        // have 65535 elements.
        if (static_cast<uint64_t>(count) > limits_.maxValues - values_)
          return Bad("more than " + std::to_string(limits_.maxValues) + " values");
        // Each element takes at least three bytes (":0\r\n" is four): a
        // count the bytes to come could never hold is refused before the
        // elements are made.
        if (static_cast<uint64_t>(count) > limits_.maxReplyBytes / 3) return TooLarge();
        out.type = Reply::Type::Array;
        out.elements.clear();
        // Room is reserved for what the bytes in hand could hold, not for what the count claims.
        // "*60000\r\n" with nothing after it reserves one element, and the vector grows as
        // elements are really read.
        out.elements.reserve(std::min<size_t>(static_cast<size_t>(count), (bytes_.size() - at_) / 3 + 1));
        for (int64_t k = 0; k < count; ++k) {
          Reply e;
          if (const ParseResult r = Value(e, depth + 1); r != ParseResult::Complete) return r;
          out.elements.push_back(std::move(e));
        }
        return ParseResult::Complete;
      }
      default:
        return Bad("an unknown reply kind");
    }
  }

  size_t Used() const { return at_; }
  const std::string& Error() const { return error_; }

 private:
  // The line at the cursor, without its CRLF.
  ParseResult Line(std::string_view& line) {
    const size_t end = bytes_.find("\r\n", at_);
    if (end == std::string_view::npos) return More();
    line = bytes_.substr(at_, end - at_);
    at_ = end + 2;
    return ParseResult::Complete;
  }
  // Takes an optional minus and 1 to 19 digits, nothing else: no plus sign, no spaces. Nineteen
  // digits always fit uint64_t, so v cannot overflow before it is compared with most.
  static bool Number(std::string_view s, int64_t& out) {
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    if (s.empty() || s.size() > 19) return false;
    uint64_t v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    // The negative range reaches one further: 9223372036854775808 passes with a minus and fails
    // without. Negating while still unsigned avoids the signed overflow that value would cause.
    const uint64_t most = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (v > most) return false;
    out = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return true;
  }
  ParseResult More() {
    // Bytes already past the limit never become a reply that fits it.
    if (bytes_.size() > limits_.maxReplyBytes) return TooLarge();
    return ParseResult::Incomplete;
  }
  ParseResult TooLarge() { return Bad("a reply over " + std::to_string(limits_.maxReplyBytes) + " bytes"); }
  ParseResult Bad(std::string why) {
    error_ = std::move(why);
    return ParseResult::Malformed;
  }

  std::string_view bytes_;
  const Limits& limits_;
  // Moves forward past bytes already found to be there, so it never exceeds bytes_.size() and the
  // subtractions from that size cannot wrap.
  size_t at_ = 0;
  size_t values_ = 0;
  std::string error_;
};

}  // namespace

ParseResult ParseReply(std::string_view bytes, const Limits& limits, Reply& out, size_t& used, std::string& error) {
  Parser p(bytes, limits);
  used = 0;
  const ParseResult r = p.Value(out, 0);
  // Value checks single lengths and counts, but a long line or many small values can still add up
  // to more than the limit, so the total is checked once the end is known.
  if (r == ParseResult::Complete && p.Used() > limits.maxReplyBytes) {
    error = "a reply over " + std::to_string(limits.maxReplyBytes) + " bytes";
    return ParseResult::Malformed;
  }
  if (r == ParseResult::Complete) used = p.Used();
  if (r == ParseResult::Malformed) error = p.Error();
  return r;
}

// Lengths are counted in bytes, so an argument may itself hold CRLF or zero bytes. {"GET", "k"}
// becomes "*2\r\n$3\r\nGET\r\n$1\r\nk\r\n".
std::string EncodeCommand(const std::vector<std::string>& args) {
  std::string out = "*" + std::to_string(args.size()) + "\r\n";
  for (const std::string& a : args) {
    out += "$" + std::to_string(a.size()) + "\r\n";
    out += a;
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> SystemResolve(const std::string& host, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0) {
    error = ::gai_strerror(rc);
    return {};
  }
  std::vector<std::string> out;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* at = nullptr;
    if (a->ai_family == AF_INET) at = &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
    if (a->ai_family == AF_INET6) at = &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
    // An entry of another address family leaves at null and is passed over.
    if (at && ::inet_ntop(a->ai_family, at, text, sizeof text)) out.emplace_back(text);
  }
  ::freeaddrinfo(found);
  if (out.empty()) error = "no address";
  return out;
}

// One run of the resolver, on its own thread: it outlives the connection
// when the resolver outlasts the wait (the thread holds it too).
struct Connection::Lookup {
  // Guards the fields below, which the resolver's thread writes and Resolve reads once finished is
  // true.
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  std::vector<std::string> addresses;
  std::string error;
};

Connection::Connection(std::string host, int port, Timeouts timeouts, Limits limits, Resolver resolve)
    : host_(std::move(host)), port_(port), timeouts_(timeouts), limits_(limits), resolve_(std::move(resolve)) {}

// With peer_ set, Call returns before it reaches the socket code, so the host, port and resolver
// stay at their defaults.
Connection::Connection(Peer peer, Limits limits) : peer_(std::move(peer)), limits_(limits) {}

Connection::~Connection() { Close(); }

// May be called when already closed. It clears session_ too, so a caller that needs the old value
// must copy it first, as Call does.
void Connection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  session_ = false;
}

// Polls without waiting. An end of stream, a hang-up or a failed poll all give a nonzero result
// and so count as not quiet.
bool Connection::Quiet() const {
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) == 0;
}

// True means that poll reported something, possibly an error: the caller's next socket call finds
// out which. ms is for the message alone; the deadline decides.
bool Connection::Wait(short events, Clock::time_point deadline, const char* what, int64_t ms, std::string& error) {
  // In short slices, so that an interrupt is seen soon.
  for (;;) {
    if (interrupted_) {
      error = "the store is closing";
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      error = std::string(what) + " " + host_ + ":" + std::to_string(port_) + " within " + std::to_string(ms) + " ms";
      return false;
    }
    pollfd p{fd_, events, 0};
    // With 50 ms left the slices are 20, 20 and 10. An EINTR goes round again, and the time left
    // is worked out afresh.
    const int n = ::poll(&p, 1, static_cast<int>(std::min(left, kWaitSlice).count()));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) {
      error = std::strerror(errno);
      return false;
    }
  }
}

bool Connection::Resolve(Clock::time_point deadline, std::string& error) {
  if (!addresses_.empty()) return true;
  if (!lookup_) {
    auto lookup = std::make_shared<Lookup>();
    try {
      // The thread gets copies of the resolver and host and a share of the lookup, never this,
      // because the connection may be gone before it ends.
      std::thread([lookup, resolve = resolve_, host = host_] {
        std::string why;
        std::vector<std::string> found;
        try {
          found = resolve(host, why);
        } catch (const std::exception&) {
          // Out of memory: a lookup that found nothing.
          found.clear();
          why = "the lookup failed";
        }
        // Taken after the resolver returns: held during the lookup, it would block the waiter
        // below past its deadline.
        std::lock_guard<std::mutex> hold(lookup->lock);
        lookup->addresses = std::move(found);
        lookup->error = std::move(why);
        lookup->finished = true;
        lookup->done.notify_all();
      }).detach();
    } catch (const std::exception&) {
      error = "no thread to look up " + host_ + " on";
      return false;
    }
    // Set once the thread has started. Set earlier, a failed start would leave later calls waiting
    // for a lookup that nobody finishes.
    lookup_ = std::move(lookup);
  }
  std::unique_lock<std::mutex> hold(lookup_->lock);
  while (!lookup_->finished) {
    if (interrupted_) {
      error = "the store is closing";
      return false;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      error = "no address for " + host_ + " within " + std::to_string(timeouts_.connect.count()) + " ms";
      return false;
    }
    // Interrupt does not notify this condition, so the wait must end by itself each slice for the
    // flag to be seen.
    lookup_->done.wait_until(hold, std::min(deadline, now + kWaitSlice));
  }
  addresses_ = std::move(lookup_->addresses);
  const std::string why = std::move(lookup_->error);
  // Unlocked before the reset, which may destroy the lookup and its mutex. The message was moved
  // to a local for the same reason.
  hold.unlock();
  lookup_.reset();
  if (addresses_.empty()) error = host_ + ": " + (why.empty() ? "no address" : why);
  return !addresses_.empty();
}

bool Connection::Connect(std::string& error) {
  if (fd_ >= 0) return true;
  // The deadline covers finding the address and connecting to it.
  const auto deadline = Clock::now() + timeouts_.connect;
  if (!Resolve(deadline, error)) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // Numbers only: never the resolver again.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  for (size_t k = 0; k < addresses_.size() && fd_ < 0; ++k) {
    addrinfo* found = nullptr;
    if (::getaddrinfo(addresses_[k].c_str(), std::to_string(port_).c_str(), &hints, &found) != 0) continue;
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
      // Non-blocking, so that connect returns at once and Wait holds the attempt to the deadline,
      // which all the addresses share.
      fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd_ < 0) {
        error = std::strerror(errno);
        continue;
      }
      int err = ::connect(fd_, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
      if (err == EINPROGRESS && Wait(POLLOUT, deadline, "no connection to", timeouts_.connect.count(), error)) {
        socklen_t len = sizeof err;
        // A writable socket means just that the attempt has ended; SO_ERROR tells how, with 0 for
        // connected.
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      } else if (err == EINPROGRESS) {
        Close();
        continue;  // `error` says why
      }
      if (err != 0) {
        error = host_ + ":" + std::to_string(port_) + ": " + std::strerror(err);
        Close();
      }
    }
    ::freeaddrinfo(found);
  }
  if (fd_ < 0) {
    // The host may have moved: its name is looked up again next time.
    addresses_.clear();
    return false;
  }
  const int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return true;
}

Connection::Outcome Connection::Call(const std::vector<std::string>& args, Reply& reply, std::string& error) {
  if (interrupted_) {
    error = "the store is closing";
    return Outcome::NotSent;
  }
  if (peer_) {
    size_t used = 0;
    const std::string in = peer_(EncodeCommand(args));
    const ParseResult r = ParseReply(in, limits_, reply, used, error);
    if (r == ParseResult::Complete) return Outcome::Answered;
    if (r == ParseResult::Incomplete) error = "the answer was cut short";
    return Outcome::Lost;
  }
  // Anything to read on a connection kept between commands is its end (or
  // bytes nobody asked for): a fresh one carries the command, unless the
  // command relies on what the old one held (a WATCH, a transaction).
  if (fd_ >= 0 && !Quiet()) {
    // Read before Close clears it.
    const bool held = session_;
    Close();
    if (held) {
      error = "the server closed the connection";
      return Outcome::NotSent;
    }
  }
  // True for a connection that outlived an earlier call and holds no session. One made during this
  // call is not retried, so a server that closes every connection gets no endless repeats.
  const bool kept = fd_ >= 0 && !session_;
  bool unanswered = false;
  Outcome o = Exchange(args, reply, error, unanswered);
  if (unanswered && kept) o = Exchange(args, reply, error, unanswered);
  if (o == Outcome::Answered && !args.empty()) {
    // Compared in capitals, so "watch" counts as well. The cast to unsigned char is needed because
    // toupper is undefined for negative values other than EOF.
    std::string name = args[0];
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "WATCH" || name == "MULTI") session_ = true;
    if (name == "EXEC" || name == "DISCARD" || name == "UNWATCH") session_ = false;
  }
  return o;
}

Connection::Outcome Connection::Exchange(const std::vector<std::string>& args, Reply& reply, std::string& error,
                                         bool& unanswered) {
  unanswered = false;
  if (!Connect(error)) return Outcome::NotSent;
  // Started after Connect, so time spent connecting is not taken from the command's. Sending and
  // receiving share it.
  const auto deadline = Clock::now() + timeouts_.command;
  const std::string out = EncodeCommand(args);
  size_t sent = 0;
  auto lost = [&] {
    Close();
    // One byte accepted by the socket is enough for Lost, since the server may have received it.
    return sent == 0 ? Outcome::NotSent : Outcome::Lost;
  };
  auto closed = [&](int err) { return err == EPIPE || err == ECONNRESET; };
  while (sent < out.size()) {
    // May take part of the command, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into EPIPE instead of a SIGPIPE, which by default ends the process.
    const ssize_t n = ::send(fd_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!Wait(POLLOUT, deadline, "could not send to", timeouts_.command.count(), error)) return lost();
    } else if (n < 0 && errno != EINTR) {
      unanswered = closed(errno);
      error = std::strerror(errno);
      return lost();
    }
  }
  std::string in;
  char chunk[16384];
  for (;;) {
    size_t used = 0;
    // No parser state is kept between reads: the whole buffer is parsed again. ":1" is Incomplete;
    // once "2\r\n" arrives, ":12\r\n" gives 12.
    const ParseResult r = in.empty() ? ParseResult::Incomplete : ParseReply(in, limits_, reply, used, error);
    if (r == ParseResult::Complete) {
      // Bytes after the reply answer nothing asked: the server is not
      // speaking this protocol, and the connection is not trusted again.
      if (used != in.size()) Close();
      return Outcome::Answered;
    }
    // The whole command has gone by now, and it is at least the four bytes of "*0\r\n", so lost()
    // gives Lost from here on.
    if (r == ParseResult::Malformed) return lost();
    if (!Wait(POLLIN, deadline, "no answer from", timeouts_.command.count(), error)) return lost();
    // Reads at most one byte past the limit, enough for the parser to refuse the reply. With a
    // limit of 1048576 and 1040000 bytes held, room is 8577. It is never 0, which would make
    // recv's result look like a close.
    const size_t room = std::min(sizeof chunk, limits_.maxReplyBytes + 1 - std::min(in.size(), limits_.maxReplyBytes));
    const ssize_t n = ::recv(fd_, chunk, room, 0);
    if (n > 0) {
      in.append(chunk, static_cast<size_t>(n));
    } else if (n == 0) {
      // Once part of an answer has come, the command is not repeated.
      unanswered = in.empty();
      error = "the server closed the connection";
      return lost();
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      unanswered = in.empty() && closed(errno);
      error = std::strerror(errno);
      return lost();
    }
  }
}

}  // namespace online::redis
