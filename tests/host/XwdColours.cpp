// Counts the distinct colours in a window dump written by xwd: a window nobody drew in holds
// one or two, a drawn editor thousands.
//
//   halvo-xwd-colours <file.xwd>     prints the count
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace
{

// The dump's header: 25 big-endian 32-bit fields, then the window's name.
enum HeaderField
{
    // Each value is a field's index; its byte offset is the index times four. The headerSize field
    // holds the header's full length, the window name included.
    headerSize = 0,
    width = 4,
    height = 5,
    bitsPerPixel = 11,
    bytesPerLine = 12,
    colourMapEntries = 19,
    fieldCount = 25
};

// Assembles four bytes most significant first: 0x00 0x00 0x01 0x2C gives 300. The caller keeps
// offset + 3 inside the vector.
std::uint32_t bigEndianAt (const std::vector<unsigned char>& bytes, std::size_t offset)
{
    return (std::uint32_t) bytes[offset] << 24 | (std::uint32_t) bytes[offset + 1] << 16
           | (std::uint32_t) bytes[offset + 2] << 8 | (std::uint32_t) bytes[offset + 3];
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: halvo-xwd-colours <file.xwd>\n");
        return 2;
    }

    std::ifstream in (argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

    // A missing or unreadable file reads as an empty vector and stops here too. So does any file
    // under 100 bytes, which cannot hold all 25 fields.
    if (bytes.size() < fieldCount * 4)
    {
        std::fprintf (stderr, "halvo-xwd-colours: %s is no window dump\n", argv[1]);
        return 1;
    }

    const auto field = [&] (HeaderField f) { return bigEndianAt (bytes, (std::size_t) f * 4); };
    // 24 bits gives 3 bytes and 32 gives 4. Fewer than 8 bits gives 0, which the next check
    // refuses.
    const std::size_t pixelBytes = field (bitsPerPixel) / 8;
    // Pixels follow the header and a colour map of 12-byte entries; 256 entries skip 3072 bytes.
    const std::size_t start = field (headerSize) + (std::size_t) field (colourMapEntries) * 12;
    const std::size_t lineBytes = field (bytesPerLine);

    if (pixelBytes < 1 || pixelBytes > 4 || start + lineBytes * field (height) > bytes.size())
    {
        std::fprintf (stderr, "halvo-xwd-colours: %s is cut short or not in true colour\n", argv[1]);
        return 1;
    }

    std::unordered_set<std::uint32_t> colours;
    for (std::size_t y = 0; y < field (height); ++y)
    {
        for (std::size_t x = 0; x < field (width); ++x)
        {
            std::uint32_t pixel = 0;
            // Packs a pixel's bytes in file order, so 0x12 0x34 0x56 becomes 0x123456, and equal
            // colours become equal keys.
            for (std::size_t b = 0; b < pixelBytes; ++b)
                pixel = pixel << 8 | bytes[start + y * lineBytes + x * pixelBytes + b];
            colours.insert (pixel);
        }
    }

    std::printf ("%zu\n", colours.size());
    return 0;
}
