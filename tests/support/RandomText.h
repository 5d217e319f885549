#pragma once
// Seeded random texts for the robustness tests: the same seed gives the same
// texts on every run, so a failure can be replayed from its seed and index.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kinvora::test {

class RandomText {
public:
    explicit RandomText(uint32_t seed) : rng_(seed) {}

    // Uniform in [low, high].
    int64_t number(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(rng_); }
    bool chance(int percent) { return number(0, 99) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(number(0, static_cast<int64_t>(items.size()) - 1))];
    }
    char pick(std::string_view alphabet) {
        return alphabet[static_cast<std::size_t>(number(0, static_cast<int64_t>(alphabet.size()) - 1))];
    }

    // `length` characters drawn from `alphabet`.
    std::string from(std::string_view alphabet, std::size_t length) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i) s += pick(alphabet);
        return s;
    }

    // Any bytes at all, NUL and the high half included.
    std::string bytes(std::size_t length) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i) s += static_cast<char>(number(0, 255));
        return s;
    }

    // Texts that look more or less like numbers: runs of digits, signs,
    // blanks, points and exponents, now and then a control character, a
    // high byte or a run of hundreds of digits.
    std::string numberish() {
        static constexpr std::string_view kPieces[] = {"0",  "1",    "7",    "9",    "-",    "+",
                                                       " ",  "\t",   ".",    "e",    "E",    "x",
                                                       "\r", "\x03", "\x1b", "\x11", "\xff", "\x80"};
        std::string s;
        const auto parts = number(0, 6);
        for (int64_t i = 0; i < parts; ++i) {
            switch (number(0, 9)) {
            case 0:
                s += from("0123456789", static_cast<std::size_t>(number(10, 400)));
                break;
            case 1:
            case 2:
            case 3:
                s += from("0123456789", static_cast<std::size_t>(number(1, 11)));
                break;
            case 4:
                s += std::string(1, '\0');
                break;
            default:
                s += kPieces[static_cast<std::size_t>(number(0, std::size(kPieces) - 1))];
                break;
            }
        }
        return s;
    }

    // `text` with up to `edits` bytes inserted, removed or replaced.
    std::string mutate(std::string text, int edits) {
        const auto n = number(0, edits);
        for (int64_t i = 0; i < n; ++i) {
            const auto at = static_cast<std::size_t>(number(0, static_cast<int64_t>(text.size())));
            const auto byte = static_cast<char>(number(0, 255));
            switch (number(0, 2)) {
            case 0:
                text.insert(at, 1, byte);
                break;
            case 1:
                if (at < text.size()) text.erase(at, 1);
                break;
            default:
                if (at < text.size()) text[at] = byte;
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 rng_;
};

}  // namespace kinvora::test
