#include "content/charset.h"

#include <iconv.h>

#include <cerrno>

namespace plexore::content {
namespace {

struct EciCharset {
    int designator;
    const char* name;
};

// Designators 0 and 2 both stand for code page 437 (0 in the older, table-based numbering), 1 and
// 3 for ISO-8859-1. 14 and 19 are unassigned; 170 (the invariant subset of ISO 646) and 899 (binary
// data) name nothing a text can be converted from.
constexpr EciCharset kCharsets[] = {
    {0, "CP437"},        {1, "ISO-8859-1"},   {2, "CP437"},        {3, "ISO-8859-1"},   {4, "ISO-8859-2"},
    {5, "ISO-8859-3"},   {6, "ISO-8859-4"},   {7, "ISO-8859-5"},   {8, "ISO-8859-6"},   {9, "ISO-8859-7"},
    {10, "ISO-8859-8"},  {11, "ISO-8859-9"},  {12, "ISO-8859-10"}, {13, "ISO-8859-11"}, {15, "ISO-8859-13"},
    {16, "ISO-8859-14"}, {17, "ISO-8859-15"}, {18, "ISO-8859-16"}, {20, "SHIFT_JIS"},   {21, "CP1250"},
    {22, "CP1251"},      {23, "CP1252"},      {24, "CP1256"},      {25, "UTF-16BE"},    {26, "UTF-8"},
    {27, "ASCII"},       {28, "BIG5"},        {29, "GB18030"},     {30, "EUC-KR"},      {31, "GBK"},
    {32, "GB18030"},     {33, "UTF-16LE"},    {34, "UTF-32BE"},    {35, "UTF-32LE"},
};

// Closes the converter on every path.
class Converter {
  public:
    explicit Converter(const char* from) : handle_(iconv_open("UTF-8", from)) {}
    ~Converter() {
        if (valid())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const {
        // iconv_open reports failure as the handle -1.
        return handle_ != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
    }
    iconv_t get() const { return handle_; }

  private:
    iconv_t handle_;
};

}  // namespace

const char* eciCharset(int designator) noexcept {
    for (const EciCharset& entry : kCharsets) {
        if (entry.designator == designator)
            return entry.name;
    }
    return nullptr;
}

bool appendAsUtf8(const char* charset, std::string_view bytes, std::string& out) {
    if (charset == nullptr)
        return false;
    Converter converter(charset);
    if (!converter.valid())
        return false;
    const std::size_t start = out.size();
    // The interface takes a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[1024];
    while (true) {
        char* next = buffer;
        std::size_t room = sizeof buffer;
        // A null input flushes a converter that keeps shift state; done once the input is used up.
        const std::size_t done = inLeft > 0 ? iconv(converter.get(), &in, &inLeft, &next, &room)
                                            : iconv(converter.get(), nullptr, nullptr, &next, &room);
        out.append(buffer, static_cast<std::size_t>(next - buffer));
        if (done != static_cast<std::size_t>(-1)) {
            if (inLeft == 0 && next == buffer)
                return true;
            continue;
        }
        if (errno != E2BIG) {  // EILSEQ: not a text of the set; EINVAL: a character cut off
            out.resize(start);
            return false;
        }
    }
}

}  // namespace plexore::content
