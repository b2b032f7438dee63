#pragma once
// Wave input: capture into caller-owned blocks that are queued, filled in queue order
// and handed back one by one, each through a buffer-done event on the GUI thread.
//
// Use: Open with the format, a data handler and a failure handler; PrepareHeader and
// AddBuffer each block; Start. The handler receives every returned block on the GUI
// thread, from the event loop (never nested inside one of these calls); it copies the
// samples out and hands the block back with AddBuffer at once. Stop pauses and returns
// the block in progress; Reset returns every queued block; UnprepareHeader and Close
// end the run. A block belongs to the device from AddBuffer until its handler call:
// the caller neither reads nor frees it in between.
//
// A device that fails while open (unplugged, driver reset) records nothing more; the
// failure handler runs once on the GUI thread, and the owner ends the run as usual
// (Reset, UnprepareHeader, Close) and may Open again later. ErrorText says why, in the
// system's words, after a refused Open and when the failure handler runs.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace wave {

// Capture format record. Only PCM (format tag 1) with 8-bit unsigned or 16-bit signed
// little-endian samples is known; blockAlign and avgBytesPerSec must agree with it.
struct Format {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};
constexpr uint16_t kFormatPcm = 1;

// 8-bit unsigned mono PCM at `samplesPerSec`.
inline Format MonoPcm8(uint32_t samplesPerSec)
{
    Format f;
    f.formatTag = kFormatPcm;
    f.channels = 1;
    f.samplesPerSec = samplesPerSec;
    f.avgBytesPerSec = samplesPerSec;
    f.blockAlign = 1;
    f.bitsPerSample = 8;
    return f;
}

// One capture block. data and bufferLength (bytes) are the caller's; bytesRecorded and
// the Done and InQueue flags are the device's.
struct Header {
    uint8_t* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t bytesRecorded = 0;
    uint32_t flags = 0;
};
enum HeaderFlag : uint32_t {
    kDone = 0x01,     // returned by the device
    kPrepared = 0x02, // PrepareHeader done, UnprepareHeader not yet
    kInQueue = 0x10,  // between AddBuffer and its return
};

enum class Result {
    Ok,
    NoDevice,     // the device cannot be opened
    BadFormat,    // the format is unknown or refused by the device
    NotOpen,      // no device open
    AlreadyOpen,  // Open on an open device
    Unprepared,   // AddBuffer of a header that was not prepared
    StillQueued,  // UnprepareHeader of a queued header, Close with blocks queued
    InvalidParam, // no header, no data, zero length, or AddBuffer of a queued header
};

// The header rules every device keeps, the capture device and the tests' stand-in alike.
// Usable: a header with data and at least `minLength` bytes. CheckAdd: what AddBuffer
// answers before queueing (InvalidParam, Unprepared or Ok). MarkQueued: bytesRecorded
// set to 0, Done cleared, InQueue set. MarkReturned: InQueue cleared, Done set.
// Unprepare: UnprepareHeader's checks, then Prepared cleared.
bool Usable(const Header* h, unsigned minLength);
Result CheckAdd(const Header* h, unsigned minLength);
void MarkQueued(Header* h);
void MarkReturned(Header* h);
Result Unprepare(Header* h);

// Called on the GUI thread with each returned block, in the order the blocks were queued.
using DataHandler = std::function<void(Header*)>;
// Called on the GUI thread, once, when the open device fails.
using FailureHandler = std::function<void()>;

class WaveInput {
public:
    virtual ~WaveInput() = default;
    virtual Result Open(const Format& format, DataHandler onData, FailureHandler onFailure) = 0;
    virtual Result PrepareHeader(Header* header) = 0;
    virtual Result UnprepareHeader(Header* header) = 0;
    // Queues the block: bytesRecorded set to 0, Done cleared.
    virtual Result AddBuffer(Header* header) = 0;
    virtual Result Start() = 0;
    // Pauses capture. The block being filled comes back at once (Done, bytesRecorded =
    // bytes recorded so far); a block that has received nothing yet stays queued with
    // the others, so a later Start goes on in the same block order.
    virtual Result Stop() = 0;
    // Stops capture and returns every queued block, in queue order.
    virtual Result Reset() = 0;
    // Refused while blocks are queued. Returned blocks whose handler call has not run
    // yet are not handed over any more.
    virtual Result Close() = 0;
    // The device's name, as the user's set-up knows it.
    virtual std::string Name() const = 0;
    // The system's text for the last refused Open or the last failure.
    virtual std::string ErrorText() const = 0;
};

// Capture from an ALSA PCM. Create and use it on the GUI thread (the one running the Qt
// event loop). The device is read by a capture thread of its own, which writes only into
// the queued blocks. Past Open no call waits for the device, except Close, which waits
// for the capture thread's current read to end; samples still being read when Stop or
// Reset comes (at most 256 frames) are dropped.
class AlsaWaveInput : public WaveInput {
public:
    // device: PCM name ("default": the system's default capture device).
    // alsaConfig: when not empty, ALSA configuration text in which the name is looked up
    // instead of the system configuration (tests define a PCM of their own there).
    explicit AlsaWaveInput(std::string device = "default", std::string alsaConfig = {});
    ~AlsaWaveInput() override;
    AlsaWaveInput(const AlsaWaveInput&) = delete;
    AlsaWaveInput& operator=(const AlsaWaveInput&) = delete;

    Result Open(const Format& format, DataHandler onData, FailureHandler onFailure) override;
    Result PrepareHeader(Header* header) override;
    Result UnprepareHeader(Header* header) override;
    Result AddBuffer(Header* header) override;
    Result Start() override;
    Result Stop() override;
    Result Reset() override;
    Result Close() override;
    std::string Name() const override { return deviceName_; }
    std::string ErrorText() const override;

private:
    struct Device;
    void CaptureLoop();
    void Wake();
    void ReturnBlock(Header* header); // under mutex_: out of the queue, Done, posted
    void Deliver(Header* header, uint64_t session);
    void Fail(int err); // capture thread, under mutex_: records why and tells the GUI thread
    void Shutdown();

    std::string deviceName_;
    std::string alsaConfig_;
    std::unique_ptr<QObject> receiver_; // lives in the GUI thread; events go through it
    std::unique_ptr<Device> device_;
    DataHandler onData_;
    FailureHandler onFailure_;
    uint64_t session_ = 0; // changes at Close, so that late events are dropped
    unsigned frameBytes_ = 1;
    std::thread thread_;

    mutable std::mutex mutex_; // guards everything below and the queued headers
    std::condition_variable changed_;
    std::deque<Header*> queue_;
    bool running_ = false;
    uint64_t runId_ = 0; // counts Starts; a read begun in an earlier run is dropped
    bool quit_ = false;
    std::string errorText_;
};

} // namespace wave
