#include "uvc/transfer/UpgradeProgramSelectors.h"

#include "platform/VideoControl.h"
#include "uvc/transport/DeviceChannel.h"
#include "uvc/transport/XuSelectors.h"

#include <QDebug>
#include <QMessageLogger>
#include <QtEndian>

namespace vexa::pc {

namespace {

constexpr int kSize = XuSelector::kTransferSize;

}  // namespace

UpgradeProgramSelectors::UpgradeProgramSelectors(DeviceChannel& channel)
    : m_channel(channel)
{
}

bool UpgradeProgramSelectors::setRecord(int selector, const uint8_t* rec, const char* failure,
                                        const char* function)
{
    const int sent = m_channel.setDataWithLengthSelectorUnitId(rec, kSize, selector,
                                                               m_channel.xuUnitId());
    if (sent == kSize)
        return true;
    QMessageLogger(nullptr, 0, function).critical() << failure;
    return false;
}

bool UpgradeProgramSelectors::getRecord(int selector, uint8_t* rec, const char* failure,
                                        const char* function)
{
    const int got = m_channel.getDataByTypeLengthSelectorUnitId(
        rec, int(platform::UvcRequest::GetCur), kSize, selector, m_channel.xuUnitId());
    if (got == kSize)
        return true;
    QMessageLogger(nullptr, 0, function).critical() << failure;
    return false;
}

bool UpgradeProgramSelectors::transFileMagicGet(uint8_t* buf)
{
    return getRecord(XuSelector::kUgUploadData, buf, "transFileMagicGet failed", Q_FUNC_INFO);
}

bool UpgradeProgramSelectors::transFileStart(uint8_t* rec)
{
    return setRecord(XuSelector::kUgFileUpload, rec, "transFileStart failed", Q_FUNC_INFO);
}

int UpgradeProgramSelectors::transFileTransStateGet(UpgradeFileUpState* st)
{
    if (!getRecord(XuSelector::kUgFileUpload, reinterpret_cast<uint8_t*>(st),
                   "transFileTransStateGet failed", Q_FUNC_INFO)) {
        return -1;
    }
    st->done_seq = qFromLittleEndian(st->done_seq);
    st->file_len = qFromLittleEndian(st->file_len);
    return 0;
}

int UpgradeProgramSelectors::transFileTrans(uint8_t* rec)
{
    return setRecord(XuSelector::kUgUploadData, rec, "transFileTrans failed", Q_FUNC_INFO) ? 0 : -1;
}

bool UpgradeProgramSelectors::ugSyscall(uint8_t* rec)
{
    return setRecord(XuSelector::kUgSyscall, rec, "ugSyscall failed", Q_FUNC_INFO);
}

bool UpgradeProgramSelectors::ugUpCmd(uint8_t* rec)
{
    return setRecord(XuSelector::kUgUpCmd, rec, "VEXA_UPDATR_UVC_XU_CS_UP_CMD failed", Q_FUNC_INFO);
}

bool UpgradeProgramSelectors::ugUpCmdState(uint8_t* rec)
{
    return getRecord(XuSelector::kUgUpCmd, rec, "ugUpCmdState failed", Q_FUNC_INFO);
}

bool UpgradeProgramSelectors::fileDownloadReq(uint8_t* rec)
{
    return setRecord(XuSelector::kUgFileDownload, rec, "fileDownloadReq failed", Q_FUNC_INFO);
}

bool UpgradeProgramSelectors::fileDownloadStateGet(UpgradeFileDownloadState* st)
{
    if (!getRecord(XuSelector::kUgFileDownload, reinterpret_cast<uint8_t*>(st),
                   "fileDownloadStateGet failed", Q_FUNC_INFO)) {
        return false;
    }
    st->file_len = qFromLittleEndian(st->file_len);
    st->offset = qFromLittleEndian(st->offset);
    st->pack_len = qFromLittleEndian(st->pack_len);
    return true;
}

uint32_t UpgradeProgramSelectors::getUpgradeProgramVer()
{
    uint8_t buf[kSize] = {};
    if (!getRecord(XuSelector::kUgProgramVersion, buf, "getUpgradeProgramVer failed",
                   Q_FUNC_INFO)) {
        return 0;
    }
    return qFromLittleEndian<uint32_t>(buf);
}

}  // namespace vexa::pc
