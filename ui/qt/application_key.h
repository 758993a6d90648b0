#pragma once

// ApplicationKey in Qt: QSettings under the user's configuration directory,
// organisation = the company name of the version information, application
// = the executable's name; sections are groups. The value names, defaults
// and rules are those of ui/common/application_key.h; Store() is the port
// through which the window rules read and write it.

#include <QString>
#include <initializer_list>

#include "ui/common/application_key.h"

namespace talvik::ui::qt {

class ApplicationKey {
 public:
  // Value names of the key itself.
  static constexpr const char* kDrive = common::kDriveValue;
  static constexpr const char* kDirectory = common::kDirectoryValue;

  // The stored value, or `fallback` when there is none.
  static QString Read(const QString& section, const QString& name, const QString& fallback = {});
  static bool Contains(const QString& section, const QString& name);

  // Writes one string value. Throws talvik::Error "Failed to set data for
  // 'NAME'" when it cannot be stored.
  static void Write(const QString& section, const QString& name, const QString& value);

  // Writes several values of one section at once (fewer disk writes).
  struct Value {
    QString name;
    QString value;
  };
  static void WriteAll(const QString& section, const std::initializer_list<Value>& values);

  // The key as the port of the window rules.
  static common::SettingsStore& Store();
};

// The drive and directory a first start opens on (common::DefaultDrive,
// common::DefaultDirectory): the file-system root and the user's home
// directory ("/" when there is none).
QString DefaultDrive();
QString DefaultDirectory();

}  // namespace talvik::ui::qt
