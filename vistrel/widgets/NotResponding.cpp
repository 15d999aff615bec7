#include "vistrel/widgets/NotResponding.h"

#include "uicomm/MsgInfoUi.h"

QString NotResponding::mark()
{
    return tr("Device not responding");
}

QString NotResponding::message()
{
    return tr("The device did not answer. Please check its connection and try again.");
}

void NotResponding::tell(QWidget* parent)
{
    MsgInfoUi box(mark(), message(), parent);
    box.exec();
}
