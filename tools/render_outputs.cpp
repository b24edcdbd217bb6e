/*
 * Compares planned outputs pairwise for a shared target, and adds up their forecast bytes per file
 * system to hold against the free space there.
 */
#include "tools/render_outputs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/file_replace.h"
#include "platform/staged_outputs.h"

const char* PathGivenTwice(const std::vector<PlannedOutput>& outputs) {
  for (size_t i = 1; i < outputs.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (SameTarget(outputs[i].path, outputs[j].path)) return outputs[i].path;
    }
  }
  return nullptr;
}

bool OutputsFit(const std::vector<PlannedOutput>& outputs, std::string* message,
                std::string* folder) {
  struct Disk {
    uint64_t device;
    uint64_t freeBytes;
    double needed;
    std::string folder;
  };
  std::vector<Disk> disks;
  for (const PlannedOutput& output : outputs) {
    uint64_t freeBytes = 0, device = 0;
    // A folder that cannot be examined is reported when its file is made.
    if (!FreeSpaceFor(output.path, &freeBytes, &device)) continue;
    Disk* disk = nullptr;
    for (Disk& known : disks) {
      if (known.device == device) disk = &known;
    }
    // The first output on a device fixes the free space and the folder named in the message; later
    // ones only add bytes.
    if (disk == nullptr) {
      std::string target;
      if (!LinkTarget(output.path, &target)) target = output.path;
      disks.push_back(Disk{device, freeBytes, 0.0, FolderOfPath(target)});
      // Good only until the next push_back, which may move the elements, so each output looks its
      // disk up afresh.
      disk = &disks.back();
    }
    disk->needed += output.bytes;
  }
  for (const Disk& disk : disks) {
    if (disk.needed <= static_cast<double>(disk.freeBytes)) continue;
    char text[96];
    // Need rounds up and free space down, so a narrow miss still reads as one: 2.5e6 bytes against
    // 2.4e6 gives 3 MB and 2 MB. The 1e18 cap keeps a huge forecast within text.
    std::snprintf(text, sizeof text, "needs about %.0f MB, %.0f MB free",
                  std::min(std::ceil(disk.needed / 1e6), 1e18),
                  std::floor(static_cast<double>(disk.freeBytes) / 1e6));
    *message = text;
    *folder = disk.folder;
    return false;
  }
  return true;
}
