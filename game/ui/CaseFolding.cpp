#include "game/ui/CaseFolding.h"

#include <locale.h>
#include <wctype.h>

#include "engine/ui/Utf8.h"

namespace game {

namespace CaseFolding {

namespace {
// The UTF-8 character tables, opened once and never changed: the process's own locale
// stays untouched. Null where C.UTF-8 is missing, and then only ASCII is lowered.
locale_t Utf8Tables() {
    static const locale_t tables = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return tables;
}

char32_t LowerCodePoint(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    locale_t tables = Utf8Tables();
    return tables ? char32_t(towlower_l(wint_t(c), tables)) : c;
}
}  // namespace

std::string Lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size(); pos += engine::utf8::SequenceLength(text, pos))
        engine::utf8::Append(out, LowerCodePoint(engine::utf8::DecodeAt(text, pos)));
    return out;
}

}  // namespace CaseFolding

}  // namespace game
