#pragma once
// Whole-file reads and writes that never block on a strange file and never
// destroy the file that was there; Qt Core only, for the window and the
// command line.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tirm {

// Writes `bytes` to `path` through a temporary file in the same folder,
// creating missing folders first. False leaves any old file as it was.
// The new file takes the place of whatever stood at `path`: a symlink there
// is replaced, never written through. With `ownerOnly` the file ends
// readable by its owner only (0600) whatever its mode was; otherwise it
// keeps the mode of the regular file it replaces.
bool writeFileSafely(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// Makes `path` (and missing parents) when absent and closes it to everyone
// but its owner (0700). False, with nothing changed, for a symlink, a folder
// of another user, or one others may write into: what is already inside it
// may have been planted there.
bool usePrivateFolder(const QString& path);

// A new folder at `path`, its owner's only (0700); false when anything
// stands there already (`exists` set) or it cannot be made.
bool makeNewPrivateFolder(const QString& path, bool& exists);

// Opens `path` for reading only when it is a regular file (a FIFO or a
// device would block or never end) whose size `sizeAccepted` takes, and
// reads it whole. nullopt with `wrongSize` set when the size was refused.
std::optional<QByteArray> readRegularFile(const QString& path, const std::function<bool(qint64)>& sizeAccepted,
                                          bool& wrongSize);

}  // namespace tirm
