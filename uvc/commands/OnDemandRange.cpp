#include "uvc/commands/OnDemandRange.h"

#include "uvc/commands/CommandSender.h"

#include <QDebug>
#include <QMessageLogger>

namespace vexa::pc {

OnDemandRange::OnDemandRange(UvcCtrlSelectorType control, const char* label, const char* failure)
    : m_control(control)
    , m_label(label)
    , m_failure(failure)
{
}

bool OnDemandRange::read(CommandSender& sender)
{
    CameraParamRange range;
    if (!sender.unsigned16MinMax(m_control, range))
        return false;
    m_cache.set(range);
    qDebug() << m_label << range.min << range.max;
    return true;
}

bool OnDemandRange::get(CommandSender& sender, CameraParamRange& range, const char* function)
{
    if (!m_cache.known() && !read(sender)) {
        QMessageLogger(nullptr, 0, function).critical() << m_failure;
        return false;
    }
    range = m_cache.get();
    return true;
}

}  // namespace vexa::pc
