#include "ui/qt/application_key.h"

#include <QDir>
#include <QSettings>

#include "engine/error.h"
#include "ui/qt/app_info.h"

namespace talvik::ui {
namespace {

// "" is the key itself; anything else a section below it.
QString KeyOf(const QString& section, const QString& name) {
  return section.isEmpty() ? name : section + u'/' + name;
}

QSettings Open() { return QSettings(CompanyName(), ExecutableName()); }

}  // namespace

QString ApplicationKey::Read(const QString& section, const QString& name, const QString& fallback) {
  const QVariant value = Open().value(KeyOf(section, name));
  return value.isValid() ? value.toString() : fallback;
}

bool ApplicationKey::Contains(const QString& section, const QString& name) {
  return Open().contains(KeyOf(section, name));
}

void ApplicationKey::Write(const QString& section, const QString& name, const QString& value) {
  WriteAll(section, {{name, value}});
}

void ApplicationKey::WriteAll(const QString& section, const std::initializer_list<Value>& values) {
  QSettings settings = Open();
  for (const Value& v : values) settings.setValue(KeyOf(section, v.name), v.value);
  settings.sync();
  if (settings.status() != QSettings::NoError && values.size() > 0) {
    throw Error("Failed to set data for '" + values.begin()->name.toStdString() + "'");
  }
}

QString DefaultDrive() { return QDir::rootPath().left(1); }

QString DefaultDirectory() {
  const QString home = QDir::homePath();
  return QDir(home).exists() ? QDir::cleanPath(home) : QDir::rootPath();
}

}  // namespace talvik::ui
