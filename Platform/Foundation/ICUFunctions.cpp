// The functions of ICU the platform calls (number formats, graphemes, NFC,
// character types, the direction of a language), opened on first use (see
// Platform/Loader/LazyLibrary.h): a saver that draws no formatted number or
// walks no text by graphemes never loads ICU, whose two libraries cost more
// to load and relocate than most savers' pictures. Callers reach ICU through
// its C interface only, so that no C++ symbol of ICU is bound at load time.
// Without the libraries every call fails as ICU's own do: null objects,
// lengths of zero.
#include "Platform/Loader/LazyLibrary.h"

// ICU's headers declare its functions exported; the stand-ins below are this
// library's own, and a compiler may refuse to define them hidden otherwise.
#define U_EXPORT

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/unumberformatter.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>
#include <unicode/uvernum.h>

namespace {
// The common library comes with the internationalisation one, which needs it.
platform::LazyLibrary libICU("libicui18n.so." U_ICU_VERSION_SHORT);
}

HV_LAZY_FUNCTION(libICU, 0, int32_t, uloc_forLanguageTag,
    (const char* tag, char* localeID, int32_t capacity, int32_t* parsedLength, UErrorCode* status),
    (tag, localeID, capacity, parsedLength, status))
HV_LAZY_FUNCTION(libICU, false, UBool, uloc_isRightToLeft, (const char* locale), (locale))
HV_LAZY_FUNCTION(libICU, 0, int8_t, u_charType, (UChar32 c), (c))
HV_LAZY_FUNCTION(libICU, 0xfffd, UChar32, utf8_prevCharSafeBody,
    (const uint8_t* s, int32_t start, int32_t* pi, UChar32 c, UBool strict), (s, start, pi, c, strict))
HV_LAZY_FUNCTION(libICU, nullptr, UBreakIterator*, ubrk_open,
    (UBreakIteratorType type, const char* locale, const UChar* text, int32_t length, UErrorCode* status),
    (type, locale, text, length, status))
HV_LAZY_FUNCTION(libICU, , void, ubrk_setUText, (UBreakIterator * iterator, UText* text, UErrorCode* status), (iterator, text, status))
HV_LAZY_FUNCTION(libICU, UBRK_DONE, int32_t, ubrk_next, (UBreakIterator * iterator), (iterator))
HV_LAZY_FUNCTION(libICU, , void, ubrk_close, (UBreakIterator * iterator), (iterator))
HV_LAZY_FUNCTION(libICU, nullptr, UText*, utext_openUTF8, (UText * text, const char* s, int64_t length, UErrorCode* status),
    (text, s, length, status))
HV_LAZY_FUNCTION(libICU, nullptr, UText*, utext_close, (UText * text), (text))
HV_LAZY_FUNCTION(libICU, nullptr, const UNormalizer2*, unorm2_getNFCInstance, (UErrorCode * status), (status))
HV_LAZY_FUNCTION(libICU, 0, int32_t, unorm2_normalize,
    (const UNormalizer2* normalizer, const UChar* source, int32_t length, UChar* destination, int32_t capacity, UErrorCode* status),
    (normalizer, source, length, destination, capacity, status))
HV_LAZY_FUNCTION(libICU, nullptr, UNumberFormatter*, unumf_openForSkeletonAndLocale,
    (const UChar* skeleton, int32_t length, const char* locale, UErrorCode* status), (skeleton, length, locale, status))
HV_LAZY_FUNCTION(libICU, nullptr, UFormattedNumber*, unumf_openResult, (UErrorCode * status), (status))
HV_LAZY_FUNCTION(libICU, , void, unumf_formatDouble,
    (const UNumberFormatter* formatter, double value, UFormattedNumber* result, UErrorCode* status), (formatter, value, result, status))
HV_LAZY_FUNCTION(libICU, , void, unumf_formatInt,
    (const UNumberFormatter* formatter, int64_t value, UFormattedNumber* result, UErrorCode* status), (formatter, value, result, status))
HV_LAZY_FUNCTION(libICU, 0, int32_t, unumf_resultToString,
    (const UFormattedNumber* result, UChar* buffer, int32_t capacity, UErrorCode* status), (result, buffer, capacity, status))
HV_LAZY_FUNCTION(libICU, , void, unumf_close, (UNumberFormatter * formatter), (formatter))
HV_LAZY_FUNCTION(libICU, , void, unumf_closeResult, (UFormattedNumber * result), (result))
