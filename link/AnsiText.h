// Conversion between UTF-8 (the program's text) and the 8-bit ANSI code page of
// the strings stored in records (Windows-1252 unless another is selected).
// Characters the code page lacks become '?'; the Greek mu of the timebase texts
// ("1μs") is stored as the micro sign when the code page has no Greek mu.
#pragma once

#include "link/ShortString.h"

#include <string>
#include <string_view>

namespace orv {

// Selects the code page by its iconv name (e.g. "WINDOWS-1251").  Returns false
// and keeps the current one when the name is unknown.
bool setAnsiCodePage(const std::string& name);
const std::string& ansiCodePage();

// UTF-8 -> code-page bytes.  Invalid UTF-8 and unmappable characters give '?'.
std::string toAnsi(std::string_view utf8);
// Code-page bytes -> UTF-8.  Bytes the code page leaves undefined give '?'.
std::string fromAnsi(std::string_view ansi);

// Stores a UTF-8 text into a record string, cut to N code-page bytes.
template <std::size_t N>
void setText(ShortString<N>& s, std::string_view utf8)
{
    s.setBytes(toAnsi(utf8));
}

// The meaningful part of a record string as UTF-8.
template <std::size_t N>
std::string text(const ShortString<N>& s)
{
    return fromAnsi(s.bytes());
}

} // namespace orv
