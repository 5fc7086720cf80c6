// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Attributes as a real Samba server stores them: smbd started on a high
// port of the loopback with a configuration and state of its own, files
// given their DOS attributes by smbclient's setmode, then both censuses
// run over the shared folder through the kernel.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "dos/dos_services.h"
#include "host/kernel/host_dos.h"
#include "host/kernel/kernel_fixtures.h"
#include "survey/disk_census.h"
#include "survey/root_file_census.h"
#include "survey/root_subdirectory_census.h"

extern char** environ;

namespace host {
namespace {

using kernel_test::Quote;
using kernel_test::RunCommand;

// A port nobody listens on now.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    return 0;
  }
  close(fd);
  return ntohs(address.sin_port);
}

// smbd for one folder, as root's guest, ended with the test.
class SambaServer {
 public:
  SambaServer(const std::string& state, const std::string& share) : state_(state), port_(FreePort()) {
    for (const char* sub : {"lock", "state", "cache", "pid", "private", "ncalrpc"}) {
      mkdir((state + "/" + sub).c_str(), 0700);
    }
    config_ = state + "/smb.conf";
    std::ofstream(config_) << "[global]\n"
                           << "server role = standalone server\n"
                           << "interfaces = 127.0.0.1\n"
                           << "bind interfaces only = yes\n"
                           << "smb ports = " << port_ << "\n"
                           << "lock directory = " << state << "/lock\n"
                           << "state directory = " << state << "/state\n"
                           << "cache directory = " << state << "/cache\n"
                           << "pid directory = " << state << "/pid\n"
                           << "private dir = " << state << "/private\n"
                           << "ncalrpc dir = " << state << "/ncalrpc\n"
                           << "passdb backend = tdbsam:" << state << "/private/passdb.tdb\n"
                           << "log file = " << state << "/log\n"
                           << "load printers = no\nprintcap name = /dev/null\ndisable spoolss = yes\n"
                           << "map to guest = Bad User\nguest account = nobody\n"
                           << "[share]\n"
                           << "path = " << share << "\n"
                           << "read only = no\nguest ok = yes\nforce user = root\n"
                           << "store dos attributes = yes\nvfs objects =\n";
    std::string port = std::to_string(port_);
    const char* argv[] = {"smbd", "--foreground", "--no-process-group", "-s", config_.c_str(), "-p",
                          port.c_str(), nullptr};
    // A process group of its own: smbd ends its whole group when it stops.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&pid_, "smbd", nullptr, &attributes, const_cast<char**>(argv), environ) != 0) {
      pid_ = -1;
    }
    posix_spawnattr_destroy(&attributes);
  }
  ~SambaServer() {
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  // smbclient's commands on the share; false when it never answers.
  bool Client(const std::string& commands, std::string& output) const {
    std::string command = "smbclient //127.0.0.1/share -N -p " + std::to_string(port_) + " -s " +
                          Quote(config_) + " -c " + Quote(commands) + " 2>&1";
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    return pclose(pipe) == 0;
  }

  bool WaitReady() const {
    std::string output;
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) != 0) return false;
      if (Client("ls", output)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  bool started() const { return pid_ > 0 && port_ != 0; }
  std::string Log() const { return RunCommand("cat " + Quote(state_ + "/log") + " || true"); }

 private:
  std::string state_;
  std::string config_;
  int port_;
  pid_t pid_ = -1;
};

TEST(SambaAttributes, TheCensusCountsWhatSmbclientSet) {
  auto dir = kernel_test::TempDirWithUserAttributes();
  ASSERT_TRUE(dir);
  std::string share = *dir / "share";
  std::string state = *dir / "state";
  ASSERT_EQ(mkdir(share.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(state.c_str(), 0700), 0);
  for (const char* file : {"KING.TXT", "GHOST.TXT", "IO.SYS", "KEEP.TXT", "LABEL.TXT"}) {
    std::ofstream(share + "/" + file) << "x";
  }
  for (const char* folder : {"VILLAGE", "FOREST", "TEMPLE"}) {
    ASSERT_EQ(mkdir((share + "/" + folder).c_str(), 0755), 0);
  }
  SambaServer server(state, share);
  ASSERT_TRUE(server.started()) << "smbd (Debian package samba) could not be started";
  ASSERT_TRUE(server.WaitReady()) << "smbd did not answer smbclient (Debian package smbclient)\n"
                                  << server.Log();
  std::string output;
  ASSERT_TRUE(server.Client("setmode GHOST.TXT +h; setmode IO.SYS +s; setmode IO.SYS +h; "
                            "setmode KEEP.TXT +r; setmode FOREST +h; setmode TEMPLE +s; "
                            "setmode LABEL.TXT +a",
                            output))
      << output;
  // What Samba wrote is its binary form, not the short text alone.
  char value[256];
  ssize_t length = getxattr((share + "/GHOST.TXT").c_str(), "user.DOSATTRIB", value, sizeof value);
  ASSERT_GT(length, 16) << "Samba stored no record";

  auto dos = MakeHostDos({{'D', share}}, share);
  vq::DosRoutines routines{*dos};
  vq::DiskCensus census = vq::TakeCensus(routines);
  EXPECT_EQ(census.root_entry_count, 8);
  EXPECT_EQ(census.hidden_file_count, 2);  // GHOST.TXT, IO.SYS
  EXPECT_EQ(census.system_file_count, 1);  // IO.SYS
  EXPECT_EQ(census.read_only_file_count, 1);
  EXPECT_EQ(census.subdirectory_count, 3);
  EXPECT_EQ(census.hidden_subdirectory_count, 1);
}

}  // namespace
}  // namespace host
