#pragma once

#include <QByteArray>

namespace vexa::pc::test {

// Cloud waits of the tests: short, so that time-outs end quickly, yet far above what an
// exchange with a loopback peer takes on a loaded machine.
constexpr int kTestConnectingMs = 1000;
constexpr int kTestJobGuardMs = 2000;
constexpr int kTestDownloadSilenceMs = 1500;

// Prepares the process for tests of the cloud jobs and the downloader, once, before the first
// use of GlobalParams: a private data folder (with the default settings file) that lives until
// the process ends, and the short cloud waits above.
void setUpCloudTestEnvironment();

// The machine's unique id as the reports carry it: its text up to a first zero byte.
QByteArray machineIdText();

}  // namespace vexa::pc::test
