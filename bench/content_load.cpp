// Loading the authored content: all 103 character definitions, then every
// catalogue the loader reads (strings, items, monsters, dialog trees, skill
// tree, glyph widths, breakable props).
//
// No authored data exists to measure, so a data folder of realistic size is
// generated once with the format writers: 103 definitions of 60 animations
// of 10 keys (some with script lines) and 45 poses of 16 parented parts each
// (4,635 poses, 61,800 keys in all), 1,076 strings in seven languages, 600
// items, 200 monster kinds, 80 dialogs of 15 nodes, 120 skill nodes, 700
// glyphs and 60 breakables.
//   Target: the whole content load well under one second.
//
// BM_CharDefMgrInit repeats the read in one process, so after the first pass
// it runs on a warm heap (memory the previous pass freed, its pages already
// mapped). BM_CharDefMgrInitCold measures what the game's loader pays: each
// iteration starts this program afresh to read the definitions once, with
// the allocator set up as the game's start-up sets it; cold_ms is that pass
// and rss_gain_mib the resident memory it added.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "content/CharDefMgr.h"
#include "content/DialogMgr.h"
#include "content/GlyphData.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "content/SkillTree.h"
#include "content/SmashCatalog.h"
#include "platform/Backend.h"
#include "shell/Content.h"
#include "tools/formats/CharDefWriter.h"
#include "tools/formats/DialogWriter.h"
#include "tools/formats/GlyphWriter.h"
#include "tools/formats/LootWriter.h"
#include "tools/formats/MonsterWriter.h"
#include "tools/formats/SkillTreeWriter.h"
#include "tools/formats/SmashWriter.h"
#include "tools/formats/StringsWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAnimsPerDef = 60;
constexpr int kKeysPerAnim = 10;
constexpr int kPosesPerDef = 45;
constexpr int kPartsPerPose = 16;

// A small deterministic generator, so every run measures the same files.
class Lcg {
 public:
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  float Float(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 10000) / 10000.0f; }

 private:
  uint32_t state_ = 12345;
};

std::string Text(Lcg& rng, const std::string& stem) {
  return stem + " " + std::string(static_cast<size_t>(8 + rng.Int(40)), static_cast<char>('a' + rng.Int(26)));
}

CharDef MakeCharDef(Lcg& rng, std::string_view name) {
  static const char* kScripts[] = {"setanim idle", "play swing",  "gotoframe 3", "quake 2",
                                   "setatkgoto 5", "voxjab",      "setjump 400", "a note for the animator"};
  CharDef d;
  d.path = std::string(name);
  d.texName = std::string(name) + "_sheet";
  for (int a = 0; a < kAnimsPerDef; ++a) {
    auto anim = std::make_unique<Animation>();
    anim->name = "anim" + std::to_string(a);
    for (int k = 0; k < kKeysPerAnim; ++k) {
      KeyFrame& key = anim->keyFrame[k];
      key.frameRef = rng.Int(kPosesPerDef);
      key.duration = 2 + rng.Int(5);
      key.lerp = rng.Int(2) == 0;
      if (rng.Int(3) == 0) {
        const int lines = 1 + rng.Int(3);
        for (int l = 0; l < lines; ++l) key.SetScript(l, kScripts[rng.Int(8)]);
      }
    }
    d.animation[a] = std::move(anim);
  }
  d.frame.clear();
  d.frame.resize(kPosesPerDef);
  for (auto& pose : d.frame) {
    pose = std::make_unique<Frame>();
    pose->parts = kPartsPerPose;
    for (int p = 0; p < kPartsPerPose; ++p) {
      Part& part = pose->part[p];
      part.idx = p < 14 ? rng.Int(256) : 1000 + rng.Int(245);
      part.location = {rng.Float(-100, 100), rng.Float(-200, 0)};
      part.rotation = rng.Float(-3.1f, 3.1f);
      part.flip = rng.Int(2);
      part.parent = p == 0 ? -1 : (p - 1) / 2;
      if (part.parent > -1) {
        part.parentLocOffset = {rng.Float(-20, 20), rng.Float(-20, 20)};
        part.parentRotationOffset = rng.Float(-1, 1);
      }
    }
  }
  return d;
}

std::array<std::string, 7> Texts(Lcg& rng, const std::string& stem) {
  std::array<std::string, 7> t;
  for (std::string& s : t) s = Text(rng, stem);
  return t;
}

// The generated data folder, removed at exit.
class DataFolder {
 public:
  DataFolder() {
    root_ = fs::temp_directory_path() / ("vi_bench_content_" + std::to_string(getpid()));
    fs::remove_all(root_);
    Lcg rng;
    for (int i = 0; i < CharDefMgr::TOTAL_DEFS; ++i) {
      Check(CharDefWriter::WriteFile(CharDefMgr::GetDefPath(i, Root()), MakeCharDef(rng, CharDefMgr::DEF_NAMES[i])));
    }

    std::vector<LocPair> strings(LocStrings::TOTAL_LOC_STRINGS);
    for (size_t i = 0; i < strings.size(); ++i) {
      strings[i].orig = "STR_" + std::to_string(i);
      strings[i].locStr = Texts(rng, "string");
    }
    Check(StringsWriter::WriteFile(Root() + DialogMgr::STRINGS_PATH, strings));

    LootCatalog loot;
    for (int i = 0; i < 600; ++i) {
      const int cat = i % LootCatalog::TOTAL_CATEGORIES;
      LootDef def(cat);
      def.name = "item" + std::to_string(i);
      def.title = Texts(rng, "title");
      def.desc = Texts(rng, "description");
      def.texture = "sheet" + std::to_string(i % 20);
      for (float& v : def.values) v = rng.Float(0, 100);
      def.upgradePath[0] = {"red_stone", 2, "item" + std::to_string(i + 1), 500};
      loot.category[static_cast<size_t>(cat)].loot.push_back(std::move(def));
    }
    Check(LootWriter::WriteFile(Root() + LootCatalog::PATH, loot));

    std::vector<MonsterDef> kinds(200);
    for (size_t i = 0; i < kinds.size(); ++i) {
      kinds[i].name = "kind" + std::to_string(i);
      kinds[i].title = Texts(rng, "monster");
      kinds[i].desc = Texts(rng, "lore");
      kinds[i].def = std::string(CharDefMgr::DEF_NAMES[i % CharDefMgr::TOTAL_DEFS]);
      kinds[i].monsterDrop[0] = {0.5f, "item3", 1};
    }
    Check(MonsterWriter::WriteFile(Root() + MonsterCatalog::PATH, kinds));

    std::vector<NPCDialog> dialogs(80);
    for (size_t d = 0; d < dialogs.size(); ++d) {
      dialogs[d].name = "npc" + std::to_string(d);
      dialogs[d].nodeList.resize(15);
      for (DialogNode& n : dialogs[d].nodeList) {
        n.name = Text(rng, "node");
        for (auto& t : n.text) t = TextSeries{{Text(rng, "line"), Text(rng, "line")}};
        NodeOption o;
        o.text = Texts(rng, "answer");
        o.action = "next";
        n.option = {o, o};
        n.giveScript = {"item5"};
      }
    }
    Check(DialogWriter::WriteFile(Root() + DialogMgr::DIALOG_PATH, dialogs));

    std::vector<SkillNode> nodes(120);
    for (size_t i = 0; i < nodes.size(); ++i) {
      nodes[i].name = "skill" + std::to_string(i);
      nodes[i].title = Texts(rng, "skill");
      nodes[i].desc = Texts(rng, "adds [v]");
      nodes[i].baseDesc = Texts(rng, "base");
      nodes[i].parent = {i == 0 ? -1 : static_cast<int>(i - 1), -1};
    }
    Check(SkillTreeWriter::WriteFile(Root() + SkillTree::PATH, nodes, {SkillImg{10, {0, 0}, 0, {1, 1}}}));

    std::vector<Glyph> glyphs(700);
    for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = {static_cast<int>(i + 1), rng.Float(4, 30), 0};
    Check(GlyphWriter::WriteFile(Root() + "hud/glyph.zgx", glyphs));

    SmashCatalog smash;
    smash.smash.resize(60);
    for (SmashDef& s : smash.smash) {
      s.name = Text(rng, "prop");
      s.totalSpawns = 8;
    }
    Check(SmashWriter::WriteFile(Root() + "smash/data/master.zsx", smash));
  }
  ~DataFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Root() const { return root_.string() + "/"; }

 private:
  static void Check(bool written) {
    if (!written) std::abort();
  }
  fs::path root_;
};

const DataFolder& Data() {
  static const DataFolder folder;
  return folder;
}

void LoadCharDefs(const std::string& root) { CharDefMgr::Init(root); }

void LoadCatalogues(const std::string& root) {
  DialogMgr dialog;
  BinaryReader strings = BinaryReader::FromFile(root + DialogMgr::STRINGS_PATH);
  dialog.ReadLocText(strings);
  LootCatalog loot;
  BinaryReader lootFile = BinaryReader::FromFile(root + LootCatalog::PATH);
  loot.ReadMaster(lootFile);
  MonsterCatalog monsters;
  BinaryReader monsterFile = BinaryReader::FromFile(root + MonsterCatalog::PATH);
  monsters.ReadMaster(monsterFile);
  BinaryReader dialogFile = BinaryReader::FromFile(root + DialogMgr::DIALOG_PATH);
  dialog.ReadMaster(dialogFile, &loot);
  BinaryReader tree = BinaryReader::FromFile(root + SkillTree::PATH);
  SkillTree::Init(tree);
  GlyphData glyphs(root + "hud/glyph.zgx");
  SmashCatalog smash;
  smash.Read(root + "smash/data/master.zsx");
  benchmark::DoNotOptimize(monsters.catalog.data());
  benchmark::DoNotOptimize(glyphs.glyphMap.data());
}

void BM_CharDefMgrInit(benchmark::State& state) {
  OwnContent content;  // the definitions read go with it
  ScriptCommandParser::Init();
  const std::string root = Data().Root();
  for (auto _ : state) LoadCharDefs(root);
  size_t poses = 0;
  for (const CharDef& d : CharDefMgr::State().charDefList) poses += d.frame.size();
  state.counters["poses"] = static_cast<double>(poses);
}
BENCHMARK(BM_CharDefMgrInit)->Unit(benchmark::kMillisecond);

constexpr const char* kColdPassFlag = "--cold-chardef-pass";

// A /proc/self/status value in MiB ("VmRSS:", "VmHWM:").
double StatusMib(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return static_cast<double>(std::atoll(line.c_str() + std::strlen(key))) / 1024.0;
  return 0;
}

// The child's side: one read of the definitions under `root`, then
// "<ms> <rss gain MiB>" on stdout.
int ColdPassChild(const std::string& root) {
  PlatformLayer::FixAllocatorThresholds();
  ScriptCommandParser::Init();
  const double before = StatusMib("VmRSS:");
  const auto begin = std::chrono::steady_clock::now();
  try {
    LoadCharDefs(root);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  std::printf("%f %f\n", ms, StatusMib("VmHWM:") - before);
  return 0;
}

void BM_CharDefMgrInitCold(benchmark::State& state) {
  const std::string root = Data().Root();
  double totalMs = 0, totalRss = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const std::string command = "/proc/" + std::to_string(getpid()) + "/exe " + kColdPassFlag + " '" + root + "'";
    FILE* child = popen(command.c_str(), "r");
    double ms = 0, rss = 0;
    const bool read = child && std::fscanf(child, "%lf %lf", &ms, &rss) == 2;
    const int status = child ? pclose(child) : -1;
    if (!read || status != 0) {
      state.SkipWithError("the cold pass did not run");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    totalMs += ms;
    totalRss += rss;
    ++runs;
  }
  const double n = runs ? static_cast<double>(runs) : 1;
  state.counters["cold_ms"] = totalMs / n;
  state.counters["rss_gain_mib"] = totalRss / n;
}
BENCHMARK(BM_CharDefMgrInitCold)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Catalogues(benchmark::State& state) {
  OwnContent content;  // what is read goes with it
  const std::string root = Data().Root();
  LoadCharDefs(root);  // the monster catalogue resolves against them
  for (auto _ : state) LoadCatalogues(root);
}
BENCHMARK(BM_Catalogues)->Unit(benchmark::kMillisecond);

void BM_WholeContentLoad(benchmark::State& state) {
  OwnContent content;  // what is read goes with it
  ScriptCommandParser::Init();
  const std::string root = Data().Root();
  for (auto _ : state) {
    LoadCharDefs(root);
    LoadCatalogues(root);
  }
}
BENCHMARK(BM_WholeContentLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kColdPassFlag) == 0) return ColdPassChild(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
