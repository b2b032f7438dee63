#include "platform/wave_in.h"

#include <QObject>
#include <QMetaObject>

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace wave {

namespace {

// Frames per read: about 31 ms at 8192 samples per second, so Stop and Reset drop at
// most that much of a read in flight.
constexpr snd_pcm_uframes_t kChunkFrames = 256;

bool FormatKnown(const Format& f)
{
    if (f.formatTag != kFormatPcm || f.channels == 0 || f.samplesPerSec == 0)
        return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
        return false;
    const unsigned align = f.channels * (f.bitsPerSample / 8u);
    return f.blockAlign == align && f.avgBytesPerSec == f.samplesPerSec * align;
}

} // namespace

bool Usable(const Header* h, unsigned minLength)
{
    return h && h->data && h->bufferLength >= minLength;
}

Result CheckAdd(const Header* h, unsigned minLength)
{
    if (!Usable(h, minLength) || (h->flags & kInQueue))
        return Result::InvalidParam;
    return (h->flags & kPrepared) ? Result::Ok : Result::Unprepared;
}

void MarkQueued(Header* h)
{
    h->bytesRecorded = 0;
    h->flags = (h->flags & ~kDone) | kInQueue;
}

void MarkReturned(Header* h)
{
    h->flags = (h->flags & ~kInQueue) | kDone;
}

Result Unprepare(Header* h)
{
    if (!h)
        return Result::InvalidParam;
    if (h->flags & kInQueue)
        return Result::StillQueued;
    h->flags &= ~kPrepared;
    return Result::Ok;
}

struct AlsaWaveInput::Device {
    snd_pcm_t* pcm = nullptr;
    snd_config_t* config = nullptr; // private configuration the PCM was found in
    int wakeFd = -1;                // wakes the capture thread out of its poll
    std::vector<uint8_t> scratch;   // the read in flight; copied into the head block
    std::vector<pollfd> fds;

    ~Device()
    {
        if (pcm)
            snd_pcm_close(pcm);
        if (config)
            snd_config_delete(config);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    // Waits for samples and reads up to `frames` of them into scratch. Returns the
    // frames read, 0 when woken or nothing came, a negative code when the device failed.
    long Read(snd_pcm_uframes_t frames)
    {
        const int n = snd_pcm_poll_descriptors_count(pcm);
        if (n < 0)
            return n;
        fds.resize(static_cast<size_t>(n) + 1);
        snd_pcm_poll_descriptors(pcm, fds.data(), static_cast<unsigned>(n));
        fds[n] = pollfd{wakeFd, POLLIN, 0};
        if (::poll(fds.data(), fds.size(), 1000) <= 0)
            return 0;
        if (fds[n].revents & POLLIN) {
            uint64_t v;
            [[maybe_unused]] ssize_t r = ::read(wakeFd, &v, sizeof v);
            return 0; // state changed: the caller looks again before reading
        }
        unsigned short revents = 0;
        snd_pcm_poll_descriptors_revents(pcm, fds.data(), static_cast<unsigned>(n), &revents);
        if (!(revents & (POLLIN | POLLERR)))
            return 0;
        snd_pcm_sframes_t got = snd_pcm_readi(pcm, scratch.data(), frames);
        if (got == -EAGAIN)
            return 0;
        if (got < 0) {
            // Overrun (no block was queued for a while) or suspend: samples are lost,
            // capture goes on.
            int err = snd_pcm_recover(pcm, static_cast<int>(got), 1);
            if (err >= 0)
                err = snd_pcm_start(pcm);
            return err < 0 ? err : 0;
        }
        return got;
    }
};

AlsaWaveInput::AlsaWaveInput(std::string device, std::string alsaConfig)
    : deviceName_(std::move(device)), alsaConfig_(std::move(alsaConfig)), receiver_(std::make_unique<QObject>())
{
}

AlsaWaveInput::~AlsaWaveInput()
{
    if (device_)
        Shutdown();
}

Result AlsaWaveInput::Open(const Format& format, DataHandler onData, FailureHandler onFailure)
{
    if (device_)
        return Result::AlreadyOpen;
    // The system's text for why the device was refused.
    auto refuse = [this](Result r, int err) {
        std::lock_guard lock(mutex_);
        errorText_ = snd_strerror(err);
        return r;
    };
    if (!FormatKnown(format))
        return refuse(Result::BadFormat, -EINVAL);

    auto dev = std::make_unique<Device>();
    int err = 0;
    if (!alsaConfig_.empty()) {
        snd_input_t* in = nullptr;
        err = snd_config_top(&dev->config);
        if (err >= 0)
            err = snd_input_buffer_open(&in, alsaConfig_.data(), static_cast<ssize_t>(alsaConfig_.size()));
        if (err >= 0) {
            err = snd_config_load(dev->config, in);
            snd_input_close(in);
        }
        if (err < 0)
            return refuse(Result::NoDevice, err);
        err = snd_pcm_open_lconf(&dev->pcm, deviceName_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK,
                                 dev->config);
    } else {
        // The system's configuration read afresh, not the copy the process keeps, so
        // that a device set up while the program runs is found by the next Open.
        snd_config_update_t* update = nullptr;
        err = snd_config_update_r(&dev->config, &update, nullptr);
        if (update)
            snd_config_update_free(update);
        if (err >= 0)
            err = snd_pcm_open_lconf(&dev->pcm, deviceName_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK,
                                     dev->config);
    }
    if (err < 0) {
        dev->pcm = nullptr;
        return refuse(Result::NoDevice, err);
    }

    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_hw_params_any(dev->pcm, hw);
    const snd_pcm_format_t sampleFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if ((err = snd_pcm_hw_params_set_rate_resample(dev->pcm, hw, 1)) < 0 ||
        (err = snd_pcm_hw_params_set_access(dev->pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
        (err = snd_pcm_hw_params_set_format(dev->pcm, hw, sampleFormat)) < 0 ||
        (err = snd_pcm_hw_params_set_channels(dev->pcm, hw, format.channels)) < 0 ||
        (err = snd_pcm_hw_params_set_rate(dev->pcm, hw, format.samplesPerSec, 0)) < 0)
        return refuse(Result::BadFormat, err);
    // A second of room in the device, so that a slow handler loses nothing.
    snd_pcm_uframes_t period = kChunkFrames;
    snd_pcm_uframes_t buffer = std::max<snd_pcm_uframes_t>(format.samplesPerSec, 4 * kChunkFrames);
    snd_pcm_hw_params_set_period_size_near(dev->pcm, hw, &period, nullptr);
    snd_pcm_hw_params_set_buffer_size_near(dev->pcm, hw, &buffer);
    if ((err = snd_pcm_hw_params(dev->pcm, hw)) < 0)
        return refuse(Result::BadFormat, err);

    dev->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (dev->wakeFd < 0)
        return refuse(Result::NoDevice, -errno);
    frameBytes_ = format.blockAlign;
    dev->scratch.resize(kChunkFrames * frameBytes_);

    device_ = std::move(dev);
    onData_ = std::move(onData);
    onFailure_ = std::move(onFailure);
    ++session_;
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        running_ = false;
        quit_ = false;
    }
    thread_ = std::thread(&AlsaWaveInput::CaptureLoop, this);
    return Result::Ok;
}

Result AlsaWaveInput::PrepareHeader(Header* header)
{
    if (!device_)
        return Result::NotOpen;
    if (!Usable(header, frameBytes_))
        return Result::InvalidParam;
    std::lock_guard lock(mutex_);
    header->flags |= kPrepared;
    return Result::Ok;
}

Result AlsaWaveInput::UnprepareHeader(Header* header)
{
    if (!device_)
        return Result::NotOpen;
    std::lock_guard lock(mutex_);
    return Unprepare(header);
}

Result AlsaWaveInput::AddBuffer(Header* header)
{
    if (!device_)
        return Result::NotOpen;
    {
        std::lock_guard lock(mutex_);
        if (Result r = CheckAdd(header, frameBytes_); r != Result::Ok)
            return r;
        MarkQueued(header);
        queue_.push_back(header);
    }
    Wake();
    return Result::Ok;
}

Result AlsaWaveInput::Start()
{
    if (!device_)
        return Result::NotOpen;
    {
        std::lock_guard lock(mutex_);
        if (!running_) {
            running_ = true;
            ++runId_;
        }
    }
    Wake();
    return Result::Ok;
}

Result AlsaWaveInput::Stop()
{
    if (!device_)
        return Result::NotOpen;
    {
        std::lock_guard lock(mutex_);
        if (running_) {
            running_ = false;
            if (!queue_.empty() && queue_.front()->bytesRecorded > 0)
                ReturnBlock(queue_.front());
        }
    }
    Wake();
    return Result::Ok;
}

Result AlsaWaveInput::Reset()
{
    if (!device_)
        return Result::NotOpen;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        while (!queue_.empty())
            ReturnBlock(queue_.front());
    }
    Wake();
    return Result::Ok;
}

Result AlsaWaveInput::Close()
{
    if (!device_)
        return Result::NotOpen;
    {
        std::lock_guard lock(mutex_);
        if (!queue_.empty())
            return Result::StillQueued;
    }
    Shutdown();
    return Result::Ok;
}

void AlsaWaveInput::Shutdown()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        running_ = false;
        queue_.clear(); // only from the destructor: the owner takes its blocks back as they are
    }
    Wake();
    thread_.join();
    device_.reset();
    onData_ = nullptr;
    onFailure_ = nullptr;
    ++session_;
}

std::string AlsaWaveInput::ErrorText() const
{
    std::lock_guard lock(mutex_);
    return errorText_;
}

void AlsaWaveInput::Wake()
{
    changed_.notify_all();
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(device_->wakeFd, &one, sizeof one);
}

void AlsaWaveInput::ReturnBlock(Header* header)
{
    queue_.pop_front();
    MarkReturned(header);
    const uint64_t session = session_;
    QMetaObject::invokeMethod(
        receiver_.get(), [this, header, session] { Deliver(header, session); }, Qt::QueuedConnection);
}

void AlsaWaveInput::Deliver(Header* header, uint64_t session)
{
    if (session != session_ || !onData_)
        return;
    // Pairs with the capture thread's writes to the block, made under the mutex, without
    // relying on the event queue's own locking.
    { std::lock_guard lock(mutex_); }
    DataHandler handler = onData_; // the handler may close the device
    handler(header);
}

void AlsaWaveInput::Fail(int err)
{
    errorText_ = snd_strerror(err);
    const uint64_t session = session_;
    QMetaObject::invokeMethod(
        receiver_.get(),
        [this, session] {
            if (session != session_ || !onFailure_)
                return;
            FailureHandler handler = onFailure_; // the handler closes the device
            handler();
        },
        Qt::QueuedConnection);
}

// The capture thread: reads the device into the head of the queue while running, and
// returns each block as it fills. It takes the mutex only between reads, so no call of
// the GUI thread waits for the device.
void AlsaWaveInput::CaptureLoop()
{
    Device& dev = *device_;
    uint64_t activeRun = 0;
    bool pcmRunning = false;
    bool failed = false; // the device gave an error it cannot recover from

    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (pcmRunning && (!running_ || runId_ != activeRun)) {
            lock.unlock();
            snd_pcm_drop(dev.pcm);
            lock.lock();
            pcmRunning = false;
            continue;
        }
        if (!running_ || queue_.empty() || failed) {
            changed_.wait(lock);
            continue;
        }
        if (!pcmRunning) {
            activeRun = runId_;
            lock.unlock();
            int err = snd_pcm_prepare(dev.pcm);
            if (err >= 0)
                err = snd_pcm_start(dev.pcm);
            lock.lock();
            if (err < 0) {
                failed = true;
                Fail(err);
            } else {
                pcmRunning = true;
            }
            continue;
        }

        Header* head = queue_.front();
        const snd_pcm_uframes_t room = (head->bufferLength - head->bytesRecorded) / frameBytes_;
        if (room == 0) {
            ReturnBlock(head);
            continue;
        }
        lock.unlock();
        const long got = dev.Read(std::min(room, kChunkFrames));
        lock.lock();
        if (got < 0) {
            failed = true;
            Fail(static_cast<int>(got));
            continue;
        }
        // A read that a Stop, Reset or new Start overtook is dropped.
        if (got == 0 || !running_ || runId_ != activeRun || queue_.empty() || queue_.front() != head)
            continue;
        const size_t bytes = static_cast<size_t>(got) * frameBytes_;
        std::memcpy(head->data + head->bytesRecorded, dev.scratch.data(), bytes);
        head->bytesRecorded += static_cast<uint32_t>(bytes);
        if (head->bufferLength - head->bytesRecorded < frameBytes_)
            ReturnBlock(head);
    }
    lock.unlock();
    if (pcmRunning)
        snd_pcm_drop(dev.pcm);
}

} // namespace wave
