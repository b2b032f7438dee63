/*
 * Plays a wave input device in memory: AddBuffer puts a block in `queue`, Complete or Reset moves
 * it to `returned`, and Deliver passes it to the data handler. The device calls are logged before
 * their state is checked, so refused ones appear in `calls` too. Complete and Reset run no handler
 * themselves; data waits until the test calls Deliver.
 */
#include "tests/support/scripted_wave_input.h"

#include <algorithm>
#include <cstring>

namespace wave {

bool ScriptedWaveInput::Record(const char* op, Header* header)
{
    calls.push_back({op, header});
    return open;
}

Result ScriptedWaveInput::Open(const Format& f, DataHandler onData, FailureHandler onFailure)
{
    // Record tells whether the device was already open, so true is the refusal here and false in
    // the other calls.
    if (Record("Open"))
        return Result::AlreadyOpen;
    if (openResult != Result::Ok)
        return openResult;
    open = true;
    failed = false;
    format = f;
    onData_ = std::move(onData);
    onFailure_ = std::move(onFailure);
    return Result::Ok;
}

Result ScriptedWaveInput::PrepareHeader(Header* header)
{
    if (!Record("Prepare", header))
        return Result::NotOpen;
    if (!Usable(header, 1))
        return Result::InvalidParam;
    header->flags |= kPrepared;
    return Result::Ok;
}

Result ScriptedWaveInput::UnprepareHeader(Header* header)
{
    return Record("Unprepare", header) ? Unprepare(header) : Result::NotOpen;
}

Result ScriptedWaveInput::AddBuffer(Header* header)
{
    if (!Record("Add", header))
        return Result::NotOpen;
    if (Result r = CheckAdd(header, 1); r != Result::Ok)
        return r;
    MarkQueued(header);
    queue.push_back(header);
    return Result::Ok;
}

Result ScriptedWaveInput::Start()
{
    if (!Record("Start"))
        return Result::NotOpen;
    running = true;
    return Result::Ok;
}

// This device records only through Complete, so no block is ever part filled and
// Stop returns none.
Result ScriptedWaveInput::Stop()
{
    if (!Record("Stop"))
        return Result::NotOpen;
    running = false;
    return Result::Ok;
}

Result ScriptedWaveInput::Reset()
{
    if (!Record("Reset"))
        return Result::NotOpen;
    running = false;
    while (!queue.empty())
        Return(queue.front());
    return Result::Ok;
}

Result ScriptedWaveInput::Close()
{
    if (!Record("Close"))
        return Result::NotOpen;
    // Queued blocks must first come back through Reset or Complete; returned ones not yet
    // delivered are dropped below.
    if (!queue.empty())
        return Result::StillQueued;
    open = false;
    running = false;
    returned.clear();
    onData_ = nullptr;
    onFailure_ = nullptr;
    return Result::Ok;
}

bool ScriptedWaveInput::Complete(const std::string& samples)
{
    if (queue.empty() || failed)
        return false;
    Header* h = queue.front();
    // Samples past the block's end are dropped: 6 bytes for a 4-byte block record 4.
    const size_t n = std::min<size_t>(samples.size(), h->bufferLength);
    std::memcpy(h->data, samples.data(), n);
    h->bytesRecorded = static_cast<uint32_t>(n);
    Return(h);
    return true;
}

void ScriptedWaveInput::Deliver()
{
    while (!returned.empty() && onData_) {
        Header* h = returned.front();
        returned.pop_front();
        // The handler may call Close, which empties onData_; the copy keeps the running function
        // alive, and the loop then ends.
        DataHandler handler = onData_;
        handler(h);
    }
}

// The device stays open with its queue intact, so Reset can still return the blocks.
void ScriptedWaveInput::Fail(const std::string& text)
{
    failed = true;
    errorText = text;
    if (FailureHandler handler = onFailure_)
        handler();
}

// `header` must be the front of the queue, as the pop does not check it.
void ScriptedWaveInput::Return(Header* header)
{
    queue.pop_front();
    MarkReturned(header);
    returned.push_back(header);
}

} // namespace wave
