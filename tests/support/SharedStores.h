#pragma once
// The stores that two games of one test share: a memory store, an SQLite
// file in a temporary folder of the test, or a Redis server started once for
// the test suite (each test under its own key prefix).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/online/OnlineService.h"
#include "platform/online/OnlineStore.h"
#include "tests/support/RedisServer.h"

class SharedStores {
 public:
  // From the suite's SetUpTestSuite and TearDownTestSuite.
  static void StartServer() {
    server = new RedisServer();
    if (!server->Error().empty()) ADD_FAILURE() << server->Error();
  }
  static void StopServer() {
    delete server;
    server = nullptr;
  }
  // From the test's SetUp and TearDown.
  void MakeFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vi_games_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    memory = online::NewMemoryData();
  }
  void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A new connection to the shared store of `kind` ("memory", "sqlite" or
  // "redis").
  std::unique_ptr<online::OnlineStore> Open(const std::string& kind) const {
    std::string error;
    if (kind == "memory") return online::CreateMemoryStore(memory);
    if (kind == "sqlite") return online::CreateSqliteStore((dir / "online.db").string(), error);
    // A generous answer deadline: what these stores are tested for is what
    // they keep, and a loaded machine under the sanitizers parses a large
    // answer slowly (the deadline's own tests are the fault tests').
    online::RedisBounds bounds;
    bounds.command = std::chrono::milliseconds(20000);
    return online::CreateRedisStore("127.0.0.1", server->Port(), dir.filename().string() + ":", bounds);
  }

  static inline RedisServer* server = nullptr;
  std::filesystem::path dir;
  std::shared_ptr<online::MemoryData> memory;
};
