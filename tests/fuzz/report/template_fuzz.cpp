// libFuzzer target for one reader of stored templates (text or binary, chosen
// at build time). Input is refused with ETemplateError or becomes a layout;
// a layout it becomes must save and load again to the same stored bytes, and
// its pages are generated and drawn, so that whatever a template can say
// reaches the page layout and the renderer.
#include "report/draw/renderer.h"
#include "report/generator/pagegenerator.h"
#include "report/model/errors.h"
#include "report/model/report.h"
#include "report/model/templatetree.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace {

// Enough pages to reach every band; a layout may make many more.
constexpr int kMostPages = 8;

void generate(TppReport& report)
{
    generator::TppPageGenerator generator(report);
    QImage image(64, 80, QImage::Format_RGB32);
    for (int i = 0; i < kMostPages; ++i) {
        std::unique_ptr<TppPage> page;
        try {
            page = generator.nextPage();
        } catch (const EReportError&) {
            return;  // refused when printing, with a message: fine
        }
        if (!page)
            return;
        QPainter painter(&image);
        draw::renderPage(painter, *page, 6, 6);
    }
}

// Qt trims its font caches from timers: without an event loop they would
// only grow from one input to the next.
void trimCaches() { QCoreApplication::processEvents(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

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
    generate(report);
    trimCaches();
    return 0;
}
