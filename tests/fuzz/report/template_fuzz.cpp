// libFuzzer target for one reader of stored templates (text or binary, chosen
// at build time). Input is refused with ETemplateError or becomes a layout;
// a layout it becomes must save and load again to the same stored bytes.
#include "report/model/errors.h"
#include "report/model/report.h"
#include "report/model/templatetree.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (IsBinaryTemplate(input) != bool(KORVEL_FUZZ_BINARY))
        return -1;
    TppReport report;
    try {
        report.LoadFromBytes(input);
    } catch (const ETemplateError&) {
        return 0;
    }
    const QByteArray saved = KORVEL_FUZZ_BINARY ? report.SaveToBinary() : report.SaveToText();
    TppReport again;
    try {
        again.LoadFromBytes(saved);
    } catch (const ETemplateError& e) {
        std::fprintf(stderr, "a saved layout does not load: %s\n", e.what());
        std::abort();
    }
    if ((KORVEL_FUZZ_BINARY ? again.SaveToBinary() : again.SaveToText()) != saved) {
        std::fprintf(stderr, "a saved layout loads to another layout\n");
        std::abort();
    }
    return 0;
}
