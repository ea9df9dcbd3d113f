// demo-content OUTDIR          writes the demo content tree into OUTDIR
// demo-content --check OUTDIR  loads OUTDIR with the game's readers and lists
//                              what the game would miss (exit 1 when any)
#include <cstdio>
#include <exception>
#include <string>

#include "tools/demo-content/DemoContent.h"

int main(int argc, char** argv) {
  std::string dir;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (dir.empty() && !a.empty() && a[0] != '-') {
      dir = a;
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: demo-content [--check] OUTDIR\n");
    return 2;
  }
  try {
    if (check) {
      const auto problems = demo::CheckAll(dir);
      for (const std::string& p : problems) std::printf("%s\n", p.c_str());
      if (!problems.empty()) {
        std::printf("%zu problem(s) in %s\n", problems.size(), dir.c_str());
        return 1;
      }
      std::printf("%s: the content is complete\n", dir.c_str());
      return 0;
    }
    demo::BuildAll(dir);
    std::printf("demo content written to %s\n", dir.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo-content: %s\n", e.what());
    return 1;
  }
}
