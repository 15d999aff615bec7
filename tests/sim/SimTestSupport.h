#pragma once

#include "platform/VideoControl.h"
#include "sim/bus/SimBackend.h"
#include "sim/camera/SimCamera.h"
#include "sim/responder/SimFrameCodec.h"

#include <QByteArray>

#include <memory>

namespace vexa::pc::sim::test {

// A backend with one camera attached and its video-control interface opened.
struct SimFixture
{
    explicit SimFixture(const SimCameraConfig& config = SimCameraConfig())
        : backend(std::make_shared<SimBackend>())
        , camera(backend->bus().attach(config))
    {
        if (camera)
            control = backend->bus().openVideoControl(SimBus::refOf(*camera));
    }

    // One request with a buffer of `length` bytes (SET: `data`, zero-padded); the buffer is
    // returned through `data`.
    int request(platform::UvcRequest req, uint8_t unit, uint8_t selector, QByteArray& data,
                int length)
    {
        data = data.leftJustified(length, '\0', true);
        return control->request(req, unit, selector, reinterpret_cast<uint8_t*>(data.data()),
                                length);
    }

    int set(uint8_t unit, uint8_t selector, QByteArray data, int length)
    {
        return request(platform::UvcRequest::SetCur, unit, selector, data, length);
    }

    QByteArray get(platform::UvcRequest req, uint8_t unit, uint8_t selector, int length,
                   int* result = nullptr)
    {
        QByteArray data;
        const int moved = request(req, unit, selector, data, length);
        if (result != nullptr)
            *result = moved;
        return moved < 0 ? QByteArray() : data.left(moved);
    }

    uint8_t xu() const { return camera->unitIds().extensionUnit; }

    // Writes one frame on selector 2 and reads selector 2 once.
    QByteArray exchange(const QByteArray& request)
    {
        set(xu(), 2, request, 60);
        return get(platform::UvcRequest::GetCur, xu(), 2, 60);
    }

    // Sends one request (encoded by the camera's codec, which its own test checks against
    // independently computed bytes) and returns the reply's result byte and data; empty when
    // no reply came.
    QByteArray command(uint8_t receiver, uint16_t word, const QByteArray& payload, uint16_t seq = 7)
    {
        SimFrame frame;
        frame.flags = 0x12;
        frame.seq = seq;
        frame.sender = 0xE;
        frame.receiver = receiver;
        frame.command = word;
        frame.payload = payload;
        const QByteArray reply = exchange(SimFrameCodec::encode(frame));
        const int length = ((uint8_t(reply.at(1)) & 0x0F) << 8) | uint8_t(reply.at(2));
        return reply.mid(12, length - 12);
    }

    std::shared_ptr<SimBackend> backend;
    std::shared_ptr<SimCamera> camera;
    std::shared_ptr<platform::VideoControl> control;
};

}  // namespace vexa::pc::sim::test
