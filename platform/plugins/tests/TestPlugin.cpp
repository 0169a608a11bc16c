// A library for the loader's tests: one export that adds its arguments.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int32_t ADD_NUMBERS(std::int32_t a, std::int32_t b)
{
    return a + b;
}
