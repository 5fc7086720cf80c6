// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The survey in-process, as the tale makes it between its title pause and
// page one: a fresh kernel, the drive and directory set-up, the capacity
// figures and both censuses, no pause and no screen. Or the free-cluster
// count of a FAT image alone. Prints one line per run: wall and CPU
// (user + system, all threads) in nanoseconds, then what was found and
// the process's peak resident memory so far.
//
//   survey_bench survey DIR RUNS
//   survey_bench free IMAGE RUNS
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "dos/dos_services.h"
#include "host/kernel/dos_kernel.h"
#include "host/kernel/drive_table.h"
#include "host/folders/folder_volume.h"
#include "host/volumes/fat_volume.h"
#include "screen/console.h"
#include "support/fake_pc.h"
#include "survey/capacity_figures.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"
#include "survey/root_file_census.h"
#include "survey/root_subdirectory_census.h"

namespace {

struct Cost {
  int64_t wall_ns = 0;
  int64_t cpu_ns = 0;
};

// VmHWM of this process image: ru_maxrss would still hold the peak of
// the process that forked it before the exec.
long PeakKilobytes() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long peak = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::atol(line + 6);
  }
  std::fclose(status);
  return peak;
}

int64_t CpuNanoseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ns = [](const timeval& t) { return int64_t{t.tv_sec} * 1'000'000'000 + int64_t{t.tv_usec} * 1000; };
  return ns(usage.ru_utime) + ns(usage.ru_stime);
}

template <typename Body>
Cost Measure(Body body) {
  int64_t cpu = CpuNanoseconds();
  auto start = std::chrono::steady_clock::now();
  body();
  auto end = std::chrono::steady_clock::now();
  return Cost{std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count(),
              CpuNanoseconds() - cpu};
}

// The threads the folder's survey may use: survey_bench_one_thread is
// built with VOLQUILL_BENCH_THREADS=1, to weigh what the threads buy.
#ifdef VOLQUILL_BENCH_THREADS
constexpr unsigned kSurveyThreads = VOLQUILL_BENCH_THREADS;
#else
constexpr unsigned kSurveyThreads = host::FolderVolume::kMostThreads;
#endif

// Drive D: is the folder; the tale is asked about D:.
vq::DiskCensus Survey(const std::string& folder) {
  host::DriveVolumes volumes;
  volumes[3] = std::make_unique<host::FolderVolume>(std::filesystem::absolute(folder).lexically_normal().string(),
                                                    kSurveyThreads);
  host::DosKernel kernel(std::move(volumes), "/");
  fake::FakePlatform platform(kernel);
  platform.process.set_tail(" D:");
  vq::Console console(platform.pc());
  vq::DosRoutines routines{kernel};
  vq::DriveContext drive;
  vq::CapacityFigures capacity;
  vq::DiskCensus census;
  console.StartUp();
  vq::SetUpDriveContext(console, routines, drive);
  capacity = vq::MeasureCapacity(routines, drive);
  census = vq::TakeCensus(routines);
  vq::RestoreDriveContext(console, routines, drive);
  return census;
}

uint64_t FreeClusters(const std::string& image) {
  host::FatVolume volume(image);
  pc::DiskFree free;
  if (!volume.DiskFree(free).ok()) {
    std::fprintf(stderr, "survey_bench: %s: no FAT volume\n", image.c_str());
    std::exit(1);
  }
  return free.free_clusters;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: survey_bench survey DIR RUNS | free IMAGE RUNS\n");
    return 2;
  }
  std::string mode = argv[1], path = argv[2];
  int runs = std::atoi(argv[3]);
  for (int run = 0; run < runs; ++run) {
    if (mode == "survey") {
      vq::DiskCensus census;
      Cost cost = Measure([&] { census = Survey(path); });
      std::printf("%lld %lld entries=%d hidden=%d system=%d read_only=%d dirs=%d hidden_dirs=%d peak_kb=%ld\n",
                  static_cast<long long>(cost.wall_ns), static_cast<long long>(cost.cpu_ns),
                  census.root_entry_count, census.hidden_file_count, census.system_file_count,
                  census.read_only_file_count, census.subdirectory_count,
                  census.hidden_subdirectory_count, PeakKilobytes());
    } else if (mode == "free") {
      uint64_t free = 0;
      Cost cost = Measure([&] { free = FreeClusters(path); });
      std::printf("%lld %lld free=%llu\n", static_cast<long long>(cost.wall_ns),
                  static_cast<long long>(cost.cpu_ns), static_cast<unsigned long long>(free));
    } else {
      std::fprintf(stderr, "survey_bench: no mode %s\n", mode.c_str());
      return 2;
    }
    std::fflush(stdout);
  }
  return 0;
}
