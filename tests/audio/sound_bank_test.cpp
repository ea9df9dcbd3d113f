// The sound bank file: reader, writer, bad input and name resolution.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "base/FileMgr.h"
#include "tests/audio/AudioFixture.h"
#include "tools/formats/SoundBankWriter.h"

namespace {

// A small model with the awkward shapes in it: a sound without waves, a cue without sounds, a bank
// with nothing but a title, a path with backslashes and a wave bank titled "music".
std::unique_ptr<SoundManager> SampleBanks() {
  auto banks = std::make_unique<SoundManager>();
  SoundManager& m = *banks;
  m.soundBank.resize(2);
  m.soundBank[0].title = "sfx";
  m.soundBank[0].bankSound = {MakeSound("a", {"w1", "w2"}, 0.75f, -0.5f, BankSound::CAT_INDOORS),
                              MakeSound("b", {}, 1.0f, 0.0f, BankSound::CAT_NONE)};
  // Runs parallel to the wave names: w1 is looked up in "sfx" and w2 in "other". No wave bank here
  // is called "other", which reading has to tolerate.
  m.soundBank[0].bankSound[0].wavBank = {"sfx", "other"};
  m.soundBank[0].bankCue = {MakeCue("cue", {"a", "b"}), MakeCue("empty", {})};
  m.soundBank[1].title = "vox";
  m.waveBank.resize(2);
  m.waveBank[0].title = "sfx";
  m.waveBank[0].bankWave = {{"w1", "a\\b\\w1.wav"}, {"w2", "w2.wav"}};
  m.waveBank[1].title = "music";
  m.waveBank[1].bankWave = {{"song", "song.wma"}};
  return banks;
}

// The name plays no part in parsing; it is what a DataError reports as its source.
std::unique_ptr<SoundManager> ReadBytes(const std::vector<uint8_t>& bytes, const std::string& name = "sfx.zxp") {
  BinaryReader r(bytes, name);
  return SoundManager::Read(r);
}

// Overwrites four bytes in the machine's own byte order and does not grow the buffer, so at + 4
// must not exceed its size.
void PutInt32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

}  // namespace

TEST(SoundBankFile, WriterAndReaderAgreeOnEveryField) {
  const std::vector<uint8_t> bytes = SoundBankWriter::ToBytes(*SampleBanks());
  std::unique_ptr<SoundManager> out = ReadBytes(bytes);

  ASSERT_EQ(out->soundBank.size(), 2u);
  const MgrSoundBank& sfx = out->soundBank[0];
  EXPECT_EQ(sfx.title, "sfx");
  ASSERT_EQ(sfx.bankSound.size(), 2u);
  EXPECT_EQ(sfx.bankSound[0].name, "a");
  EXPECT_EQ(sfx.bankSound[0].wav, (std::vector<std::string>{"w1", "w2"}));
  EXPECT_EQ(sfx.bankSound[0].wavBank, (std::vector<std::string>{"sfx", "other"}));
  EXPECT_FLOAT_EQ(sfx.bankSound[0].volume, 0.75f);
  EXPECT_FLOAT_EQ(sfx.bankSound[0].pitch, -0.5f);
  EXPECT_EQ(sfx.bankSound[0].category, BankSound::CAT_INDOORS);
  // The indices are not part of what the sample sets; the reader makes one -1 for each wave name.
  EXPECT_EQ(sfx.bankSound[0].wavIdx, (std::vector<int>{-1, -1}));  // unresolved until used
  EXPECT_TRUE(sfx.bankSound[1].wav.empty());
  EXPECT_EQ(sfx.bankSound[1].category, BankSound::CAT_NONE);
  ASSERT_EQ(sfx.bankCue.size(), 2u);
  EXPECT_EQ(sfx.bankCue[0].name, "cue");
  EXPECT_EQ(sfx.bankCue[0].bankSnd, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(sfx.bankCue[1].bankSnd.empty());
  EXPECT_EQ(out->soundBank[1].title, "vox");
  ASSERT_EQ(out->waveBank.size(), 2u);
  EXPECT_EQ(out->waveBank[0].bankWave[0].name, "w1");
  EXPECT_EQ(out->waveBank[0].bankWave[0].path, "a\\b\\w1.wav");
  EXPECT_FALSE(out->waveBank[0].bankWave[0].song);
  // The sample never sets this flag, so the reader has to derive it from the bank's title.
  EXPECT_TRUE(out->waveBank[1].bankWave[0].song);  // the bank titled "music"
  // And the model writes back to the same bytes.
  EXPECT_EQ(SoundBankWriter::ToBytes(*out), bytes);
}

TEST(SoundBankFile, EveryTruncationIsADataErrorNamingTheFile) {
  const std::vector<uint8_t> bytes = SoundBankWriter::ToBytes(*SampleBanks());
  // Goes through every proper prefix, from the empty file to one byte short of the whole.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
    try {
      ReadBytes(cut, "audio/sfx/data/sfx.zxp");
      // Reached only if the read did not throw. It records the failure and lets the loop go on to
      // the remaining lengths.
      ADD_FAILURE() << "a file cut to " << n << " bytes was accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.Source(), "audio/sfx/data/sfx.zxp");
      EXPECT_NE(std::string(e.what()).find("sfx.zxp"), std::string::npos);
      // The reported position may be at the end of the cut data but never past it.
      EXPECT_LE(e.Offset(), n);
    }
  }
}

TEST(SoundBankFile, OversizeAndNegativeCountsAreRejectedBeforeAllocating) {
  // One bank "s" with one sound "x" (one entry "w"/"b"), one cue "c" -> "x",
  // and one wave bank "b" with wave "w" -> "p".
  SoundManager m;
  m.soundBank.resize(1);
  m.soundBank[0].title = "s";
  m.soundBank[0].bankSound = {MakeSound("x", {"w"}, 1, 0, -1, "b")};
  m.soundBank[0].bankCue = {MakeCue("c", {"x"})};
  m.waveBank.resize(1);
  m.waveBank[0].title = "b";
  m.waveBank[0].bankWave = {{"w", "p"}};
  const std::vector<uint8_t> good = SoundBankWriter::ToBytes(m);
  // The untouched bytes have to read cleanly, or the failures below could have another cause than
  // the changed count.
  ASSERT_NO_THROW(ReadBytes(good));

  struct Case {
    const char* what;
    size_t offset;  // of the int32 count
  };
  // Offsets: bank count 0; title 4..5; sound count 6; name 10..11; entry
  // count 12; entry 16..19; volume 20; pitch 24; category 28; cue count 32;
  // cue name 36..37; alternatives 38; "x" 42..43; wave-bank count 44; title
  // 48..49; wave count 50.
  const Case cases[] = {{"sound banks", 0}, {"sounds", 6},      {"entries", 12},
                        {"cues", 32},       {"alternatives", 38}, {"wave banks", 44},
                        {"waves", 50}};
  for (const Case& c : cases) {
    // The largest int32, which overflows easily when multiplied by an element size; a moderate
    // number that still exceeds what this tiny file can hold; and -1, which becomes huge if taken
    // as unsigned.
    for (int32_t bad : {0x7fffffff, 1000000, -1}) {
      // Starts from a new copy each time, so exactly one count is wrong per read.
      std::vector<uint8_t> b = good;
      PutInt32(b, c.offset, bad);
      EXPECT_THROW(ReadBytes(b), DataError) << c.what << " = " << bad;
    }
  }
}

TEST(SoundBankFile, InitNamesAMissingOrDamagedBankFile) {
  // Moves the test to a directory without a bank file, so the first Init has nothing to find.
  TempWorkDir dir;
  try {
    Sound::Init(nullptr);
    ADD_FAILURE() << "no bank file was accepted";
  } catch (const FileNotFoundError& e) {
    EXPECT_NE(std::string(e.what()).find("audio/sfx/data/sfx.zxp"), std::string::npos);
  }
  // The length 8 is needed because the text contains zero bytes and would otherwise end after the
  // first character. It promises two banks, gives the three-letter title "sfx" and stops where the
  // sound count should follow: 4 + 1 + 3 bytes.
  TempWorkDir::WriteText(SoundManager::PATH, std::string("\x02\x00\x00\x00\x03sfx", 8));
  try {
    Sound::Init(nullptr);
    ADD_FAILURE() << "a damaged bank file was accepted";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("audio/sfx/data/sfx.zxp"), std::string::npos);
  }
  EXPECT_EQ(Sound::Program().sound, nullptr);  // nothing half-built is left behind
  Sound::PlaySnd("anything");       // and playing stays harmless
  Sound::Reset();
}

TEST(SoundBankFile, ContentNamesCutTheExtensionAndTurnBackslashes) {
  // "fx\\hit\\a.wav" loses ".wav" and gains the prefix, giving "sfx/fx/hit/a". "abc" is shorter
  // than an extension and leaves just the prefix, as the empty path does.
  struct Case {
    const char* path;
    const char* content;
  } cases[] = {{"fx\\hit\\a.wav", "sfx/fx/hit/a"}, {"b.wav", "sfx/b"}, {"abc", "sfx/"}, {"", "sfx/"}};
  for (const Case& c : cases) {
    BankWave w;
    w.path = c.path;
    EXPECT_EQ(w.ContentName(), c.content) << c.path;
  }
}

// Name resolution against loaded waves.
class SoundBankResolution : public AudioFixture {};

TEST_F(SoundBankResolution, CuesTakeTheLastSoundOfTheNameAndTheFirstMatchingWave) {
  SoundManager m;
  m.soundBank.resize(1);
  m.soundBank[0].title = "sfx";
  m.soundBank[0].bankSound = {MakeSound("dup", {"hit_a"}), MakeSound("dup", {"hit_b"}),
                              // The wave bank "nowhere" does not exist: that
                              // entry is skipped, the other one plays.
                              MakeSound("half", {"ghost", "torch"})};
  // Pairs "ghost" with the bank that does not exist and "torch" with the real one.
  m.soundBank[0].bankSound[2].wavBank = {"nowhere", "sfx"};
  // Cues and sounds have separate names: the cue "half" plays the sound "half", while the second
  // cue called "first" points there too but is never reached by name.
  m.soundBank[0].bankCue = {MakeCue("first", {"dup"}), MakeCue("first", {"half"}), MakeCue("half", {"half"}),
                            MakeCue("lost", {"nosuchsound"})};
  m.waveBank.resize(2);
  m.waveBank[0].title = "sfx";
  // The order matters, as the indices follow it: hit_a 0, hit_b 1, and the two torches 2 and 3.
  m.waveBank[0].bankWave = {{"hit_a", "fx\\hit_a.wav"}, {"hit_b", "fx\\hit_b.wav"}, {"torch", "fx\\torch.wav"},
                            {"torch", "fx\\long.wav"}};
  m.waveBank[1].title = "sfx";  // a second bank of the same title is never used
  // Has a hit_b of its own with a different file, so a lookup that strayed into this bank would
  // show up as a play of "drip".
  m.waveBank[1].bankWave = {{"hit_b", "fx\\drip.wav"}};
  Load(m);

  Sound::PlaySnd("first");  // the first cue of the name; its sound is the last "dup"
  EXPECT_EQ(audio_->PlaysOf("hit_a"), 0);
  EXPECT_EQ(audio_->PlaysOf("hit_b"), 1);
  EXPECT_EQ(audio_->PlaysOf("drip"), 0);

  Sound::PlaySnd("half");
  EXPECT_EQ(audio_->PlaysOf("torch"), 1);  // the first wave named "torch"
  EXPECT_EQ(audio_->PlaysOf("long"), 0);
  const MgrSoundBank& bank = *Sound::Program().sound;
  // Playing "half" filled these in: -1 for the ghost, whose bank is missing, and 2 for the first
  // torch.
  EXPECT_EQ(bank.bankSound[2].wavIdx, (std::vector<int>{-1, 2}));

  // Compares the number of voice records, so even a voice created and then not played would be
  // noticed.
  const size_t before = audio_->voices.size();
  Sound::PlaySnd("lost");
  Sound::PlaySnd("not a cue");
  EXPECT_EQ(audio_->voices.size(), before);
  // The cue exists but its sound does not, so its index is still -1 after the play.
  EXPECT_EQ(bank.bankCue[3].sndIdx, (std::vector<int>{-1}));
}
