/*
 * Keeps the program's settings in QSettings behind the string-based SettingsStore interface. The
 * static QString functions convert their arguments and go through the one SettingsKey object,
 * except Contains, which asks QSettings directly. Each access opens its own QSettings, so
 * SettingsKey holds no state between calls.
 */
#include "ui/qt/application_key.h"

#include <QSettings>
#include <vector>

#include "engine/error.h"
#include "ui/qt/app_info.h"

namespace talvik::ui::qt {
namespace {

// "" is the key itself; anything else a section below it.
QString KeyOf(const QString& section, const QString& name) {
  // Section "Main" and name "Drive" give "Main/Drive"; QSettings reads the slash as the border
  // between group and key.
  return section.isEmpty() ? name : section + u'/' + name;
}

QSettings Open() { return QSettings(CompanyName(), ExecutableName()); }

class SettingsKey : public common::SettingsStore {
 public:
  std::optional<std::string> Read(const std::string& section,
                                  const std::string& name) const override {
    const QVariant value =
        Open().value(KeyOf(QString::fromStdString(section), QString::fromStdString(name)));
    // Invalid means that nothing is stored; a stored empty string is valid and comes back as "",
    // not as nullopt.
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
  }

  void WriteAll(const std::string& section, const std::vector<Value>& values) override {
    QSettings settings = Open();
    for (const Value& v : values) {
      settings.setValue(KeyOf(QString::fromStdString(section), QString::fromStdString(v.name)),
                        QString::fromStdString(v.value));
    }
    // Forces the write now, since status() can report a failed write only once it has been tried.
    settings.sync();
    // The status covers the whole write, so the message names the first value whichever one
    // failed; front() needs the non-empty check.
    if (settings.status() != QSettings::NoError && !values.empty()) {
      throw Error("Failed to set data for '" + values.front().name + "'");
    }
  }
};

}  // namespace

common::SettingsStore& ApplicationKey::Store() {
  static SettingsKey key;
  return key;
}

QString ApplicationKey::Read(const QString& section, const QString& name, const QString& fallback) {
  return QString::fromStdString(
      common::ReadOr(Store(), section.toStdString(), name.toStdString(), fallback.toStdString()));
}

bool ApplicationKey::Contains(const QString& section, const QString& name) {
  return Open().contains(KeyOf(section, name));
}

void ApplicationKey::Write(const QString& section, const QString& name, const QString& value) {
  WriteAll(section, {{name, value}});
}

void ApplicationKey::WriteAll(const QString& section, const std::initializer_list<Value>& values) {
  std::vector<common::SettingsStore::Value> written;
  for (const Value& v : values) written.push_back({v.name.toStdString(), v.value.toStdString()});
  Store().WriteAll(section.toStdString(), written);
}

QString DefaultDrive() { return QString::fromStdString(common::DefaultDrive()); }

QString DefaultDirectory() { return QString::fromStdString(common::DefaultDirectory()); }

}  // namespace talvik::ui::qt
