#pragma once
// Before a panel in application mode is sent into its loader, its
// configuration and keys are kept in a folder of their own under the user's
// data directory, named by the date and time of the update, in the byte
// formats of configuration files (256 bytes) and key files (1024 bytes).
#include <QDateTime>
#include <QString>
#include <optional>

#include "ConfigImage.h"
#include "KeyRecord.h"

namespace tirm {

inline constexpr const char* kBackupConfigName = "CFG.bin";
inline constexpr const char* kBackupKeysName = "TMB.bin";

// What the backup reads brought; a part whose read failed is absent.
struct UpdateBackupData {
  std::optional<ConfigImage> config;
  std::optional<KeyList> keys;
};

struct UpdateBackupResult {
  QString folder;  // empty when nothing was written
  bool configSaved = false;
  bool keysSaved = false;
  bool complete() const { return configSaved && keysSaved; }
};

// <user data directory>/backups
QString defaultBackupRoot();

// Writes the parts that were read into a new folder under `root` named
// yyyy-MM-dd_HH-mm-ss (with a suffix when two updates share a second). The
// root and the folder are their owner's only (0700), the files 0600: they
// hold the control password, phone numbers and key codes. Nothing is written
// when the root is a symlink, another user's or writable by others.
UpdateBackupResult saveUpdateBackup(const QString& root, const QDateTime& when, const UpdateBackupData& data);

// The strip's text about a backup, and whether it reports a failure.
QString backupReport(const UpdateBackupResult& result, bool& failed);

}  // namespace tirm
