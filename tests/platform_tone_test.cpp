// The PulseAudio tone player against a private server with a null sink: a 400 Hz beep
// is recorded from the sink's monitor and its pitch measured by zero crossings. With
// no server, or one that accepts and never answers, Beep and the start return at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tone_player.h"

namespace {
std::string MakeTempDir() {
    char pattern[] = "/tmp/catoptrix-tone-XXXXXX";
    return mkdtemp(pattern);
}

pid_t Spawn(const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

// A private sound server with a null sink, reachable at unix:<dir>/native.
struct PrivateServer {
    std::string dir = MakeTempDir();
    std::string socket = dir + "/native";
    pid_t pid = -1;
    bool Start() {
        const std::string env = "XDG_RUNTIME_DIR=" + dir;
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        pid = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                     "--log-target=stderr", "--log-level=error", "-L",
                     "module-null-sink sink_name=catoptrix_null", "-L",
                     "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (RunShell("pactl info >/dev/null 2>&1")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    ~PrivateServer() {
        Stop(pid);
        RunShell("rm -rf " + dir);
    }
};

std::vector<int16_t> ReadSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    return samples;
}

long FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? long(in.tellg()) : 0;
}

// Waits (up to a generous deadline, not a timing check) until the file reaches the size.
bool WaitForGrowth(const std::string& path, long bytes) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (FileSize(path) >= bytes) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Frequency of the loud part of a mono recording, from its sign changes.
double MeasuredFrequency(const std::vector<int16_t>& samples, int rate, int& loudSamples) {
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 3000) {
            first = std::min(first, i);
            last = i;
        }
    loudSamples = first < last ? int(last - first) : 0;
    if (loudSamples == 0) return 0;
    int crossings = 0;
    for (std::size_t i = first + 1; i <= last; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return crossings / 2.0 / (double(loudSamples) / rate);
}
}  // namespace

TEST(TonePlayer, PlaysA400HertzBeepOnTheSoundServer) {
    PrivateServer server;
    ASSERT_TRUE(server.Start()) << "pulseaudio did not start";
    const std::string recording = server.dir + "/recording.raw";
    const pid_t recorder =
        Spawn({"sh", "-c",
               "exec parec --device=catoptrix_null.monitor --format=s16le --rate=44100 "
               "--channels=1 --raw --latency-msec=20 > " +
                   recording + " 2>/dev/null"});
    ASSERT_TRUE(WaitForGrowth(recording, 4410)) << "parec records nothing";
    StartTonePlayer();
    Beep(400, 60);
    StopTonePlayer();  // returns when the tone has been played out
    // A second of silence after the tone pushes it through the recorder's buffers.
    WaitForGrowth(recording, FileSize(recording) + 2 * 44100);
    Stop(recorder);
    int loudSamples = 0;
    const double frequency = MeasuredFrequency(ReadSamples(recording), 44100, loudSamples);
    EXPECT_NEAR(frequency, 400.0, 20.0);
    // 60 ms is 2646 samples; the monitor may miss a few milliseconds at the start,
    // where the sink mixes the new stream into audio it had already rendered.
    EXPECT_GT(loudSamples, 2200);
    EXPECT_LT(loudSamples, 2700);
}

TEST(TonePlayer, StartAndBeepReturnWithoutAServer) {
    const std::string dir = MakeTempDir();
    setenv("PULSE_SERVER", ("unix:" + dir + "/nobody-listens").c_str(), 1);
    StartTonePlayer();
    Beep(1000, 60);
    Beep(3000, 60);
    SUCCEED() << "both returned";
    StopTonePlayer();
    RunShell("rm -rf " + dir);
}

TEST(TonePlayer, StartAndBeepReturnWhenTheServerNeverAnswers) {
    const std::string dir = MakeTempDir();
    const std::string path = dir + "/silent";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);  // connections are accepted by the kernel, never answered
    setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
    StartTonePlayer();
    for (int i = 0; i < 5; ++i) Beep(400, 60);
    SUCCEED() << "start and every beep returned";
    StopTonePlayer();  // gives up after the connection deadline
    close(listener);
    RunShell("rm -rf " + dir);
}

TEST(TonePlayer, EveryToneIsRecordedWhetherOrNotItSounds) {
    ClearRecordedTones();
    Beep(400, 60);
    Beep(3000, 60);
    const std::vector<ToneEvent> tones = RecordedTones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].frequencyHz, 400);
    EXPECT_EQ(tones[1].frequencyHz, 3000);
    EXPECT_EQ(tones[1].durationMs, 60);
}
