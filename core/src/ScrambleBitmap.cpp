#include "core/Misc_Funcs.h"

namespace core {

namespace {

ScrambleKey currentKey;

class ScrambleStream
{
public:
    explicit ScrambleStream(const ScrambleKey &key)
        : m_key(key)
        , m_state(key.seed)
    {
    }

    unsigned char next()
    {
        m_state = m_state * m_key.multiplier + m_key.increment; // modulo 2^32 by unsigned wrap-around
        return static_cast<unsigned char>(m_state >> 24);
    }

private:
    const ScrambleKey m_key;
    std::uint32_t m_state;
};

} // namespace

void setScrambleKey(const ScrambleKey &key)
{
    currentKey = key;
}

ScrambleKey scrambleKey()
{
    return currentKey;
}

QImage ScrambleBitmap(const QImage &bitmap)
{
    if (bitmap.isNull())
        return {};
    QImage result(bitmap.size(), bitmap.format());
    result.setColorTable(bitmap.colorTable());
    result.setDotsPerMeterX(bitmap.dotsPerMeterX());
    result.setDotsPerMeterY(bitmap.dotsPerMeterY());
    // The stored row width, filler bytes included, so a picture of one row needs no second row to
    // measure it by. The stream runs on from row to row.
    const qsizetype rowBytes = bitmap.bytesPerLine();
    ScrambleStream stream(currentKey);
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar *source = bitmap.constScanLine(y);
        uchar *target = result.scanLine(y);
        for (qsizetype x = 0; x < rowBytes; ++x)
            target[x] = static_cast<uchar>(source[x] ^ stream.next());
    }
    return result;
}

} // namespace core
