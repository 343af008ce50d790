// The PulseAudio tone player against a private server with a null sink: a 400 Hz beep
// is recorded from the sink's monitor and its pitch measured by zero crossings. With
// no server, or one that accepts and never answers, Beep and the start return at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tone_player.h"
#include "tests/scoped_variable.h"
#include "tests/silent_socket.h"

namespace {
std::string MakeTempDir() {
    char pattern[] = "/tmp/catoptrix-tone-XXXXXX";
    return mkdtemp(pattern);
}

// A private folder for a test's sound client and server, HOME and the runtime
// folder inside it; removed, and the variables given back, when the test ends.
struct SoundFolder {
    std::string dir = MakeTempDir();
    ScopedVariable home{"HOME", dir};
    ScopedVariable runtime{"XDG_RUNTIME_DIR", dir};
    ScopedVariable server{"PULSE_SERVER", "unix:" + dir + "/native"};
    ~SoundFolder() { std::system(("rm -rf " + dir).c_str()); }
};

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
    SoundFolder folder;
    std::string dir = folder.dir;
    std::string socket = dir + "/native";
    pid_t pid = -1;
    bool Start() {
        pid = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                     "--log-target=stderr", "--log-level=error", "-L",
                     "module-null-sink sink_name=catoptrix_null", "-L",
                     "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (RunShell("pactl info >/dev/null 2>&1")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    ~PrivateServer() { Stop(pid); }  // before the folder goes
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

// The loud part of a mono recording: its first and last sample above the noise,
// and the longest run of quiet samples inside it (a gap in the tone).
struct LoudPart {
    std::size_t first = 0, last = 0;
    int longestGap = 0;
    int Samples() const { return first < last ? int(last - first) : 0; }
};

LoudPart FindLoudPart(const std::vector<int16_t>& samples) {
    constexpr int kLoud = 3000;
    LoudPart part;
    part.first = samples.size();
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > kLoud) {
            part.first = std::min(part.first, i);
            part.last = i;
        }
    // Quiet within the tone: no sample above the threshold for longer than a
    // half period of the lowest tone would last.
    int quiet = 0;
    for (std::size_t i = part.first; i < part.last; ++i) {
        quiet = std::abs(samples[i]) > kLoud ? 0 : quiet + 1;
        part.longestGap = std::max(part.longestGap, quiet);
    }
    return part;
}

// Frequency of the loud part from the periods between its upward zero
// crossings (each placed between two samples by linear interpolation): the
// median period, so a gap in the tone or a ragged start and end, which stretch
// one or two periods, do not move it.
double MeasuredFrequency(const std::vector<int16_t>& samples, int rate) {
    const LoudPart part = FindLoudPart(samples);
    std::vector<double> crossings;
    for (std::size_t i = part.first + 1; i <= part.last && i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(double(i - 1) +
                                double(-samples[i - 1]) / double(samples[i] - samples[i - 1]));
    if (crossings.size() < 3) return 0;
    std::vector<double> periods;
    for (std::size_t k = 1; k < crossings.size(); ++k)
        periods.push_back(crossings[k] - crossings[k - 1]);
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return rate / periods[periods.size() / 2];
}

// A 60 ms tone at 44.1 kHz, amplitude 12000, with `gapMs` of silence cut in
// after its first 20 ms, as a player that misses its deadline under load plays it.
std::vector<int16_t> ToneWithGap(double hz, int gapMs) {
    std::vector<int16_t> samples(4410, 0);  // 100 ms of silence before
    const int toneSamples = 2646, gapAt = 882, gapSamples = 44100 * gapMs / 1000;
    for (int i = 0; i < toneSamples; ++i) {
        if (i == gapAt) samples.insert(samples.end(), std::size_t(gapSamples), 0);
        samples.push_back(
            int16_t(std::lround(12000.0 * std::sin(2 * 3.141592653589793 * hz * i / 44100))));
    }
    samples.insert(samples.end(), 4410, 0);
    return samples;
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
    const std::vector<int16_t> samples = ReadSamples(recording);
    EXPECT_NEAR(MeasuredFrequency(samples, 44100), 400.0, 20.0);
    // 60 ms is 2646 samples; the monitor may miss a few milliseconds at the start,
    // where the sink mixes the new stream into audio it had already rendered.
    const LoudPart loud = FindLoudPart(samples);
    EXPECT_GT(loud.Samples(), 2200);
    EXPECT_LT(loud.Samples(), 2700);
}

// The measurement itself, on recordings made here: a clean tone and one with a
// gap of 8 ms (which stretches the loud part to 68 ms and made a count of sign
// changes over it read 353 Hz).
TEST(ToneMeasurement, ReadsTheFrequencyOfATonePlayedWithAGap) {
    struct Case {
        double hz;
        int gapMs;
    } cases[] = {{400, 0}, {400, 8}, {400, 20}, {1000, 8}, {3000, 8}};
    for (const Case& c : cases) {
        const std::vector<int16_t> samples = ToneWithGap(c.hz, c.gapMs);
        EXPECT_NEAR(MeasuredFrequency(samples, 44100), c.hz, 0.01 * c.hz)
            << c.hz << " Hz, gap " << c.gapMs << " ms";
    }
    EXPECT_LT(FindLoudPart(ToneWithGap(400, 0)).longestGap, 60);
    EXPECT_GT(FindLoudPart(ToneWithGap(400, 8)).longestGap, 300);
}

TEST(TonePlayer, StartAndBeepReturnWithoutAServer) {
    const SoundFolder folder;  // its socket path has no server behind it
    StartTonePlayer();
    Beep(1000, 60);
    Beep(3000, 60);
    SUCCEED() << "both returned";
    StopTonePlayer();
}

TEST(TonePlayer, StartAndBeepReturnWhenTheServerNeverAnswers) {
    const SoundFolder folder;
    const std::string path = folder.dir + "/silent";
    const int listener = ListenWithoutAnswering(path);
    ASSERT_GE(listener, 0) << "cannot listen on " << path;
    const ScopedVariable silentServer("PULSE_SERVER", "unix:" + path);
    StartTonePlayer();
    for (int i = 0; i < 5; ++i) Beep(400, 60);
    SUCCEED() << "start and every beep returned";
    StopTonePlayer();  // gives up after the connection deadline
    close(listener);
}

// The server goes away in the middle of a run of tones: Beep keeps returning at
// once and the stop (as at exit) does not wait for tones nobody can play.
TEST(TonePlayer, ASoundServerKilledWhileTonesPlayCostsOnlySilence) {
    PrivateServer server;
    ASSERT_TRUE(server.Start()) << "pulseaudio did not start";
    StartTonePlayer();
    for (int i = 0; i < 10; ++i) Beep(400, 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the first tones are playing
    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
    for (int i = 0; i < 40; ++i) Beep(1000, 60);
    SUCCEED() << "every beep returned";
    StopTonePlayer();  // a hang here is what the test's time limit catches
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
