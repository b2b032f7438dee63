#pragma once
// Wave input for tests: records the calls, keeps the queue as the device does, and lets
// the test play the device.
#include "platform/wave_in.h"

#include <deque>
#include <string>
#include <vector>

namespace wave {

// Returned blocks wait in `returned` until Deliver hands them to the data handler, as
// the event loop would.
class ScriptedWaveInput : public WaveInput {
public:
    Result Open(const Format& format, DataHandler onData) override;
    Result PrepareHeader(Header* header) override;
    Result UnprepareHeader(Header* header) override;
    Result AddBuffer(Header* header) override;
    Result Start() override;
    Result Stop() override;
    Result Reset() override;
    Result Close() override;

    // The device fills the first queued block with `samples` (at most its length) and
    // returns it; false when nothing is queued.
    bool Complete(const std::string& samples);
    // Hands every returned block to the data handler, in order.
    void Deliver();

    Result openResult = Result::Ok; // what Open answers; anything else leaves it closed
    struct Call {
        std::string op; // "Open", "Prepare", "Unprepare", "Add", "Start", "Stop", "Reset", "Close"
        Header* header = nullptr;
    };
    std::vector<Call> calls;
    bool open = false;
    bool running = false;
    Format format;
    std::deque<Header*> queue;
    std::deque<Header*> returned;

private:
    bool Record(const char* op, Header* header = nullptr); // false when not open
    void Return(Header* header);
    DataHandler onData_;
};

} // namespace wave
