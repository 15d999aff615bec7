#pragma once

#include <QByteArray>
#include <QString>

namespace vexa::pc::test {

// Source tree root (fixtures, helper scripts), from the environment ctest sets.
QString sourceDir();

// Build tree root (the application under bin/, config/ beside it).
QString binaryDir();

// Whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// Replaces the content of a file; false when it cannot be written.
bool writeFile(const QString& path, const QByteArray& content);

// Points the application-data location of this process (XDG_DATA_HOME) at a private temporary
// folder that lives until the process ends; returns the folder the application keeps its data
// in. Call before the first use of that location. Unlike the shared folder of QtTest's test
// mode, nothing in it is seen by another run of the same test, from this build tree or another.
QString useTemporaryDataFolder();

// The same, with the subfolders "config" (holding `settingsIni` as the
// settings file) and "firmware"; returns the data folder. Call once, before the first use of
// GlobalParams. Empty when the settings file cannot be written.
QString usePrivateDataFolder(const QByteArray& settingsIni);

}  // namespace vexa::pc::test
