#include "tty_charset.h"

#include "narrow_text.h"
#include "text_layout.h"

#include <cwchar>

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// The bytes for ch, or nothing when the charset has no way to show it.
std::string Convert(iconv_t cd, char32_t ch)
{
    if (cd == NoConverter)
        return ch < 0x80 ? std::string(1, char(ch)) : std::string();
    std::string in;
    AppendUtf8(in, ch);
    char *inPtr = &in[0];
    std::size_t inLeft = in.size();
    // Room for the longest transliteration, and a shift back to the initial
    // state for the charsets that have one.
    char buffer[64];
    char *outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::string();
    return std::string(buffer, std::size_t(outPtr - buffer));
}

// The embeddings, overrides and isolates: on a terminal that runs the
// bidirectional algorithm they reorder what follows them, the buttons too.
bool IsBidiControl(char32_t ch)
{
    return (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069);
}

bool HasControlBytes(const std::string &bytes, bool eightBitControls)
{
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || (eightBitControls && b >= 0x80 && b <= 0x9F))
            return true;
    }
    return false;
}

int ColumnsOf(const std::string &bytes)
{
    std::mbstate_t state = {};
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    int columns = 0;
    while (left > 0) {
        wchar_t wc;
        std::size_t length = std::mbrtowc(&wc, p, left, &state);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            // Not a character of the locale; a terminal shows something for it.
            ++columns;
            ++p;
            --left;
            state = std::mbstate_t();
            continue;
        }
        if (length == 0)
            length = 1;
        const int width = wcwidth(wc);
        columns += width < 0 ? 1 : width;
        p += length;
        left -= length;
    }
    return columns;
}

const TerminalChar &Known(TerminalCharset &charset, char32_t ch)
{
    auto found = charset.known.find(ch);
    if (found == charset.known.end())
        found = charset.known.emplace(ch, ToTerminalChar(ch, charset)).first;
    return found->second;
}

// The terminal's tabs are blanks by now (PrepareText), so where a character
// starts does not change its width.
int MeasureColumns(const std::u32string &text, std::size_t at, int, void *charset)
{
    return Known(*static_cast<TerminalCharset *>(charset), text[at]).width;
}

} // namespace

TerminalChar ToTerminalChar(char32_t ch, const TerminalCharset &charset)
{
    // The text must never drive the terminal, whatever it holds: a C1
    // control is one to a UTF-8 terminal too, and in an 8-bit charset a
    // letter may have a C1 control's byte.
    std::string bytes = IsControl(ch) || IsBidiControl(ch) ? std::string() : Convert(charset.converter, ch);
    if (bytes.empty() || HasControlBytes(bytes, charset.eightBitControls))
        bytes = "?";
    const int columns = ColumnsOf(bytes);
    return {bytes, columns};
}

TerminalCharset OpenTerminalCharset(const char *codeset)
{
    const std::string name = codeset;
    iconv_t cd = iconv_open((name + "//TRANSLIT").c_str(), "UTF-8");
    if (cd == NoConverter)
        cd = iconv_open(name.c_str(), "UTF-8");
    return {cd, name != "UTF-8", {}};
}

void CloseTerminalCharset(TerminalCharset &charset)
{
    if (charset.converter != NoConverter)
        iconv_close(charset.converter);
    charset.converter = NoConverter;
}

void MeasureTerminalChars(const std::u32string &text, TerminalCharset &charset)
{
    for (const char32_t ch : text)
        Known(charset, ch);
}

std::vector<std::string> TerminalLines(const std::u32string &text, int columns, TerminalCharset &charset)
{
    // Scrolled, not clipped: the terminal keeps what goes off its top.
    const TextLimits limits = {columns, std::size_t(-1), 0};
    const TextLayout layout = LayoutText(text, limits, MeasureColumns, &charset);
    std::vector<std::string> lines;
    lines.reserve(layout.lines.size());
    for (const TextLine &line : layout.lines) {
        std::string bytes;
        for (std::size_t i = line.begin; i < line.end; ++i)
            bytes += Known(charset, text[i]).bytes;
        lines.push_back(bytes);
    }
    return lines;
}
