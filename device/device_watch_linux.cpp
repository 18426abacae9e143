// Noticing a port appear on Linux: inotify on the folders where its node or
// its link would appear. The kernel makes a terminal's node in /dev as the
// adapter is plugged in; udev then gives it its group and permissions (an
// attribute change of the node) and makes links such as /dev/kt470 or those
// in /dev/serial/by-id. Each of these wakes the wait; nothing else does.

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "device/device_watch.h"

namespace q470 {

namespace fs = std::filesystem;

namespace {

// A node or link made, moved in, or given other permissions; a watched
// folder that goes away (its parent is watched then, see Follow).
constexpr std::uint32_t kAppearing =
    IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Links followed from a given path to the node it names: more than any
// udev rule makes, and a loop ends.
constexpr int kMostLinks = 8;

bool IsFolder(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// `path` when it is a folder, else the nearest folder above it that exists.
fs::path NearestFolder(fs::path path) {
  while (!path.empty() && !IsFolder(path)) {
    const fs::path parent = path.parent_path();
    if (parent == path) break;
    path = parent;
  }
  return path.empty() ? fs::path(".") : path;
}

}  // namespace

const char kDeviceFolder[] = "/dev";

PortPresence PresenceOf(const std::string& device) {
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0) {
    // A folder on the way that may not be searched is no port to wait for:
    // the open tells why.
    return errno == ENOENT || errno == ENOTDIR ? PortPresence::Missing : PortPresence::There;
  }
  if (::access(device.c_str(), R_OK | W_OK) != 0 && errno == EACCES) return PortPresence::NoAccess;
  return PortPresence::There;
}

struct DeviceWatch::State {
  int fd = -1;
};

DeviceWatch::DeviceWatch() : state_(std::make_unique<State>()) {
  state_->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

DeviceWatch::~DeviceWatch() {
  if (state_->fd >= 0) ::close(state_->fd);
}

void DeviceWatch::Follow(const std::string& path) {
  if (state_->fd < 0) return;
  fs::path next = path;
  for (int links = 0; links < kMostLinks; ++links) {
    // Watching a folder again changes nothing: no list of what is watched.
    const fs::path folder = NearestFolder(next);
    (void)::inotify_add_watch(state_->fd, folder.c_str(), kAppearing);
    // A link that names nothing yet (a link of the user's own to the node
    // udev makes): where its target appears counts as well.
    std::error_code ec;
    if (!fs::is_symlink(next, ec) || fs::exists(next, ec)) break;
    const fs::path target = fs::read_symlink(next, ec);
    if (ec) break;
    next = target.is_absolute() ? target : next.parent_path() / target;
  }
}

int DeviceWatch::WaitHandle() const { return state_->fd; }

bool DeviceWatch::Changed() {
  // Without inotify (the user's limit reached) every look is a look again.
  if (state_->fd < 0) return true;
  bool any = false;
  alignas(inotify_event) char events[4096];
  for (;;) {
    const ssize_t n = ::read(state_->fd, events, sizeof events);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return any;
  }
}

std::chrono::milliseconds DeviceWatch::RecheckEvery() const {
  // inotify misses nothing that makes a port appear; without it, four looks
  // a second.
  return state_->fd >= 0 ? std::chrono::hours(24) : std::chrono::milliseconds(250);
}

void NoteDeviceChange() {}

}  // namespace q470
