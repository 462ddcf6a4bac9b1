/*
 * Checks how a sound player is picked, how its arguments are built and how it is run. The picking
 * test uses small scripts in a temporary folder and a made-up PATH, so its result does not hang on
 * the machine; the run test uses a script that records what it was given.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/sound_player.h"
#include "tests/support/test_state.h"

namespace velmo::platform {
namespace {

void write_script(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p) << text;
  ::chmod(p.c_str(), 0755);
}

TEST(SoundPlayer, FindsTheFirstCandidatePresent) {
  velmo::testing::TempDir dir;
  const auto bin = dir.path / "bin";
  std::filesystem::create_directories(bin);
  write_script(bin / "pw-play", "#!/bin/sh\n");
  write_script(bin / "aplay", "#!/bin/sh\n");
  // Created without the execute bit, so paplay is passed over although it stands before pw-play in
  // the list.
  std::ofstream(bin / "paplay") << "not executable";
  auto env = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "PATH") return "/nonexistent:" + bin.string();
    return std::nullopt;
  };
  const std::vector<SoundPlayerCandidate> candidates = {
      {SoundPlayerKind::Afplay, (dir.path / "missing-afplay").string()},
      {SoundPlayerKind::Paplay, "paplay"},
      {SoundPlayerKind::PwPlay, "pw-play"},
      {SoundPlayerKind::Aplay, "aplay"}};
  auto found = find_sound_player(candidates, env);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, SoundPlayerKind::PwPlay);
  EXPECT_EQ(found->program, bin / "pw-play");
  EXPECT_FALSE(find_sound_player({{SoundPlayerKind::Aplay, "aplay"}},
                                 [](const std::string&) { return std::optional<std::string>("/nonexistent"); }));
  EXPECT_EQ(default_sound_player_candidates().front().program, "/usr/bin/afplay");
}

TEST(SoundPlayer, ArgumentVectorPerPlayerWithClampedVolume) {
  struct Case {
    SoundPlayerKind kind;
    double volume;
    std::vector<std::string> want;
  };
  // Volume is held to the range 0 to 1, then written in the player's own scale: paplay counts
  // 65536 as full, so 0.5 gives 32768, and ffplay uses percent, so 0.25 gives 25. aplay gets no
  // volume at all.
  const Case cases[] = {
      {SoundPlayerKind::Afplay, 0.35, {"/p", "-v", "0.350", "/f.mp3"}},
      {SoundPlayerKind::Afplay, 1.7, {"/p", "-v", "1.000", "/f.mp3"}},
      {SoundPlayerKind::Afplay, -0.2, {"/p", "-v", "0.000", "/f.mp3"}},
      {SoundPlayerKind::Afplay, 0.5, {"/p", "-v", "0.500", "/f.mp3"}},
      {SoundPlayerKind::Paplay, 0.5, {"/p", "--volume=32768", "/f.mp3"}},
      {SoundPlayerKind::PwPlay, 2.0, {"/p", "--volume=1.000", "/f.mp3"}},
      {SoundPlayerKind::Aplay, 0.5, {"/p", "-q", "/f.mp3"}},
      {SoundPlayerKind::Ffplay, 0.25, {"/p", "-nodisp", "-autoexit", "-loglevel", "quiet", "-volume", "25", "/f.mp3"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sound_player_argv({c.kind, "/p"}, c.volume, "/f.mp3"), c.want) << c.volume;
  }
}

TEST(SoundPlayer, RunsWithAnArgumentVectorAndReportsTheExitStatus) {
  velmo::testing::TempDir dir;
  const auto record = dir.path / "args.txt";
  const auto player = dir.path / "player";
  // Exit status 3 can be told from success and from the usual failure value 1.
  write_script(player, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\nexit 3\n");
  // A file name a shell would expand is passed as one argument.
  auto status = run_sound_player({SoundPlayerKind::Afplay, player}, 0.5, "/tmp/a b;$(touch x).mp3");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 3);
  // The call returns after the player has ended, so the record can be read at once.
  std::ifstream in(record);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "-v\n0.500\n/tmp/a b;$(touch x).mp3\n");
  // A program that cannot be started gives an empty result, not an exit status.
  EXPECT_FALSE(run_sound_player({SoundPlayerKind::Afplay, dir.path / "none"}, 0.5, "/f"));
}

}  // namespace
}  // namespace velmo::platform
