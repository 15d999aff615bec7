#pragma once

#include "platform/Platform.h"

#include <QByteArray>

#include <memory>

namespace vexa::pc::fuzz {

// A platform with one camera whose video-control interface answers every GET with the bytes
// the target set last (cut or zero-padded to the length asked) and takes every SET, keeping
// the last SET's bytes; its class-specific descriptors are the ones the target set last (none
// at first). No capture, no HID devices, no hot-plug.
class FuzzBackend : public platform::Backend
{
public:
    // Installs one as the current backend (once per process) and returns it.
    static FuzzBackend& install();

    void setAnswer(const QByteArray& bytes);
    void setDescriptors(const QByteArray& bytes);
    QByteArray lastSet() const;

    QString name() const override { return QStringLiteral("fuzz"); }
    platform::UsbBus& usbBus() override;
    platform::Capture& capture() override;
    platform::HidDevices& hidDevices() override;

private:
    class Control;
    class Bus;
    class NoCapture;
    class NoHid;

    FuzzBackend();

    std::shared_ptr<Control> m_control;
    std::unique_ptr<Bus> m_bus;
    std::unique_ptr<NoCapture> m_capture;
    std::unique_ptr<NoHid> m_hid;
};

}  // namespace vexa::pc::fuzz
