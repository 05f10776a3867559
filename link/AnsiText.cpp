#include "link/AnsiText.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace orv {

namespace {

// One pair of iconv descriptors for the selected code page; the program is
// single-threaded, so the descriptors are shared and reset before each use.
struct CodePage {
    std::string name;
    iconv_t toAnsi = reinterpret_cast<iconv_t>(-1);
    iconv_t fromAnsi = reinterpret_cast<iconv_t>(-1);

    bool open(const std::string& cp)
    {
        iconv_t to = iconv_open(cp.c_str(), "UTF-8");
        if (to == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv_t from = iconv_open("UTF-8", cp.c_str());
        if (from == reinterpret_cast<iconv_t>(-1)) {
            iconv_close(to);
            return false;
        }
        close();
        name = cp;
        toAnsi = to;
        fromAnsi = from;
        return true;
    }
    void close()
    {
        if (toAnsi != reinterpret_cast<iconv_t>(-1))
            iconv_close(toAnsi);
        if (fromAnsi != reinterpret_cast<iconv_t>(-1))
            iconv_close(fromAnsi);
        toAnsi = fromAnsi = reinterpret_cast<iconv_t>(-1);
    }
    ~CodePage() { close(); }
};

CodePage& codePage()
{
    static CodePage cp = [] {
        CodePage c;
        c.open("WINDOWS-1252");
        return c;
    }();
    return cp;
}

// Length of the UTF-8 sequence starting at p (1 for a stray or invalid byte).
std::size_t sequenceLength(const unsigned char* p, std::size_t left)
{
    std::size_t n = 1;
    if (p[0] >= 0xF0 && p[0] <= 0xF4)
        n = 4;
    else if (p[0] >= 0xE0)
        n = 3;
    else if (p[0] >= 0xC2 && p[0] <= 0xDF)
        n = 2;
    // A sequence cut by the end of the text counts as one character.
    const std::size_t have = std::min(n, left);
    for (std::size_t i = 1; i < have; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 1;
    if (n > left)
        return left;
    for (std::size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 1;
    return n;
}

// Converts `in` with `cd`; on a piece it cannot convert, `fallback` is asked for
// a replacement (given the rejected piece) and the piece is skipped.
template <typename Fallback>
std::string convert(iconv_t cd, std::string_view in, std::size_t (*pieceLength)(const unsigned char*, std::size_t),
                    Fallback fallback)
{
    std::string out;
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 4 + 8);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) { // cannot happen with the size above; grow anyway
            const std::size_t used = static_cast<std::size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        // EILSEQ (not representable or invalid) or EINVAL (cut sequence at the end).
        const std::size_t n = pieceLength(reinterpret_cast<const unsigned char*>(src), srcLeft);
        const std::string repl = fallback(std::string_view(src, n));
        const std::size_t used = static_cast<std::size_t>(dst - out.data());
        out.resize(std::max(out.size(), used + repl.size() + srcLeft * 4 + 8));
        dst = out.data() + used;
        std::copy(repl.begin(), repl.end(), dst);
        dst += repl.size();
        dstLeft = out.size() - used - repl.size();
        src += n;
        srcLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv(cd, nullptr, nullptr, &dst, &dstLeft); // flush a stateful encoding
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

std::size_t oneByte(const unsigned char*, std::size_t) { return 1; }

} // namespace

bool setAnsiCodePage(const std::string& name) { return codePage().open(name); }

const std::string& ansiCodePage() { return codePage().name; }

std::string toAnsi(std::string_view utf8)
{
    CodePage& cp = codePage();
    return convert(cp.toAnsi, utf8, sequenceLength, [&](std::string_view piece) -> std::string {
        // Greek mu (U+03BC) in the timebase texts: the micro sign where the code
        // page has no Greek mu.
        if (piece == "\xCE\xBC") {
            std::string micro = convert(cp.toAnsi, "\xC2\xB5", sequenceLength,
                                        [](std::string_view) { return std::string("?"); });
            return micro.empty() ? std::string("?") : micro;
        }
        return "?";
    });
}

std::string fromAnsi(std::string_view ansi)
{
    return convert(codePage().fromAnsi, ansi, oneByte, [](std::string_view) { return std::string("?"); });
}

} // namespace orv
