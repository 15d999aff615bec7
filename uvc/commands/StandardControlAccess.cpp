#include "uvc/commands/StandardControlAccess.h"

#include "platform/VideoControl.h"
#include "uvc/transport/DeviceChannel.h"

namespace vexa::pc {

namespace {

int code(platform::UvcRequest request)
{
    return static_cast<int>(request);
}

const StandardControlRow* row(int index)
{
    if (index < 0 || index >= kStandardControlCount)
        return nullptr;
    return &kStandardControls[index];
}

}  // namespace

StandardControlAccess::StandardControlAccess(DeviceChannel& channel)
    : m_channel(channel)
{
}

bool StandardControlAccess::controlIsAvailable(int index) const
{
    const StandardControlRow* r = row(index);
    if (!r)
        return false;
    const VideoControlLayout layout = m_channel.videoControlLayout();
    const QByteArray* bitmap = nullptr;
    if (r->unit == UvcUnitKind::CameraTerminal && index < kFirstProcessingUnitControl)
        bitmap = &layout.ctControls;
    else if (r->unit == UvcUnitKind::ProcessingUnit && index >= kFirstProcessingUnitControl)
        bitmap = &layout.puControls;
    if (!bitmap || bitmap->isEmpty())
        return true;
    const int byte = r->bmControlsBit / 8;
    if (byte >= bitmap->size())
        return false;
    return (static_cast<uint8_t>(bitmap->at(byte)) >> (r->bmControlsBit % 8)) & 1;
}

bool StandardControlAccess::capabilitiesForControl(uint8_t* out, int index)
{
    const StandardControlRow* r = row(index);
    if (!r || !out)
        return false;
    uint8_t info = 0;
    const int got = m_channel.getDataByTypeLengthSelectorUnitId(
        &info, code(platform::UvcRequest::GetInfo), 1, r->selector, unitIdFor(index));
    if (got != 1)
        return false;
    *out = info;
    return true;
}

bool StandardControlAccess::getLowHighValueStepSizeDefaultValueForControl(UvcUTCtrlRequest* min,
                                                                          UvcUTCtrlRequest* max,
                                                                          UvcUTCtrlRequest* res,
                                                                          UvcUTCtrlRequest* def,
                                                                          int index)
{
    if (!row(index))
        return false;
    // Every request asked for is issued even after an earlier one failed (GET_MAX only after
    // a complete GET_MIN); the result is true when all that were issued moved the full value.
    bool ok = true;
    if (min && max) {
        ok = getExact(min, code(platform::UvcRequest::GetMin), index)
             && getExact(max, code(platform::UvcRequest::GetMax), index);
    }
    if (res)
        ok = getExact(res, code(platform::UvcRequest::GetRes), index) && ok;
    if (def)
        ok = getExact(def, code(platform::UvcRequest::GetDef), index) && ok;
    return ok;
}

bool StandardControlAccess::getValueForControl(UvcUTCtrlRequest* value, int index)
{
    return row(index) && value && getExact(value, code(platform::UvcRequest::GetCur), index);
}

bool StandardControlAccess::setValueForControl(const UvcUTCtrlRequest* value, int index)
{
    const StandardControlRow* r = row(index);
    if (!r || !value)
        return false;
    return m_channel.setDataWithLengthSelectorUnitId(value->data, r->length, r->selector,
                                                     unitIdFor(index))
           == r->length;
}

int StandardControlAccess::unitIdFor(int index) const
{
    const VideoControlLayout layout = m_channel.videoControlLayout();
    return index < kFirstProcessingUnitControl ? layout.ctUnitId : layout.puUnitId;
}

bool StandardControlAccess::getExact(UvcUTCtrlRequest* value, int request, int index)
{
    const StandardControlRow& r = kStandardControls[index];
    return m_channel.getDataByTypeLengthSelectorUnitId(value->data, request, r.length, r.selector,
                                                       unitIdFor(index))
           == r.length;
}

}  // namespace vexa::pc
