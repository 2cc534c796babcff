// Pictures held in a layout or a record: a PNG cut short is not drawn, and
// says so once in the program's own words.
#include "report/model/components.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Global because Qt's message handler is a plain function pointer and cannot carry a list of its
// own.
QStringList messages;

void keep(QtMsgType, const QMessageLogContext&, const QString& message)
{
    messages.append(message);
}

// What `work` writes to standard error past Qt's message handler.
template <typename F>
QByteArray standardErrorOf(F&& work)
{
    QTemporaryFile capture;
    EXPECT_TRUE(capture.open());
    // Text still buffered from before must go to the real standard error, not into the capture;
    // the flush after the work likewise empties the buffer before the descriptor is put back.
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    work();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    QFile read(capture.fileName());
    EXPECT_TRUE(read.open(QIODevice::ReadOnly));
    return read.readAll();
}

}  // namespace

TEST(Picture, APngCutShortIsNotDrawnAndSaysSoOnce)
{
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // The last 12 bytes of a PNG are its end chunk: length, type and checksum, four bytes each.
    // Without them the pixel data is still complete, yet the picture counts as cut short. The
    // first 8 bytes are the signature.
    const struct {
        const char* name;
        QByteArray data;
        bool drawn;
    } cases[] = {
        {"whole", png, true},
        {"half", png.left(png.size() / 2), false},
        {"without its end", png.left(png.size() - 12), false},
        {"signature only", png.left(8), false},
    };
    const QtMessageHandler previous = qInstallMessageHandler(keep);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        QImage image;
        const QByteArray printed = standardErrorOf([&] { image = model::decodeImage(c.data, QStringLiteral("ppImage1")); });
        EXPECT_EQ(!image.isNull(), c.drawn);
        // Qt's own messages go to keep, so output here would have been written directly, past the
        // handler.
        EXPECT_EQ(printed, QByteArray());
        EXPECT_EQ(messages, c.drawn ? QStringList() : QStringList{QStringLiteral("The picture of ppImage1 is cut short; it is not drawn")});
    }
    qInstallMessageHandler(previous);
}
