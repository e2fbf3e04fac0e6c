#pragma once
// One panel, one user: the command line works with the panel only while
// neither the Configurator window (its single-instance socket answers) nor
// another tirm-cli (its lock file is held) does.
#include <QLockFile>
#include <memory>
#include <string>

namespace tirm {

class InstanceGuard {
 public:
  // Empty when this program may go on; otherwise why not.
  std::string claim();

  // The lock file beside the window's socket.
  static QString lockPath();

  // True while a running tirm-cli holds the panel (the lock at `lockPath`
  // is held by a live process): the window then leaves the panel alone.
  // Asked at every poll, so without a lock file it only looks for one.
  static bool heldByCommandLine(const QString& lockPath);

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace tirm
