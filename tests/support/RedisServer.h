#pragma once
// A real redis-server for the tests and benchmarks: started on a free
// loopback port with nothing saved to disk, stopped (by its own pid) when the
// object goes. Error() says why it is not running; for a test that is a
// failure, never a skip. Pause() and Resume() stop and continue the process
// (SIGSTOP, SIGCONT: connections are still accepted by the system, never
// answered); a server started with the port of one stopped before takes its
// place. `options` go on its command line (a server without a command:
// {"--rename-command", "LPOS", ""}).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class RedisServer {
 public:
  explicit RedisServer(int at = 0, const std::vector<std::string>& options = {}) {
    port_ = at ? at : FreePort();
    if (port_ == 0) {
      error_ = "no free loopback port for redis-server";
      return;
    }
    const std::string port = std::to_string(port_);
    std::vector<std::string> args = {"redis-server", "--port", port,          "--bind", "127.0.0.1",  "--save", "",
                                     "--appendonly", "no",     "--daemonize", "no",     "--loglevel", "warning"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its start-up chatter goes nowhere; a failure shows as no listener.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "redis-server", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      pid_ = 0;
      error_ = "redis-server cannot be started (scripts/setup installs it)";
      return;
    }
    // Ready once it accepts a connection.
    for (int tries = 0; tries < 500 && !Accepts(); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Accepts()) error_ = "redis-server did not start listening on port " + std::to_string(port_);
  }
  ~RedisServer() { Stop(); }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    pid_ = 0;
  }
  void Pause() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
  }
  void Resume() {
    if (pid_ > 0) kill(pid_, SIGCONT);
  }
  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;

  int Port() const { return port_; }
  // Empty while the server runs.
  const std::string& Error() const { return error_; }

 private:
  static int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    close(s);
    return port;
  }
  bool Accepts() const {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
  }

  pid_t pid_ = 0;
  int port_ = 0;
  std::string error_;
};
