/*
 * Turns a demo song into audio in three stages. ComposeMelody places notes on the song's timeline,
 * RenderNotes mixes them into interleaved 16-bit stereo samples, and WriteWaveFile writes those
 * samples after a WAV header. Pitches come from the song's key and a pentatonic scale, and each
 * line's tune comes from a hash of its letters, so a song renders the same on every run.
 */
#include "tools/demo/MelodySynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "encode/OutputFile.h"
#include "encode/WaveHeader.h"

namespace tunovex::demo {
namespace {

// Major pentatonic steps in semitones over two octaves.
constexpr int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
constexpr double kTonicOfKeyZero = 220.0;  // A3

// Equal temperament counted from A3: key 5 with step 7 gives 220 · 2^(12/12) = 440 Hz.
double Frequency(int key, int semitones) {
    return kTonicOfKeyZero * std::pow(2.0, (key + semitones) / 12.0);
}

// A scale step for beat `beat` of a line, taken from its letters so every line sings its own
// tune and the same song always sounds the same.
int StepOfLine(std::string_view line, int beat) {
    // Hashes every fifth character starting at index `beat`: beat 0 uses characters 0, 5, 10 and
    // so on. A beat past the end of the line leaves 0, which gives the tonic. Unsigned overflow
    // simply wraps.
    unsigned value = 0;
    for (size_t i = static_cast<size_t>(beat); i < line.size(); i += 5) {
        value = value * 31 + static_cast<unsigned char>(line[i]);
    }
    return kScale[value % std::size(kScale)];
}

}  // namespace

std::vector<Note> ComposeMelody(const DemoSong& song, const SongTimeline& timeline) {
    std::vector<Note> notes;
    const double beat = timeline.beat;
    // Title screen: the tonic chord broken upward, twice.
    for (int i = 0; i < SongTimeline::kIntroBeats; ++i) {
        // The scale indexes cycle 0, 2, 4 (0, 4 and 9 semitones), one note a beat, each 90% of a
        // beat long and panned left.
        notes.push_back(
            {i * beat, beat * 0.9, Frequency(song.key, kScale[(i * 2) % 6]), 0.18, -0.3});
    }
    for (int line = 0; line < 4; ++line) {
        const double start = timeline.lineStart(line);
        // Four melody notes fill each five-beat line, leaving its last beat silent; the lyric
        // highlight is spread over the same four beats.
        for (int b = 0; b < SongTimeline::kLineBeats - 1; ++b) {
            notes.push_back({start + b * beat, beat * 0.85,
                             Frequency(song.key, StepOfLine(song.lyrics[line], b)), 0.22, -0.2});
        }
        // Bass: the tonic, and the fifth on every other line.
        const int root = (line % 2 == 0) ? -12 : -5;
        // The bass plays every beat of the line, including the silent last one: -12 is the tonic
        // an octave down and -5 the fifth below it.
        for (int b = 0; b < SongTimeline::kLineBeats; ++b) {
            notes.push_back({start + b * beat, beat * 0.6, Frequency(song.key, root), 0.16, 0.4});
        }
    }
    // The ending chord (0, 4, 7, 12 semitones) starts right after the fourth line and lasts the
    // outro's two beats.
    const double end = timeline.lineStart(3) + SongTimeline::kLineBeats * beat;
    for (const int step : {0, 4, 7, 12}) {
        notes.push_back({end, SongTimeline::kOutroBeats * beat, Frequency(song.key, step), 0.1, 0});
    }
    return notes;
}

std::vector<int16_t> RenderNotes(const std::vector<Note>& notes, double seconds) {
    // The frame count is truncated; notes running past it are cut off by the loop bound below.
    const size_t frames = static_cast<size_t>(seconds * kSampleRate);
    std::vector<double> left(frames, 0.0);
    std::vector<double> right(frames, 0.0);
    constexpr double kAttack = 0.01;
    for (const Note& note : notes) {
        const size_t first = static_cast<size_t>(note.start * kSampleRate);
        const size_t count = static_cast<size_t>(note.length * kSampleRate);
        // Constant-power panning: pan 0 gives each side √0.5 ≈ 0.707 of the volume, and pan -1
        // gives left the full volume and right none.
        const double leftGain = note.volume * std::sqrt((1.0 - note.pan) / 2.0);
        const double rightGain = note.volume * std::sqrt((1.0 + note.pan) / 2.0);
        const double omega = 2.0 * std::numbers::pi * note.frequency / kSampleRate;
        for (size_t i = 0; i < count && first + i < frames; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // A 10 ms linear rise, an exponential fall to e^-3 by the note's end, and a 10 ms ramp
            // to zero at the end that avoids a click.
            const double envelope = std::min(1.0, t / kAttack) * std::exp(-3.0 * t / note.length) *
                                    std::min(1.0, (note.length - t) / kAttack);
            const double phase = omega * static_cast<double>(i);
            const double wave =
                std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
            left[first + i] += leftGain * envelope * wave;
            right[first + i] += rightGain * envelope * wave;
        }
    }
    // tanh keeps overlapping notes below ±1, and scaling by 32000 stays inside the int16 range.
    std::vector<int16_t> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        samples[2 * i] = static_cast<int16_t>(std::lround(std::tanh(left[i]) * 32000));
        samples[2 * i + 1] = static_cast<int16_t>(std::lround(std::tanh(right[i]) * 32000));
    }
    return samples;
}

Status WriteWaveFile(const std::string& path, const std::vector<int16_t>& samples) {
    // Checked before anything is created, so audio that is too long leaves no file behind.
    const uint64_t audioBytes = samples.size() * sizeof(int16_t);
    if (!FitsWaveHeader(audioBytes)) {
        return Status::Failure(StatusCode::InvalidInput, "The audio is too long for " + path);
    }
    const WaveDataSize size = AdjustWaveDataSize(static_cast<uint32_t>(audioBytes));
    OutputFile wave;
    if (Status created = wave.Create(path); !created.ok()) {
        return created;
    }
    wave.Write(MakeWaveHeader(size.dataSize));
    std::vector<uint8_t> bytes;
    bytes.reserve(audioBytes);
    // Each sample is written little-endian, low byte first, whatever the host's byte order.
    for (const int16_t sample : samples) {
        const auto value = static_cast<uint16_t>(sample);
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    wave.Write(bytes);
    // The data is followed by as many zero bytes as AdjustWaveDataSize asked for; Commit then
    // finishes the file.
    wave.WriteZeros(size.padCount);
    return wave.Commit();
}

}  // namespace tunovex::demo
