#pragma once
// The core's UTF-16 strings and Windows wide strings hold the same 16-bit units.
#include <string>
#include <string_view>

namespace tv {

inline std::wstring W(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }
inline std::u16string U(std::wstring_view s) { return std::u16string(s.begin(), s.end()); }
inline std::u16string U(const wchar_t* s) { return s ? U(std::wstring_view(s)) : std::u16string(); }

}  // namespace tv
