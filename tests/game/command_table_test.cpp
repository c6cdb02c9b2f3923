// The turn prompt's commands are those of the game's own table, wherever they
// are shown: the help screen, the page's pad, the manual and the README's
// table. A command added, renamed or dropped on one side alone fails here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "game/game_state.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using Names = std::set<std::string>;

std::string sourceFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(LESO_SOURCE_DIR) / path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Names tableCommands() {
  Names names;
  for (const Command& command : turnCommands()) names.insert(std::string(command.text));
  return names;
}

// Every match of the pattern's first group in the text.
Names matches(const std::string& text, const std::regex& pattern) {
  Names names;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

// The text from the line that starts with `from` to the first line after it
// that starts with `to`.
std::string section(const std::string& text, const std::string& from, const std::string& to) {
  std::size_t start = text.find("\n" + from);
  EXPECT_NE(start, std::string::npos) << "no line " << from;
  if (start == std::string::npos) return {};
  std::size_t end = text.find("\n" + to, start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class CommandTable : public GameFixture {};

TEST_F(CommandTable, HelpScreenListsEveryCommandButItsOwn) {
  EXPECT_EQ(runTurns({"?"}), 1);
  const console::Screen& help = promptScreen(1);
  Names listed;
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    if (help.at(row, 2).ch == '-') listed.insert(std::string(1, static_cast<char>(help.at(row, 1).ch)));
  }
  Names expected = tableCommands();
  expected.erase("?");
  EXPECT_EQ(listed, expected);
}

TEST(CommandTableSources, PagePadHasAKeyForEveryCommand) {
  // The pad also answers the other prompts (the menu, the duel, yes): it may
  // hold more keys than the turn prompt's.
  const Names keys = matches(sourceFile("web/index.html"), std::regex(R"re(data-send="([^"]+)")re"));
  for (const std::string& command : tableCommands())
    EXPECT_TRUE(keys.contains(command)) << "no pad key for " << command;
}

TEST(CommandTableSources, ManualListsTheCommands) {
  // The turn prompt's terms: the line after each .TP, up to the next paragraph.
  const std::string prompt = section(sourceFile("packaging/lesogoryevka.6.in"), ".I команда", ".PP");
  const Names terms = matches(prompt, std::regex(R"(\.TP\n\.BR? ([^\n]*))"));
  Names listed;
  for (const std::string& term : terms) {
    const Names words = matches(term, std::regex(R"re((?:^| )([^ "]+))re"));
    listed.insert(words.begin(), words.end());
  }
  EXPECT_EQ(listed, tableCommands());
}

TEST(CommandTableSources, ReadmeTableListsTheCommands) {
  // The first column of the table under "| line | effect |".
  const std::string table = section(sourceFile("README.md"), "| line | effect |", "\n");
  const Names firstColumns = matches(table, std::regex(R"(\n\| ([^|]*)\|)"));
  Names listed;
  for (const std::string& cell : firstColumns) {
    const Names names = matches(cell, std::regex("`([^`]+)`"));
    listed.insert(names.begin(), names.end());
  }
  EXPECT_EQ(listed, tableCommands());
}

}  // namespace
}  // namespace game
