// audiosignal: writes a known test signal as raw signed 16-bit little-endian
// PCM, interleaved, for the audio tests' encoded fixtures (DESIGN: test data
// is encoded at build time and decoded output is judged against its source).
//
//   audiosignal OUTPUT RATE SECONDS CHANNEL...
//
// Each CHANNEL is a comma-separated list of components added together:
//   FREQUENCY:AMPLITUDE   a sine (amplitude 1.0 is full scale)
//   bursts:AMPLITUDE      a decaying noise burst every quarter second
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Component {
    bool bursts;
    double frequency;
    double amplitude;
};

std::vector<Component> parseChannel(const std::string& text) {
    std::vector<Component> components;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "audiosignal: bad component '%s'\n", item.c_str());
            std::exit(2);
        }
        const std::string head = item.substr(0, colon);
        const double amplitude = std::atof(item.c_str() + colon + 1);
        components.push_back(head == "bursts" ? Component{true, 0, amplitude}
                                              : Component{false, std::atof(head.c_str()), amplitude});
    }
    return components;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: audiosignal OUTPUT RATE SECONDS CHANNEL...\n");
        return 2;
    }
    const int rate = std::atoi(argv[2]);
    const long frames = std::lround(std::atof(argv[3]) * rate);
    std::vector<std::vector<Component>> channels;
    for (int i = 4; i < argc; ++i)
        channels.push_back(parseChannel(argv[i]));

    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const double pi = std::acos(-1.0);
    uint32_t noise = 12345;
    for (long n = 0; n < frames; ++n) {
        for (const std::vector<Component>& channel : channels) {
            double value = 0;
            for (const Component& c : channel) {
                if (c.bursts) {
                    noise = noise * 1664525u + 1013904223u;
                    const double white = static_cast<double>(noise >> 8) / (1 << 23) - 1.0;
                    value +=
                        c.amplitude * std::exp(-static_cast<double>(n % (rate / 4)) / (rate / 150.0)) * white;
                } else {
                    value += c.amplitude * std::sin(2 * pi * c.frequency * n / rate);
                }
            }
            const long sample = std::lround(std::fmax(-1.0, std::fmin(1.0, value)) * 32767);
            const uint8_t bytes[2] = {static_cast<uint8_t>(sample & 0xFF),
                                      static_cast<uint8_t>((sample >> 8) & 0xFF)};
            std::fwrite(bytes, 1, 2, out);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
