#include "platform/linux/UsbDescriptorFile.h"

namespace vexa::pc::platform {

namespace {

// Field offsets and sizes (USB 2.0, tables 9-8, 9-10 and 9-12).
constexpr int kHeaderSize = 2;
constexpr int kDeviceDescriptorSize = 18;
constexpr int kConfigurationDescriptorSize = 9;
constexpr int kInterfaceDescriptorSize = 9;
constexpr int kConfigurationValue = 5;
constexpr int kInterfaceNumber = 2;
constexpr int kAlternateSetting = 3;
constexpr int kInterfaceClass = 5;
constexpr int kInterfaceSubclass = 6;

using File = UsbDescriptorFile;

std::optional<VideoControlInterface> fail(QString* error, const QString& reason)
{
    if (error != nullptr)
        *error = reason;
    return std::nullopt;
}

// The walk over the file, one descriptor at a time.
class DescriptorWalk
{
public:
    DescriptorWalk(const QByteArray& file, uint8_t configuration,
                   std::optional<uint8_t> interfaceNumber)
        : m_bytes(reinterpret_cast<const uint8_t*>(file.constData()))
        , m_size(file.size())
        , m_configuration(configuration)
        , m_interfaceNumber(interfaceNumber)
    {
    }

    std::optional<VideoControlInterface> run(QString* error)
    {
        // The kernel writes the device descriptor as its 18 bytes whatever bLength says
        // (drivers/usb/core/sysfs.c, read_descriptors).
        if (m_size < kDeviceDescriptorSize || m_bytes[1] != File::kDeviceType)
            return fail(error, QStringLiteral("no device descriptor"));
        for (int pos = kDeviceDescriptorSize; pos < m_size;) {
            const int length = m_bytes[pos];
            if (pos + kHeaderSize > m_size || length < kHeaderSize || pos + length > m_size)
                return fail(error, QStringLiteral("descriptor at offset %1 has a bad length %2")
                                       .arg(pos)
                                       .arg(length));
            if (!take(m_bytes + pos, length))
                return fail(
                    error,
                    QStringLiteral("descriptor at offset %1 is too short for its type").arg(pos));
            // What follows the interface does not matter, damaged or not.
            if (m_state == State::Done)
                break;
            pos += length;
        }
        if (m_state == State::Searching)
            return fail(error, QStringLiteral("no video-control interface in configuration %1")
                                   .arg(m_configuration));
        return m_found;
    }

private:
    enum class State { Searching, Collecting, Done };

    // False when the descriptor is too short for the fields its type has.
    bool take(const uint8_t* d, int length)
    {
        switch (d[1]) {
        case File::kConfigurationType:
            if (length < kConfigurationDescriptorSize)
                return false;
            m_inConfiguration = d[kConfigurationValue] == m_configuration;
            if (m_state == State::Collecting)
                m_state = State::Done;
            return true;
        case File::kInterfaceType:
            if (length < kInterfaceDescriptorSize)
                return false;
            takeInterface(d);
            return true;
        case File::kCsInterfaceType:
            if (m_state == State::Collecting)
                m_found.classDescriptors.append(reinterpret_cast<const char*>(d), length);
            return true;
        default:
            return true;  // endpoints, interface associations, others: not ours
        }
    }

    void takeInterface(const uint8_t* d)
    {
        if (m_state == State::Collecting) {
            m_state = State::Done;
            return;
        }
        const bool wanted = m_inConfiguration && m_state == State::Searching
                            && d[kInterfaceClass] == File::kVideoClass
                            && d[kInterfaceSubclass] == File::kVideoControlSubclass
                            && d[kAlternateSetting] == 0
                            && (!m_interfaceNumber || *m_interfaceNumber == d[kInterfaceNumber]);
        if (wanted) {
            m_state = State::Collecting;
            m_found.interfaceNumber = d[kInterfaceNumber];
        }
    }

    const uint8_t* m_bytes;
    const int m_size;
    const uint8_t m_configuration;
    const std::optional<uint8_t> m_interfaceNumber;
    bool m_inConfiguration = false;
    State m_state = State::Searching;
    VideoControlInterface m_found;
};

}  // namespace

std::optional<VideoControlInterface> UsbDescriptorFile::videoControl(
    const QByteArray& file, uint8_t configuration, std::optional<uint8_t> interfaceNumber,
    QString* error)
{
    return DescriptorWalk(file, configuration, interfaceNumber).run(error);
}

}  // namespace vexa::pc::platform
