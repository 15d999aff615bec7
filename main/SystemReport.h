#pragma once

class QString;

namespace vexa::pc {

// Logs, one value a line, what the system is: architectures, kernel, product, host and ids.
void logSystemInfo();

// Logs where the application looks for its files.
void logApplicationPaths(const QString& installDir);

}  // namespace vexa::pc
