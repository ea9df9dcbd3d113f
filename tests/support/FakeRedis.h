#pragma once
// A small TCP server on a loopback port that speaks to the game's Redis
// client the wrong way: it answers every command slowly, byte by byte and
// never to the end, or with a reply without end, or closes a connection as
// its second command arrives; or it passes everything on to a real server
// and swallows the answer to the first write (the answer that a dropped
// connection loses), staying down after it if asked. Each connection has
// its own thread; the server stops (and closes every connection) when the
// object goes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeRedis {
 public:
  enum class Mode {
    Slow,        // "+" then one "O" every 50 ms, never ending the line
    Endless,     // "+" then "x" as fast as it goes (up to kCap bytes)
    HugeString,  // "$1000000000\r\n" then "x" as fast as it goes (up to kCap)
    LoseWrite,   // forwards to `forwardPort`; the first write's answer never comes
    // As LoseWrite, but the connection closes once the server has answered
    // the write, and from then on every connection is closed as it comes
    // until Up().
    LoseWriteThenDown,
    AnswerOnce,           // "+OK" to a connection's first command; closed as its second comes
    AnswerOnceThenClose,  // "+OK" to a connection's first command, then closed
  };
  static constexpr size_t kCap = size_t{256} << 20;

  explicit FakeRedis(Mode mode, int forwardPort = 0) : mode_(mode), forwardPort_(forwardPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~FakeRedis() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listener_);
  }
  FakeRedis(const FakeRedis&) = delete;
  FakeRedis& operator=(const FakeRedis&) = delete;

  int Port() const { return port_; }  // 0: not listening
  // Bytes of replies the server got out (into the system's buffers).
  size_t Sent() const { return sent_; }
  // A write's answer was swallowed (LoseWrite, LoseWriteThenDown).
  bool Swallowed() const { return swallowed_; }
  // LoseWriteThenDown: connections are forwarded again.
  void Up() { down_ = false; }
  // Connections accepted so far, and closed by the server so far.
  int Accepted() const { return accepted_; }
  int Closed() const { return closed_; }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  // Waits up to 20 ms for `events` on fd; true when ready.
  static bool Ready(int fd, short events) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, 20) > 0;
  }

  void Accept() {
    while (!stop_) {
      if (!Ready(listener_, POLLIN)) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++accepted_;
      if (down_) {
        ::close(fd);
        continue;
      }
      connections_.emplace_back([this, fd] {
        if (mode_ == Mode::LoseWrite || mode_ == Mode::LoseWriteThenDown)
          Forward(fd);
        else
          Answer(fd);
        ::close(fd);
        ++closed_;
      });
    }
  }

  // Sends `n` bytes of `text` (repeated); false once the client is gone.
  bool Send(int fd, const std::string& text) {
    while (!stop_) {
      if (!Ready(fd, POLLOUT)) continue;
      const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN) return false;
      if (n > 0) {
        sent_ += static_cast<size_t>(n);
        return true;
      }
    }
    return false;
  }

  void Answer(int fd) {
    // The command first (whatever it is).
    while (!stop_ && !Ready(fd, POLLIN)) {
    }
    char buf[4096];
    if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
    const std::string chunk(16384, 'x');
    switch (mode_) {
      case Mode::Slow:
        if (!Send(fd, "+")) return;
        while (!stop_) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          if (!Send(fd, "O")) return;
        }
        return;
      case Mode::Endless:
      case Mode::HugeString:
        if (!Send(fd, mode_ == Mode::Endless ? "+" : "$1000000000\r\n")) return;
        while (!stop_ && sent_ < kCap)
          if (!Send(fd, chunk)) return;
        // Past the cap: silent, the connection kept open.
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return;
      case Mode::AnswerOnceThenClose:
        Send(fd, "+OK\r\n");
        return;
      case Mode::AnswerOnce:
        if (!Send(fd, "+OK\r\n")) return;
        // Closed as the next command arrives, unread: the close crosses it.
        while (!stop_ && !Ready(fd, POLLIN)) {
        }
        return;
      case Mode::LoseWrite:
      case Mode::LoseWriteThenDown:
        return;
    }
  }

  void Forward(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(forwardPort_);
    if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(server);
      return;
    }
    bool swallowing = false;
    std::string seen;  // this connection's commands so far (for the write)
    char buf[65536];
    while (!stop_) {
      pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(p, 2, 20) <= 0) continue;
      if (p[0].revents) {
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        seen.append(buf, static_cast<size_t>(n));
        // The first EXEC or HINCRBY, the writes of a stats update: its
        // answer, and everything after on this connection, is lost.
        bool expected = false;
        if (!swallowing &&
            (seen.find("\r\nEXEC\r\n") != std::string::npos || seen.find("\r\nHINCRBY\r\n") != std::string::npos) &&
            swallowed_.compare_exchange_strong(expected, true)) {
          swallowing = true;
          if (mode_ == Mode::LoseWriteThenDown) down_ = true;
        }
        if (::send(server, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
      }
      if (p[1].revents) {
        const ssize_t n = ::recv(server, buf, sizeof buf, 0);
        if (n <= 0) break;
        // Down: the server has answered the write; the client never hears.
        if (swallowing && mode_ == Mode::LoseWriteThenDown) break;
        if (!swallowing && ::send(client, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
      }
    }
    ::close(server);
  }

  Mode mode_;
  int forwardPort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> sent_{0};
  std::atomic<bool> swallowed_{false};
  std::atomic<bool> down_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> closed_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};
