// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The built program at the command line, with a pseudo-terminal of its own
// as its terminal and standard input: what the options and the tale give
// on each standard stream, the exit status, how soon, and that the
// terminal is never touched when the tale does not go to it (no byte
// written there, its modes as they were).
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "host/usage.h"

namespace {

// Where standard output goes.
enum class Out { kTerminal, kPipe, kFull, kGone };

struct Ran {
  int status = -1;       // -1: killed by a signal, or never ended
  std::string out;       // standard output (kPipe)
  std::string err;       // standard error, always a pipe
  std::string terminal;  // what the terminal got
  bool modes_kept = false;
  double seconds = 0;
};

constexpr int kGiveUpSeconds = 60;

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Reads what fd has now; false at its end.
bool Drain(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      into.append(buffer, static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return count < 0 && errno == EAGAIN;
  }
}

[[noreturn]] void BecomeTheProgram(int terminal, int out, int err, const std::string& drive,
                                   const std::vector<std::string>& arguments) {
  setsid();
  ioctl(terminal, TIOCSCTTY, 0);
  dup2(terminal, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  if (chdir(drive.c_str()) != 0) _exit(126);
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                                          "VOLQUILL_DRIVE_C=" + drive};
  std::vector<char*> argv{const_cast<char*>(VOLQUILL_BINARY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& setting : environment) envp.push_back(setting.data());
  envp.push_back(nullptr);
  execve(VOLQUILL_BINARY, argv.data(), envp.data());
  _exit(127);
}

Ran RunOnTerminal(const std::vector<std::string>& arguments, Out where, const std::string& drive) {
  Ran ran;
  int master = -1, terminal = -1;
  winsize size{25, 80, 0, 0};
  if (openpty(&master, &terminal, nullptr, nullptr, &size) != 0) return ran;
  fcntl(master, F_SETFL, O_NONBLOCK);
  termios before{};
  tcgetattr(terminal, &before);
  int err[2], out[2] = {-1, -1};
  if (pipe(err) != 0) return ran;
  int out_fd = terminal;
  if (where == Out::kPipe || where == Out::kGone) {
    if (pipe(out) != 0) return ran;
    out_fd = out[1];
    if (where == Out::kGone) {
      close(out[0]);
      out[0] = -1;
    }
  }
  if (where == Out::kFull) out_fd = open("/dev/full", O_WRONLY);

  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) BecomeTheProgram(terminal, out_fd, err[1], drive, arguments);
  close(err[1]);
  if (out_fd != terminal) close(out_fd);
  if (out[0] >= 0) fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);

  bool err_open = true, out_open = out[0] >= 0;
  int status = 0;
  bool ended = false;
  while (!ended || err_open || out_open) {
    pollfd watched[3] = {{master, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0},
                         {out_open ? out[0] : -1, POLLIN, 0}};
    poll(watched, 3, 20);
    Drain(master, ran.terminal);
    if (err_open) err_open = Drain(err[0], ran.err);
    if (out_open) out_open = Drain(out[0], ran.out);
    if (!ended && waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!ended && std::chrono::steady_clock::now() - start > std::chrono::seconds(kGiveUpSeconds)) {
      kill(child, SIGKILL);
    }
  }
  Drain(master, ran.terminal);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  termios after{};
  tcgetattr(terminal, &after);
  ran.modes_kept = SameModes(before, after);
  for (int fd : {master, terminal, err[0], out[0]}) {
    if (fd >= 0) close(fd);
  }
  return ran;
}

// The terminal's own line ends, as its output processing makes them.
std::string OnTheTerminal(std::string_view text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

class CommandLineRun : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vq-command-line-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    drive_ = pattern;
    std::string file = drive_ + "/README.TXT";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("Once upon a time\n", f);
    fclose(f);
  }
  void TearDown() override {
    std::string file = drive_ + "/README.TXT";
    unlink(file.c_str());
    rmdir(drive_.c_str());
  }
  std::string drive_;
};

const std::string kUnrecognized =
    "volquill: unrecognized option '{}'\nTry 'volquill --help' for more information\\.\n";
const std::string kDiskFull = "volquill: write error: No space left on device\n";
const std::string kErrorLine =
    "Device unavailable in module VOLQUILL at address [0-9A-F]{4}:[0-9A-F]{4}";

std::string Unrecognized(const std::string& word) {
  std::string pattern = kUnrecognized;
  return pattern.replace(pattern.find("{}"), 2, word);
}

TEST_F(CommandLineRun, StreamsStatusAndTheTerminalUntouched) {
  const std::string help(host::HelpText());
  const std::string version(host::VersionText());
  struct {
    std::vector<std::string> arguments;
    Out out;
    int status;
    std::string out_text;  // what standard output (the terminal or a pipe) gets
    bool whole;            // all of it, or a part somewhere in it
    std::string err;       // standard error, as a pattern for all of it
    double seconds;        // at most
  } cases[] = {
      {{"--help"}, Out::kTerminal, 0, help, true, "", 1},
      {{"/?"}, Out::kTerminal, 0, help, true, "", 1},
      {{"-?"}, Out::kPipe, 0, help, true, "", 1},
      {{"-h", "A:"}, Out::kPipe, 0, help, true, "", 1},
      {{"--help", "--version"}, Out::kPipe, 0, help, true, "", 1},
      {{"--version"}, Out::kTerminal, 0, version, true, "", 1},
      {{"-V"}, Out::kPipe, 0, version, true, "", 1},
      {{"--bogus"}, Out::kTerminal, 2, "", true, Unrecognized("--bogus"), 0.1},
      {{"--bogus", "--help"}, Out::kPipe, 2, "", true, Unrecognized("--bogus"), 0.1},
      {{"/x", "C:"}, Out::kPipe, 2, "", true, Unrecognized("/x"), 0.1},
      {{"--help"}, Out::kFull, 1, "", true, kDiskFull, 1},
      {{"--version"}, Out::kFull, 1, "", true, kDiskFull, 1},
      {{"--help"}, Out::kGone, 1, "", true, "", 1},  // its reader went: no news
      // A path that names nothing is said to, before the terminal is touched.
      {{"nosuch.img"}, Out::kTerminal, 1, "", true, "volquill: nosuch\\.img: No such file or directory\n", 0.1},
      {{"/no/such/place"}, Out::kPipe, 1, "", true, "volquill: /no/such/place: No such file or directory\n", 0.1},
      {{"--drives"}, Out::kPipe, 0, "C: " + drive_ + ": folder, ", false, "", 1},
      {{"--drives"}, Out::kTerminal, 0, "C: " + drive_ + ": folder, ", false, "", 1},
      // The tale to a file or a pipe while the keys are the terminal's: no
      // pause and no key wait waits (together they last over 10 s).
      {{}, Out::kPipe, 0, "Thanks for trying ", false, "", 5},
      {{"--", "c:"}, Out::kPipe, 0, "Active Drive:  C:\n", false, "", 5},
      {{"C:", "--help"}, Out::kPipe, 0, "Active Drive:  \nC: --HELP\n", false, "", 5},
      {{"C:"}, Out::kFull, 1, "", true, kDiskFull, 5},
      {{"C:"}, Out::kGone, 1, "", true, "", 5},
      // An error stop's line goes to both: the text keeps it, standard
      // error tells it.
      {{"Q:"}, Out::kPipe, 1, "\n\nDevice unavailable in module VOLQUILL", false,
       "volquill: " + kErrorLine + "\n", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments) + " out " +
                 std::to_string(static_cast<int>(c.out)));
    Ran ran = RunOnTerminal(c.arguments, c.out, drive_);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_TRUE(std::regex_match(ran.err, std::regex(c.err))) << ran.err;
    EXPECT_LE(ran.seconds, c.seconds);
    EXPECT_TRUE(ran.modes_kept) << "the terminal's modes changed";
    std::string got = c.out == Out::kTerminal ? ran.terminal : ran.out;
    std::string want = c.out == Out::kTerminal ? OnTheTerminal(c.out_text) : c.out_text;
    if (c.whole) {
      EXPECT_EQ(got, want);
    } else {
      EXPECT_NE(got.find(want), std::string::npos) << got.substr(0, 400);
    }
    if (c.out != Out::kTerminal) {
      EXPECT_EQ(ran.terminal, "") << "the terminal was written to";
    }
  }
}

}  // namespace
