/*
 * Each override hands its arguments, output references included, to inner_ and returns that
 * store's answer, so results and error texts are the inner store's own. Calls the inner store
 * makes on itself do not come back through the wrapper: overriding RankOf in a derived store
 * leaves the inner ReadGlobal as it was.
 */
#pragma once
// A store that passes every call on to another store: a test derives from it
// and changes only the answers it needs (a failure, a delay, an answer at a
// limit no real board reaches).
#include <memory>
#include <string>

#include "platform/online/OnlineStore.h"

class ForwardingStore : public online::OnlineStore {
 public:
  // Takes over ownership of inner, which must not be null: the methods call through it unchecked.
  explicit ForwardingStore(std::unique_ptr<online::OnlineStore> inner) : inner_(std::move(inner)) {}
  std::string Kind() const override { return inner_->Kind(); }
  bool FindOrCreateBoard(const std::string& n, online::BoardInfo& o, std::string& e) override {
    return inner_->FindOrCreateBoard(n, o, e);
  }
  // d is a view, not a copy: a derived store that passes the upload on after returning must copy
  // the values first.
  bool UploadScore(const std::string& b, online::UserId u, const std::string& p, int32_t sc, std::span<const int32_t> d,
                   bool f, std::string& e) override {
    return inner_->UploadScore(b, u, p, sc, d, f, e);
  }
  bool ReadGlobal(const std::string& b, int f, int l, std::vector<online::StoredEntry>& o, std::string& e) override {
    return inner_->ReadGlobal(b, f, l, o, e);
  }
  bool RankOf(const std::string& b, online::UserId u, int& r, std::string& e) override {
    return inner_->RankOf(b, u, r, e);
  }
  bool EntryCount(const std::string& b, int& c, std::string& e) override { return inner_->EntryCount(b, c, e); }
  bool AddStats(online::UserId u, const std::map<std::string, int64_t>& d, std::string& e) override {
    return inner_->AddStats(u, d, e);
  }
  bool ReadUserStats(online::UserId u, std::map<std::string, int64_t>& o, std::string& e) override {
    return inner_->ReadUserStats(u, o, e);
  }
  bool ReadGlobalStats(std::map<std::string, int64_t>& o, std::string& e) override {
    return inner_->ReadGlobalStats(o, e);
  }
  bool SetAchievement(online::UserId u, const std::string& n, std::string& e) override {
    return inner_->SetAchievement(u, n, e);
  }
  bool ReadAchievements(online::UserId u, std::set<std::string>& o, std::string& e) override {
    return inner_->ReadAchievements(u, o, e);
  }
  bool ResetUser(online::UserId u, bool a, std::string& e) override { return inner_->ResetUser(u, a, e); }
  bool FinishTakenWrites(std::string& e) override { return inner_->FinishTakenWrites(e); }

 protected:
  // Protected so that a derived store can call the inner store directly, going past its own
  // overrides.
  std::unique_ptr<online::OnlineStore> inner_;
};
