// A small JACK client for the end-to-end tests: it records one port of another client for a
// while, optionally playing notes into that client's MIDI input or a steady tone into its
// audio inputs meanwhile, and prints the pitches it heard, one line per held note, in the
// order they sounded.
//
//   halvo-jack-probe --record <port> --seconds <s> [--midi-to <port> --notes 60,64,67
//                    [--note-seconds 0.5] [--gap-seconds 0.5] [--first-note-at 0.5]]
//                    [--tone-to <port>[,<port>...] --tone-hz <f>] [--wav <file>]
//
// Output lines: "note <n>: <frequency> Hz" and a last line "recorded <frames> frames at
// <rate> Hz, peak <peak>". Exits with 1 when the server, a port or a connection is missing.
#include "support/SignalAnalysis.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct Options
{
    std::string recordPort, midiTarget, wavFile;
    double seconds = 5.0, noteSeconds = 0.5, gapSeconds = 0.5, firstNoteAt = 0.5, toneHz = 0.0;
    std::vector<int> notes;
    std::vector<std::string> toneTargets;
};

constexpr float toneLevel = 0.5f;

struct ScheduledEvent
{
    std::int64_t frame;
    std::uint8_t bytes[3];
};

/** What the process callback shares with the main thread. Everything is allocated before the
    client is activated, so the callback only copies. */
struct Session
{
    jack_port_t* input = nullptr;
    jack_port_t* midiOutput = nullptr;
    jack_port_t* toneOutput = nullptr;
    double tonePhase = 0.0, tonePhaseStep = 0.0;
    std::vector<float> recording;
    std::vector<ScheduledEvent> events;
    std::atomic<std::int64_t> framesDone { 0 };
    std::size_t nextEvent = 0;
};

int process (jack_nframes_t numFrames, void* arg)
{
    auto& session = *static_cast<Session*> (arg);
    const auto start = session.framesDone.load (std::memory_order_relaxed);

    if (session.midiOutput != nullptr)
    {
        void* midi = jack_port_get_buffer (session.midiOutput, numFrames);
        jack_midi_clear_buffer (midi);

        while (session.nextEvent < session.events.size()
               && session.events[session.nextEvent].frame < start + (std::int64_t) numFrames)
        {
            const auto& event = session.events[session.nextEvent++];
            const auto offset = (jack_nframes_t) std::max<std::int64_t> (0, event.frame - start);
            jack_midi_event_write (midi, offset, event.bytes, 3);
        }
    }

    if (session.toneOutput != nullptr)
    {
        auto* tone = static_cast<float*> (jack_port_get_buffer (session.toneOutput, numFrames));
        for (jack_nframes_t i = 0; i < numFrames; ++i)
        {
            tone[i] = toneLevel * (float) std::sin (session.tonePhase);
            session.tonePhase = std::fmod (session.tonePhase + session.tonePhaseStep, 2.0 * std::numbers::pi);
        }
    }

    const auto* in = static_cast<const float*> (jack_port_get_buffer (session.input, numFrames));
    const auto capacity = (std::int64_t) session.recording.size();
    const auto toCopy = std::clamp<std::int64_t> (capacity - start, 0, numFrames);
    std::copy (in, in + toCopy, session.recording.begin() + start);
    session.framesDone.store (start + toCopy, std::memory_order_release);
    return 0;
}

/** Pitches of the held notes: the pitch of each 40 ms window within 12 dB of the loudest, joined into
    runs of windows within 30 cents of each other; a run shorter than 160 ms (an attack, a
    release crossing into the next note) is no note. */
std::vector<double> heldPitches (const std::vector<float>& signal, double sampleRate)
{
    const int window = (int) (0.04 * sampleRate);
    const float loudEnough = 0.25f * halvo::test::peak (signal.data(), (int) signal.size());
    const int minimumWindows = 4;

    std::vector<double> pitches;
    std::vector<double> run;

    // A window the pitch tracker misreads (an attack, a filter sweep) splits a note in two:
    // a run at the pitch of the run before it continues that note, since the tests never
    // play one note twice in a row.
    const auto closeRun = [&]
    {
        if ((int) run.size() >= minimumWindows)
        {
            std::sort (run.begin(), run.end());
            const double pitch = run[run.size() / 2];

            if (pitches.empty() || std::abs (halvo::test::centsBetween (pitch, pitches.back())) > 30.0)
                pitches.push_back (pitch);
        }
        run.clear();
    };

    for (std::size_t start = 0; start + (std::size_t) window <= signal.size(); start += (std::size_t) window)
    {
        const float* samples = signal.data() + start;
        const double frequency = halvo::test::peak (samples, window) >= loudEnough
                                     ? halvo::test::frequencyFromZeroCrossings (samples, window, sampleRate)
                                     : 0.0;

        if (frequency <= 0.0 || (! run.empty() && std::abs (halvo::test::centsBetween (frequency, run.back())) > 30.0))
            closeRun();

        if (frequency > 0.0)
            run.push_back (frequency);
    }

    closeRun();
    return pitches;
}

void writeWav (const std::string& path, const std::vector<float>& samples, int sampleRate)
{
    std::ofstream out (path, std::ios::binary);
    const auto put32 = [&] (std::uint32_t v) { out.write (reinterpret_cast<const char*> (&v), 4); };
    const auto put16 = [&] (std::uint16_t v) { out.write (reinterpret_cast<const char*> (&v), 2); };
    const auto bytes = (std::uint32_t) (samples.size() * sizeof (float));
    out.write ("RIFF", 4); put32 (36 + bytes); out.write ("WAVEfmt ", 8);
    put32 (16); put16 (3); put16 (1); put32 ((std::uint32_t) sampleRate); put32 ((std::uint32_t) sampleRate * 4);
    put16 (4); put16 (32);
    out.write ("data", 4); put32 (bytes);
    out.write (reinterpret_cast<const char*> (samples.data()), bytes);
}

bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i], value = argv[i + 1];

        if (key == "--record")            options.recordPort = value;
        else if (key == "--seconds")      options.seconds = std::stod (value);
        else if (key == "--midi-to")      options.midiTarget = value;
        else if (key == "--note-seconds") options.noteSeconds = std::stod (value);
        else if (key == "--gap-seconds")  options.gapSeconds = std::stod (value);
        else if (key == "--first-note-at") options.firstNoteAt = std::stod (value);
        else if (key == "--wav")          options.wavFile = value;
        else if (key == "--tone-hz")      options.toneHz = std::stod (value);
        else if (key == "--tone-to")
        {
            std::stringstream list (value);
            for (std::string port; std::getline (list, port, ',');)
                options.toneTargets.push_back (port);
        }
        else if (key == "--notes")
        {
            std::stringstream list (value);
            for (std::string note; std::getline (list, note, ',');)
                options.notes.push_back (std::stoi (note));
        }
        else
            return false;
    }

    return (argc % 2) == 1 && ! options.recordPort.empty() && options.seconds > 0.0
        && (options.toneTargets.empty() || options.toneHz > 0.0);
}

} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr, "usage: halvo-jack-probe --record <port> --seconds <s> [--midi-to <port> --notes 60,64 "
                              "[--note-seconds s] [--gap-seconds s] [--first-note-at s]] "
                              "[--tone-to <port>[,<port>...] --tone-hz <f>] [--wav file]\n");
        return 2;
    }

    jack_status_t status {};
    jack_client_t* client = jack_client_open ("halvo-jack-probe", JackNoStartServer, &status);

    if (client == nullptr)
    {
        std::fprintf (stderr, "halvo-jack-probe: no JACK server to connect to (status 0x%x)\n", (unsigned) status);
        return 1;
    }

    const double sampleRate = jack_get_sample_rate (client);
    Session session;
    session.recording.assign ((std::size_t) (options.seconds * sampleRate), 0.0f);
    session.input = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);

    if (! options.midiTarget.empty())
    {
        session.midiOutput = jack_port_register (client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        double at = options.firstNoteAt;

        for (int note : options.notes)
        {
            const auto on = (std::int64_t) (at * sampleRate);
            const auto off = (std::int64_t) ((at + options.noteSeconds) * sampleRate);
            session.events.push_back ({ on, { 0x90, (std::uint8_t) note, 100 } });
            session.events.push_back ({ off, { 0x80, (std::uint8_t) note, 0 } });
            at += options.noteSeconds + options.gapSeconds;
        }
    }

    if (! options.toneTargets.empty())
    {
        session.toneOutput = jack_port_register (client, "tone", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        session.tonePhaseStep = 2.0 * std::numbers::pi * options.toneHz / sampleRate;
    }

    jack_set_process_callback (client, process, &session);

    if (session.input == nullptr || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "halvo-jack-probe: could not register or activate\n");
        return 1;
    }

    int failures = 0;
    if (jack_connect (client, options.recordPort.c_str(), jack_port_name (session.input)) != 0)
    {
        std::fprintf (stderr, "halvo-jack-probe: could not connect %s to the recorder\n", options.recordPort.c_str());
        ++failures;
    }
    if (session.midiOutput != nullptr
        && jack_connect (client, jack_port_name (session.midiOutput), options.midiTarget.c_str()) != 0)
    {
        std::fprintf (stderr, "halvo-jack-probe: could not connect the notes to %s\n", options.midiTarget.c_str());
        ++failures;
    }

    for (const auto& target : options.toneTargets)
        if (session.toneOutput == nullptr || jack_connect (client, jack_port_name (session.toneOutput), target.c_str()) != 0)
        {
            std::fprintf (stderr, "halvo-jack-probe: could not connect the tone to %s\n", target.c_str());
            ++failures;
        }

    // The server's clock, not the wall's: the recording is full when the server has run for long enough.
    const auto wanted = (std::int64_t) session.recording.size();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (options.seconds * 3.0 + 5.0);

    while (failures == 0 && session.framesDone.load (std::memory_order_acquire) < wanted
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    jack_deactivate (client);
    jack_client_close (client);

    if (failures > 0)
        return 1;

    const auto frames = session.framesDone.load();
    session.recording.resize ((std::size_t) frames);

    if (! options.wavFile.empty())
        writeWav (options.wavFile, session.recording, (int) sampleRate);

    int index = 0;
    for (double pitch : heldPitches (session.recording, sampleRate))
        std::printf ("note %d: %.2f Hz\n", ++index, pitch);

    std::printf ("recorded %lld frames at %.0f Hz, peak %.3f\n", (long long) frames, sampleRate,
                 (double) halvo::test::peak (session.recording.data(), (int) session.recording.size()));
    return frames < wanted ? 1 : 0;
}
