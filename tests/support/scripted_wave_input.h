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
    Result Open(const Format& format, DataHandler onData, FailureHandler onFailure) override;
    Result PrepareHeader(Header* header) override;
    Result UnprepareHeader(Header* header) override;
    Result AddBuffer(Header* header) override;
    Result Start() override;
    Result Stop() override;
    Result Reset() override;
    Result Close() override;
    std::string Name() const override { return name; }
    std::string ErrorText() const override { return errorText; }

    // The device fills the first queued block with `samples` (at most its length) and
    // returns it; false when nothing is queued or the device failed.
    bool Complete(const std::string& samples);
    // Hands every returned block to the data handler, in order.
    void Deliver();
    // The open device fails with `text`: it records nothing more, and the failure
    // handler runs, as the event loop would run it.
    void Fail(const std::string& text);

    Result openResult = Result::Ok; // what Open answers; anything else leaves it closed
    std::string name = "default";
    std::string errorText = "No such file or directory"; // what ErrorText answers; Fail sets it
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
    bool failed = false; // Fail came; Complete returns nothing until the next Open

private:
    bool Record(const char* op, Header* header = nullptr); // false when not open
    void Return(Header* header);
    DataHandler onData_;
    FailureHandler onFailure_;
};

} // namespace wave
