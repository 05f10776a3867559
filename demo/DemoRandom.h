// The random source of the demo signals.  Injectable so that the simulator can
// seed it and tests get the same bytes on every run.
#pragma once

#include <cstdint>
#include <random>

namespace orv {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform integer 0 .. range - 1; 0 when range is 0 or less.
    virtual int Random(int range) = 0;
};

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed = 1) : gen_(seed) {}
    int Random(int range) override
    {
        if (range <= 1)
            return 0;
        return static_cast<int>(gen_() % static_cast<std::uint32_t>(range));
    }

private:
    std::mt19937 gen_;
};

} // namespace orv
