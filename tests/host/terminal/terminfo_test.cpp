// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The terminfo reader over entries that tic compiles here and now (so the
// format is the one the system's tools write, legacy and 32-bit), over
// damaged copies of them, over the folders a terminal's entry may lie in,
// and over the system's own entries of the terminals most met.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../../fuzz/terminfo_exercise.h"
#include "host/terminal/capabilities.h"
#include "host/terminal/terminfo.h"
#include "host/terminal/terminfo_database.h"

namespace {

namespace fs = std::filesystem;
using host::TerminalCapabilities;

// The entries, as terminfo source. Each says in its description what it is.
constexpr char kSources[] = R"(
vq-full|a terminal with all the program asks about,
	am, xenl, colors#16,
	blink=\E[5m, civis=\E[?25l, cnorm=\E[?12l\E[?25h, rmam=\E[?7l, smam=\E[?7h,
vq-eight|eight colours like xterm,
	colors#8, use=vq-full,
vq-plain|no colours and no hidden cursor like vt100,
	am, xenl,
	blink=\E[5m$<2>, rmam=\E[?7l, smam=\E[?7h,
vq-bare|nothing at all but autowrap,
	am,
vq-direct|direct colour with numbers in 32 bits,
	colors#0x1000000, pairs#0x10000, use=vq-full,
vq-extended|user-defined capabilities in the extended section,
	Tc, XT, Smulx=\E[4\:%p1%dm, Ms=\E]52;%p1%s;%p2%s\007, use=vq-full,
vq-cancelled|colours cancelled from the entry it uses,
	colors@, use=vq-full,
vq-other-forms|a cursor and blinking by other sequences,
	am, xenl, colors#8,
	blink=\E[1;5m, civis=\E[?1c, cnorm=\E[?0c, rmam=\E[?7l,
vq-no-margins|autowrap off by its own default,
	colors#16,
	blink=\E[5m, civis=\E[?25l, cnorm=\E[?25h,
)";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A scratch folder with the entries compiled into compiled/ by tic.
class TerminfoFolders : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vq-terminfo-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    WriteBytes(root_ / "entries.src", kSources);
    fs::create_directory(root_ / "compiled");
    std::string command = "tic -x -o '" + (root_ / "compiled").string() + "' '" +
                          (root_ / "entries.src").string() + "' 2>'" +
                          (root_ / "tic.log").string() + "'";
    // tic is ncurses-bin's, on every Debian system; its absence is a failure.
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(root_ / "tic.log");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Compiled(const std::string& term) const { return root_ / "compiled" / term.substr(0, 1) / term; }
  std::string Bytes(const std::string& term) const { return ReadBytes(Compiled(term)); }

  // An environment of these variables only.
  host::EnvironmentLookup Environment(std::map<std::string, std::string> variables) {
    environments_.push_back(std::move(variables));
    const auto& held = environments_.back();
    return [&held](const char* name) -> const char* {
      auto found = held.find(name);
      return found == held.end() ? nullptr : found->second.c_str();
    };
  }
  std::string Folder(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
  std::vector<std::map<std::string, std::string>> environments_;
};

TerminalCapabilities Capabilities(int colours, bool hide_cursor, bool autowrap_off, bool blink,
                                  bool last_cell_scrolls = false) {
  return TerminalCapabilities{colours, hide_cursor, autowrap_off, blink, last_cell_scrolls};
}

TEST_F(TerminfoFolders, CompiledEntriesTellWhatTheTerminalCanDo) {
  struct {
    const char* term;
    TerminalCapabilities want;
  } const cases[] = {
      {"vq-full", Capabilities(16, true, true, true)},
      {"vq-eight", Capabilities(8, true, true, true)},
      {"vq-plain", Capabilities(0, false, true, true)},
      {"vq-bare", Capabilities(0, false, false, false, true)},
      {"vq-direct", Capabilities(0x1000000, true, true, true)},
      {"vq-extended", Capabilities(16, true, true, true)},
      {"vq-cancelled", Capabilities(0, true, true, true)},
      // Only the forms the program sends count; rmam without smam could
      // not be undone.
      {"vq-other-forms", Capabilities(8, false, false, false)},
      {"vq-no-margins", Capabilities(16, true, false, true)},
  };
  auto variable = Environment({{"TERMINFO", Folder("compiled")}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    std::optional<host::TerminfoEntry> entry = host::FindTerminfo(c.term, variable);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->names.substr(0, entry->names.find('|')), c.term);
    TerminalCapabilities got = host::CapabilitiesOf(*entry);
    EXPECT_EQ(got.colours, c.want.colours);
    EXPECT_EQ(got.hide_cursor, c.want.hide_cursor);
    EXPECT_EQ(got.autowrap_off, c.want.autowrap_off);
    EXPECT_EQ(got.blink, c.want.blink);
    EXPECT_EQ(got.last_cell_scrolls, c.want.last_cell_scrolls);
  }
  // Both formats are met: the legacy one and the one with 32-bit numbers.
  EXPECT_EQ(Bytes("vq-full").substr(0, 2), std::string("\x1a\x01"));
  EXPECT_EQ(Bytes("vq-direct").substr(0, 2), std::string("\x1e\x02"));
}

TEST_F(TerminfoFolders, TheEntryIsReadAsCompiled) {
  std::optional<host::TerminfoEntry> entry = host::ParseTerminfo(Bytes("vq-extended"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->names, "vq-extended|user-defined capabilities in the extended section");
  EXPECT_TRUE(entry->Has(host::TerminfoFlag::kAutoRightMargin));
  EXPECT_TRUE(entry->Has(host::TerminfoFlag::kEatNewlineGlitch));
  EXPECT_EQ(entry->Get(host::TerminfoNumber::kMaxColors), 16);
  ASSERT_NE(entry->Get(host::TerminfoString::kCursorNormal), nullptr);
  EXPECT_EQ(*entry->Get(host::TerminfoString::kCursorNormal), "\x1b[?12l\x1b[?25h");
  EXPECT_EQ(*entry->Get(host::TerminfoString::kExitAmMode), "\x1b[?7l");
  EXPECT_EQ(*entry->Get(host::TerminfoString::kEnterAmMode), "\x1b[?7h");
  EXPECT_EQ(entry->Get(static_cast<host::TerminfoString>(5)), nullptr) << "clear is not there";
  EXPECT_EQ(entry->Get(static_cast<host::TerminfoString>(60000)), nullptr);
}

// Little-endian 16-bit field at offset.
void Poke(std::string& bytes, size_t offset, int value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}
int Peek(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) |
                              static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

// Where the sections of a legacy entry begin.
struct Layout {
  size_t offsets;  // the string offsets
  size_t table;    // the string table
  size_t end;      // the end of the table: the extended section follows
};
Layout LayoutOf(const std::string& bytes) {
  size_t names = static_cast<size_t>(Peek(bytes, 2)), flags = static_cast<size_t>(Peek(bytes, 4));
  size_t numbers = static_cast<size_t>(Peek(bytes, 6)), strings = static_cast<size_t>(Peek(bytes, 8));
  size_t offsets = 12 + names + flags;
  offsets += offsets % 2 + 2 * numbers;
  size_t table = offsets + 2 * strings;
  return {offsets, table, table + static_cast<size_t>(Peek(bytes, 10))};
}

TEST_F(TerminfoFolders, ADamagedEntryIsNoEntry) {
  const std::string whole = Bytes("vq-extended");
  const Layout layout = LayoutOf(whole);
  ASSERT_LT(layout.end, whole.size()) << "the extended section follows the table";
  constexpr size_t kCivis = 13;  // the string whose offset the damage changes

  struct {
    const char* name;
    std::function<void(std::string&)> damage;
    bool entry;
  } const cases[] = {
      {"whole", [](std::string&) {}, true},
      {"wrong magic", [](std::string& b) { Poke(b, 0, 0x011B); }, false},
      {"byte-swapped magic", [](std::string& b) { Poke(b, 0, 0x1A01); }, false},
      {"empty", [](std::string& b) { b.clear(); }, false},
      {"a huge string offset", [&](std::string& b) { Poke(b, layout.offsets + 2 * kCivis, 0x7FFF); }, false},
      {"an offset just past the table",
       [&](std::string& b) { Poke(b, layout.offsets + 2 * kCivis, int(layout.end - layout.table)); }, false},
      {"a negative offset other than absent or cancelled",
       [&](std::string& b) { Poke(b, layout.offsets + 2 * kCivis, -3); }, false},
      {"a cancelled string", [&](std::string& b) { Poke(b, layout.offsets + 2 * kCivis, -2); }, true},
      {"a negative count", [](std::string& b) { Poke(b, 8, -5); }, false},
      {"no names", [](std::string& b) { Poke(b, 2, 0); }, false},
      {"more strings than the file holds", [](std::string& b) { Poke(b, 8, 0x7FFF); }, false},
      {"a table larger than the file", [](std::string& b) { Poke(b, 10, 0x7FFF); }, false},
      {"the table's last string without its end", [&](std::string& b) { b[layout.end - 1] = 'X'; },
       false},
      {"the extended section cut short", [&](std::string& b) { b.resize(layout.end + 3); }, true},
      {"the extended section garbled",
       [&](std::string& b) {
         for (size_t i = layout.end; i < b.size(); ++i) b[i] = '\xFF';
       },
       true},
      {"more than an entry can be", [](std::string& b) { b.resize(host::kTerminfoMostBytes + 1); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = whole;
    c.damage(bytes);
    std::optional<host::TerminfoEntry> entry = host::ParseTerminfo(bytes);
    EXPECT_EQ(entry.has_value(), c.entry);
    if (entry) {
      EXPECT_EQ(entry->Get(host::TerminfoNumber::kMaxColors), 16);
    }
  }

  // Cut anywhere before the table's end, it is none; after it, the entry.
  for (size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(host::ParseTerminfo(std::string_view(whole).substr(0, length)).has_value(),
              length >= layout.end);
  }
}

// Every byte of a real entry changed to a few values: the reader stays
// inside the bytes and what it gives keeps the renderer's output safe.
TEST_F(TerminfoFolders, NoChangedByteMakesTheReaderStray) {
  for (const char* term : {"vq-extended", "vq-direct"}) {
    const std::string whole = Bytes(term);
    for (size_t i = 0; i < whole.size(); ++i) {
      for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
        std::string bytes = whole;
        bytes[i] = static_cast<char>(value);
        ASSERT_NO_THROW(fuzz::ExerciseTerminfo(reinterpret_cast<const uint8_t*>(bytes.data()),
                                               bytes.size()))
            << term << " byte " << i << " as " << int{value};
      }
    }
  }
}

TEST(TerminfoSearch, TheFoldersInTheCLibrarysOrder) {
  struct {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> want;
  } const cases[] = {
      {"nothing set", {}, {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}},
      {"all set",
       {{"TERMINFO", "/own"}, {"HOME", "/home/u"}, {"TERMINFO_DIRS", "/a:/b"}},
       {"/own", "/home/u/.terminfo", "/a", "/b", "/etc/terminfo", "/lib/terminfo",
        "/usr/share/terminfo"}},
      {"an empty folder in the list is the system's",
       {{"TERMINFO_DIRS", ":/a::"}},
       {"/usr/share/terminfo", "/a", "/usr/share/terminfo", "/usr/share/terminfo", "/etc/terminfo",
        "/lib/terminfo", "/usr/share/terminfo"}},
      {"empty values say nothing",
       {{"TERMINFO", ""}, {"HOME", ""}, {"TERMINFO_DIRS", ""}},
       {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto variable = [&c](const char* name) -> const char* {
      auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(host::TerminfoFolders(variable), c.want);
  }
}

TEST_F(TerminfoFolders, TheFirstFolderWithAGoodEntryDecides) {
  // vq-order in five folders, each with colours of its own; one damaged.
  const std::string full = Bytes("vq-full");
  const Layout layout = LayoutOf(full);
  auto with_colours = [&](int colours) {
    std::string bytes = full;
    Poke(bytes, layout.offsets - 2 * (static_cast<size_t>(Peek(full, 6)) - 13), colours);
    return bytes;
  };
  ASSERT_EQ(host::ParseTerminfo(with_colours(88))->Get(host::TerminfoNumber::kMaxColors), 88);
  WriteBytes(root_ / "own/v/vq-order", with_colours(16));
  WriteBytes(root_ / "home/.terminfo/76/vq-order", with_colours(8));  // 'v' in hex
  WriteBytes(root_ / "list/v/vq-order", with_colours(256));
  WriteBytes(root_ / "damaged/v/vq-order", full.substr(0, 20));
  fs::create_directories(root_ / "odd/v/vq-order");  // a folder where the file would be
  ASSERT_EQ(mkfifo((root_ / "odd/76").c_str(), 0600), 0);  // a FIFO where the folder would be
  fs::create_directories(root_ / "fifo/v");
  ASSERT_EQ(mkfifo((root_ / "fifo/v/vq-order").c_str(), 0600), 0);  // nobody writes: open must not wait

  struct {
    const char* name;
    std::map<std::string, std::string> environment;
    std::optional<int> want;  // the colours found; nothing: no entry
  } const cases[] = {
      {"TERMINFO first", {{"TERMINFO", "own"}, {"HOME", "home"}, {"TERMINFO_DIRS", "list"}}, 16},
      {"then ~/.terminfo, in the hex layout", {{"HOME", "home"}, {"TERMINFO_DIRS", "list"}}, 8},
      {"then TERMINFO_DIRS", {{"TERMINFO_DIRS", "none:list"}}, 256},
      {"past a damaged file", {{"TERMINFO", "damaged"}, {"TERMINFO_DIRS", "list"}}, 256},
      {"past a folder and a FIFO", {{"TERMINFO", "odd"}, {"TERMINFO_DIRS", "fifo:list"}}, 256},
      {"nowhere", {{"TERMINFO", "damaged"}, {"HOME", "none"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> environment;
    for (const auto& [name, value] : c.environment) {
      std::string folders;
      for (size_t from = 0; from <= value.size();) {
        size_t colon = std::min(value.find(':', from), value.size());
        if (from > 0) folders += ':';
        folders += Folder(value.substr(from, colon - from));
        from = colon + 1;
      }
      environment[name] = folders;
    }
    std::optional<host::TerminfoEntry> entry = host::FindTerminfo("vq-order", Environment(environment));
    EXPECT_EQ(entry.has_value(), c.want.has_value());
    if (entry && c.want) {
      EXPECT_EQ(entry->Get(host::TerminfoNumber::kMaxColors), *c.want);
    }
  }
}

TEST_F(TerminfoFolders, ANameThatIsNoFileNameFindsNothing) {
  auto variable = Environment({{"TERMINFO", Folder("compiled")}});
  ASSERT_TRUE(host::FindTerminfo("vq-full", variable));
  const std::string terms[] = {"", ".", "..", "x/../v/vq-full", "../compiled/v/vq-full",
                               std::string("vq-full\0x", 9), std::string(600, 'v')};
  for (const std::string& term : terms) {
    SCOPED_TRACE(term);
    EXPECT_FALSE(host::FindTerminfo(term, variable));
  }
}

TEST_F(TerminfoFolders, WithoutAnEntryTheTerminalIsTakenForXterm) {
  struct {
    const char* name;
    std::map<std::string, std::string> environment;
    TerminalCapabilities want;
  } const cases[] = {
      {"no TERM", {{"TERMINFO", Folder("compiled")}}, host::kXtermSubset},
      {"an empty TERM", {{"TERM", ""}, {"TERMINFO", Folder("compiled")}}, host::kXtermSubset},
      {"no entry", {{"TERM", "vq-unknown"}, {"TERMINFO", Folder("compiled")}}, host::kXtermSubset},
      {"an entry", {{"TERM", "vq-plain"}, {"TERMINFO", Folder("compiled")}},
       Capabilities(0, false, true, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::CapabilitiesOfTerminal(Environment(c.environment)), c.want);
  }
}

// Debian's ncurses-base, which every system has, as the program reads it.
TEST_F(TerminfoFolders, TheSystemsEntriesOfTheTerminalsMostMet) {
  struct {
    const char* term;
    TerminalCapabilities want;
  } const cases[] = {
      {"xterm", Capabilities(8, true, true, true)},
      {"xterm-256color", Capabilities(256, true, true, true)},
      {"vt100", Capabilities(0, false, true, true)},
      {"linux", Capabilities(8, true, true, true)},
      {"screen", Capabilities(8, true, false, true)},
      {"tmux", Capabilities(8, true, false, true)},
      {"tmux-256color", Capabilities(256, true, false, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    // HOME without a .terminfo: the user's own entries stay out of it.
    EXPECT_EQ(host::CapabilitiesOfTerminal(Environment({{"TERM", c.term}, {"HOME", Folder("none")}})),
              c.want);
  }
}

// The fuzz target's seeds are real entries, each one the reader takes.
TEST(TerminfoSeeds, EverySeedIsAnEntry) {
  fs::path folder = fs::path(VOLQUILL_SOURCE_DIR) / "fuzz" / "corpus" / "terminfo";
  int seeds = 0;
  for (const auto& file : fs::directory_iterator(folder)) {
    SCOPED_TRACE(file.path().string());
    std::string bytes = ReadBytes(file.path());
    EXPECT_TRUE(host::ParseTerminfo(bytes));
    EXPECT_NO_THROW(fuzz::ExerciseTerminfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ++seeds;
  }
  EXPECT_GE(seeds, 3);
}

}  // namespace
