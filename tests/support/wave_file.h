#pragma once

#include <cstdint>
#include <string>

// Sound files for tests and benchmarks: the header of a mono WAV file of PCM samples, to be
// followed by dataBytes of samples. Header-only, so that benchmarks built without the tests can
// use it too.
namespace folivra::testing {

inline std::string WaveHeader(std::uint32_t sampleRate, std::uint16_t bitsPerSample,
                              std::uint32_t dataBytes) {
    std::string header;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) header += static_cast<char>(value >> (8 * i));
    };
    const std::uint16_t frameBytes = bitsPerSample / 8;
    header += "RIFF";
    put(36 + dataBytes, 4);
    header += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // one channel
    put(sampleRate, 4);
    put(sampleRate * frameBytes, 4);
    put(frameBytes, 2);
    put(bitsPerSample, 2);
    header += "data";
    put(dataBytes, 4);
    return header;
}

}  // namespace folivra::testing
