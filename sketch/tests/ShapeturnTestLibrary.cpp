// A stand-in for the diagram converter: writes one known sketch text, a rectangle as wide as the
// scale, and reports success; a missing source fails, as the real library would.
#include <cstdint>
#include <fstream>
#include <string>

extern "C" __attribute__((visibility("default"))) std::int32_t CONVERT_META_TO_INI(
    const char *source, const char *target, std::int32_t scale)
{
    if (!std::ifstream(source))
        return 0;
    std::ofstream(target, std::ios::binary) << "[Canvas]\r\nVirtualSize=960\r\n\r\n[0]\r\nObjType=2\r\nRealPtsX1=0\r\n"
                                               "RealPtsY1=0\r\nRealPtsX2="
                                            << scale << "\r\nRealPtsY2=10\r\n\r\n[1]\r\nObjType=-1\r\n";
    return 1;
}
