// A program outside numora, built against the installed formatter: its
// headers from the include folder the package names, its code from the
// static library. The program is compiled with exceptions, as ordinary
// programs are; the library's own -fno-exceptions must not reach it. The
// headers are named by their folder, as the include folder is the prefix's
// include/.
#include <numora/convert.h>
#include <numora/template.h>

#include <cstdio>
#include <stdexcept>
#include <string>

// The text of f in radix r at the default precision, g style.
static std::string g_text(float f, int32_t r)
{
    char text[LIMBNUM_TEXT_SIZE];
    int32_t n = limbnum_text(text, f, r, 6, r, limbnum_native_style);
    return std::string(text, static_cast<size_t>(n));
}

// The text of f in radix 10 laid out by a printf-style template.
static std::string template_text(const char *layout, float f)
{
    t_limbtemplate t;
    if (!limbtemplate_parse(&t, layout))
        throw std::invalid_argument(std::string("bad template ") + layout);
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text(text, &t, f, 10, limbtemplate_precision(&t), 10,
        limbnum_native_style);
    return std::string(text, static_cast<size_t>(n));
}

int main()
{
    try {
        std::printf("%s\n", g_text(255.5f, 16).c_str());
        std::printf("%s\n", template_text("%.2f", 3.14159f).c_str());
        std::printf("%s\n", template_text("%.2q", 1.0f).c_str());
    } catch (const std::invalid_argument &e) {
        std::printf("%s\n", e.what());
    }
    return 0;
}
