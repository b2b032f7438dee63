#pragma once
// A recorder window in a fresh current folder, on the scripted platform: fake clock,
// scripted boxes and, unless a test brings its own, the scripted wave input that the
// test plays as the device.
#include "platform/files.h"
#include "recorder/form1.h"
#include "tests/common/temp_dir.h"
#include "tests/support/scripted_wave_input.h"
#include "tests/support/test_platform.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class Form1Test : public ::testing::Test {
protected:
    static clk::LocalTime Time(int hour, int minute, int second, int msec = 0)
    {
        return {2024, 3, 15, hour, minute, second, msec};
    }
    static std::string Block(uint8_t b) { return std::string(4096, char(b)); }

    void SetUp() override
    {
        oldDir_ = files::CurrentDir();
        ASSERT_TRUE(files::SetCurrentDir(dir.path()));
        tp.clock.Set(Time(12, 34, 20));
    }
    void TearDown() override
    {
        form.reset();
        files::SetCurrentDir(oldDir_);
    }

    void WriteFiles(const std::string& create = "15\r\n1000\r\n800\r\n",
                    const std::string& header = "AB\r\nStation one\r\nLine 2\r\nLine 3\r\nLine 4\r\nLine 5\r\n")
    {
        testing_support::WriteAll(dir.file("Create.txt"), create);
        testing_support::WriteAll(dir.file("Header.txt"), header);
    }

    // An input a test brings: owned here, so it outlives the window, which TearDown
    // destroys first (its exit handling still talks to the device).
    template <class T, class... Args>
    T& KeepInput(Args&&... args)
    {
        inputs_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T&>(*inputs_.back());
    }

    TForm1& Create(wave::WaveInput* input = nullptr)
    {
        form = std::make_unique<TForm1>(tp.platform, input ? *input : wave);
        return *form;
    }

    // The device returns the next queued block, half a second after the previous one,
    // and the event loop hands it to the window.
    void Buffer(const std::string& samples)
    {
        tp.clock.AdvanceMs(500);
        ASSERT_TRUE(wave.Complete(samples));
        wave.Deliver();
    }
    // Silent buffers until the clock shows `t` (the last one arrives at `t`).
    void BuffersUntil(const clk::LocalTime& t, const std::string& samples = Block(128))
    {
        while (clk::ToEpochMs(tp.clock.Now()) < clk::ToEpochMs(t))
            Buffer(samples);
    }

    std::string Image(const std::string& stamp) const { return dir.file("AB2403" + stamp + ".png"); }

    testing_support::TempDir dir;
    TestPlatform tp;
    wave::ScriptedWaveInput wave;
    std::unique_ptr<TForm1> form;

private:
    std::vector<std::unique_ptr<wave::WaveInput>> inputs_;
    std::string oldDir_;
};
