// A stand-in for the site's encryption library: encrypts the named file in place (every byte
// turned, so no XML reader takes it) and returns 1, or, built to fail, leaves it and returns 0.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

extern "C" std::int32_t Encrypt_NXE(const char *fileName)
{
#if ENCRYPT_SUCCEEDS
    std::string bytes;
    {
        std::ifstream in(fileName, std::ios::binary);
        if (!in)
            return 0;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (char &c : bytes)
        c = static_cast<char>(c ^ 0x5A);
    std::ofstream(fileName, std::ios::binary | std::ios::trunc) << bytes;
    return 1;
#else
    (void)fileName;
    return 0;
#endif
}
