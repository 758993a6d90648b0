#pragma once

// ApplicationKey: what the program remembers between runs, the last drive
// and directory and the placement of its windows. Kept by QSettings under
// the user's configuration directory, organisation = the company name of
// the version information, application = the executable's name. Sections
// are groups; every value is a string, numbers as decimal text.

#include <QString>

namespace talvik::ui {

class ApplicationKey {
 public:
  // Value names and defaults of the key itself.
  static constexpr const char* kDrive = "Drive";
  static constexpr const char* kDirectory = "Directory";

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
};

// The drive and directory a first start opens on: the file-system root and
// the user's home directory ("/" when there is none).
QString DefaultDrive();
QString DefaultDirectory();

}  // namespace talvik::ui
