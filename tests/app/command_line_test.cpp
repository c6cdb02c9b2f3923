/*
 * Runs tables of argument lists through parseCommandLine and compares the resulting CommandLine
 * with the action, flags, paths and error text expected. Accepted lists must leave the error
 * empty, while refused ones must give Refuse and, in the first table of refusals, the exact
 * message. The version and usage texts are checked on their own at the end.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

using Action = CommandLine::Action;

CommandLine parse(std::vector<std::string_view> arguments) { return parseCommandLine(arguments); }

TEST(CommandLine, AcceptedArguments) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    bool mute;
  };
  // A repeated flag is harmless, and a closing "--" only ends the options without counting as an
  // argument itself.
  const Case cases[] = {
      {{}, Action::Play, false},
      {{"--mute"}, Action::Play, true},
      {{"--mute", "--mute"}, Action::Play, true},
      {{"--mute", "--"}, Action::Play, true},
      {{"--help"}, Action::Help, false},
      {{"-h"}, Action::Help, false},
      {{"--version"}, Action::Version, false},
      // Help wins over the version, in either order.
      {{"--version", "--help"}, Action::Help, false},
      {{"--help", "--version"}, Action::Help, false},
  };
  for (const Case& c : cases) {
    // All cases share the same checks, so the trace is what tells which argument list failed.
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const CommandLine line = parse(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.mute, c.mute);
    EXPECT_EQ(line.error, "");
  }
}

TEST(CommandLine, RefusalsNameTheArgumentOnOneLine) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  // A word that starts with a dash and has more after it is refused as an option; a lone "-", an
  // empty word and whatever follows "--" are refused as arguments. The word is quoted whole, so
  // "-hv" is not split into letters. Control bytes are written as \x and two upper-case hex
  // digits: a newline becomes \x0A.
  const Case cases[] = {
      {{"--bogus"}, "lesogoryevka: unknown option '--bogus' (see --help)\n"},
      {{"-x"}, "lesogoryevka: unknown option '-x' (see --help)\n"},
      {{"--Mute"}, "lesogoryevka: unknown option '--Mute' (see --help)\n"},
      {{"--mute=yes"}, "lesogoryevka: unknown option '--mute=yes' (see --help)\n"},
      {{"-hv"}, "lesogoryevka: unknown option '-hv' (see --help)\n"},
      {{"save.dat"}, "lesogoryevka: unexpected argument 'save.dat' (see --help)\n"},
      {{"-"}, "lesogoryevka: unexpected argument '-' (see --help)\n"},
      {{""}, "lesogoryevka: unexpected argument '' (see --help)\n"},
      {{"--", "--help"}, "lesogoryevka: unexpected argument '--help' (see --help)\n"},
      // A bad argument refuses the run even when help is asked for too.
      {{"--help", "--bogus"}, "lesogoryevka: unknown option '--bogus' (see --help)\n"},
      {{"--version", "extra"}, "lesogoryevka: unexpected argument 'extra' (see --help)\n"},
      // Control bytes cannot break the line or reach the terminal raw.
      {{"a\nb"}, "lesogoryevka: unexpected argument 'a\\x0Ab' (see --help)\n"},
      {{"--\x1b[2J"}, "lesogoryevka: unknown option '--\\x1B[2J' (see --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const CommandLine line = parse(c.arguments);
    EXPECT_EQ(line.action, Action::Refuse);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLine, OptionsWithValues) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    std::string record;
    bool syslog;
    std::string watch;
  };
  // A value may follow as the next argument or after "=", with the same result. In the last case
  // help wins the action, yet the folder given to --watch is still stored.
  const Case cases[] = {
      {{"--record", "a.cast"}, Action::Play, "a.cast", false, ""},
      {{"--record=a.cast", "--syslog", "--mute"}, Action::Play, "a.cast", true, ""},
      {{"--syslog"}, Action::Play, "", true, ""},
      {{"--watch", "/var/games"}, Action::Watch, "", false, "/var/games"},
      {{"--watch=/var/games", "--help"}, Action::Help, "", false, "/var/games"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const CommandLine line = parse(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.recordPath, c.record);
    EXPECT_EQ(line.syslog, c.syslog);
    EXPECT_EQ(line.watchFolder, c.watch);
  }
  // A missing value and an empty one are refused in either spelling, and --watch does not combine
  // with --record or --syslog, whichever comes first. Only the action is checked here, not the
  // wording.
  const std::vector<std::vector<std::string_view>> refused = {
      {"--record"},
      {"--record", ""},
      {"--record="},
      {"--watch"},
      {"--watch", "d", "--record", "f"},
      {"--syslog", "--watch", "d"},
  };
  for (const auto& arguments : refused) {
    EXPECT_EQ(parse(arguments).action, Action::Refuse) << testing::PrintToString(arguments);
  }
}

TEST(CommandLine, VersionIsTheProjectVersion) {
  // The expected text is built from the macro, so a new version number needs no edit here.
  EXPECT_EQ(versionText(), std::string("lesogoryevka ") + LESO_PROJECT_VERSION + "\n");
}

TEST(CommandLine, UsageListsEveryOption) {
  const std::string usage = usageText();
  // The value's placeholder is part of the text searched for, so renaming FILE or DIR in the usage
  // fails this test as well.
  for (const char* option : {"--mute", "--record FILE", "--syslog", "--watch DIR", "-h, --help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace app
