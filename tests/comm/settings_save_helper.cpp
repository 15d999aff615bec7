// Takes the process-wide settings, changes the language and saves, then exits normally (which
// saves once more): what the application and every tool linking the camera code do.
#include "comm/GlobalParams.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KALVEN_Vistrel"));
    vexa::pc::GlobalParams& params = vexa::pc::GlobalParams::get();
    params.language_type = 5;
    params.saveParams();
    return 0;
}
