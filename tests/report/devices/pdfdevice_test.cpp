/*
 * Prints sample reports through the PDF device and reads the files back to check page count,
 * paper, text positions, fonts and characters. Pages come either as a finished list or from a
 * source that makes them one at a time, and print() returns how many it printed. The last tests
 * cover output paths that cannot be written, where the device must throw a DeviceError and leave
 * what is already there untouched.
 */
#include "report/draw/errors.h"
#include "report/devices/pdfdevice.h"

#include "pdftext.h"
#include "samplepages.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <functional>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so each has its own temporary folder, which is
// deleted with it.
class PdfDevice : public testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(PdfDevice, WritesEveryPageOnTheReportsPaper)
{
    const QString pdf = path("pages.pdf");
    TppPageList pages = sample::pages(3);
    EXPECT_EQ(devices::TppPdfDevice(pdf).print(pages), 3);
    EXPECT_EQ(pdftest::pageCount(pdf), 3);
    // The second page is measured, so the paper is checked beyond the first page. 11 by 8.5 inches
    // is 792 by 612 points.
    const QSizeF size = pdftest::pageSize(pdf, 2);
    EXPECT_NEAR(size.width(), 792, 0.5);  // 11 inches across: landscape Letter
    EXPECT_NEAR(size.height(), 612, 0.5);
}

TEST_F(PdfDevice, TextIsSelectableAtItsLayoutPosition)
{
    const QString pdf = path("text.pdf");
    TppPageList pages = sample::pages(3);
    devices::TppPdfDevice(pdf).print(pages);
    const auto words = pdftest::words(pdf);

    const pdftest::Word* title = pdftest::find(words, 1, "Contacts");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->box.left(), pdftest::points(sample::kTitleLeft), 1.0);
    // The top of the character cell at the command's top.
    EXPECT_NEAR(title->box.top(), pdftest::points(sample::kTitleTop), 1.5);

    // Right-aligned: the last word ends at the right edge of its box.
    const pdftest::Word* three = pdftest::find(words, 3, "3");
    ASSERT_NE(three, nullptr);
    EXPECT_NEAR(three->box.right(), pdftest::points(sample::kPageNoLeft + sample::kPageNoWidth), 1.0);
    EXPECT_NE(pdftest::find(words, 3, "Page"), nullptr);
    // The same search on page 2 finds nothing, so the match above really belongs to page 3.
    EXPECT_EQ(pdftest::find(words, 2, "3"), nullptr);
}

TEST_F(PdfDevice, EmbedsTheResolvedFonts)
{
    const QString pdf = path("fonts.pdf");
    TppPageList pages = sample::pages(1);
    devices::TppPdfDevice(pdf).print(pages);
    const auto fonts = pdftest::fonts(pdf);
    ASSERT_FALSE(fonts.isEmpty());
    QStringList names;
    for (const auto& f : fonts) {
        // A font that is not embedded would be replaced by whatever the reader's machine offers,
        // which could change the look and width of the text.
        EXPECT_TRUE(f.embedded) << f.name.toStdString();
        names << f.name;
    }
    const QString all = names.join(' ');
    // PDF writers often put a subset prefix before the font name, so the names are searched for
    // and not compared whole.
    EXPECT_TRUE(all.contains("LiberationSerif-BoldItalic")) << all.toStdString();
    EXPECT_TRUE(all.contains("DejaVuSans")) << all.toStdString();
}

TEST_F(PdfDevice, WingDingsBoxComesOutAsItsUnicodeCharacter)
{
    const QString pdf = path("box.pdf");
    TppPageList pages = sample::pages(1);
    devices::TppPdfDevice(pdf).print(pages);
    // The extracted text must hold the Unicode character itself and not the letter code used by
    // the symbol font, so that copying and searching work.
    EXPECT_TRUE(pdftest::pageText(pdf, 1).contains(QString::fromUcs4(U"\u2611")));
}

// The source counts the pages it makes and the most that exist at once. A peak of 1 over 25 pages
// means each page is released before the next is made, so memory use does not grow with the length
// of the report.
TEST_F(PdfDevice, StreamingKeepsOnePageAliveAtATime)
{
    sample::CountingSource source(25);
    EXPECT_EQ(devices::TppPdfDevice(path("stream.pdf")).print(source), 25);
    EXPECT_EQ(source.made(), 25);
    EXPECT_EQ(source.mostAlive(), 1);
    EXPECT_EQ(pdftest::pageCount(path("stream.pdf")), 25);
}

// The return value counts printed pages, so it is 0 although the file has one blank page. That
// page still has the landscape width of 792 points, with no report page to take it from.
TEST_F(PdfDevice, EmptySourceGivesOneBlankPage)
{
    sample::CountingSource source(0);
    EXPECT_EQ(devices::TppPdfDevice(path("empty.pdf")).print(source), 0);
    EXPECT_EQ(pdftest::pageCount(path("empty.pdf")), 1);
    EXPECT_NEAR(pdftest::pageSize(path("empty.pdf")).width(), 792, 0.5);
}

TEST_F(PdfDevice, UnwritablePlaceIsAnError)
{
    TppPageList pages = sample::pages(1);
    try {
        devices::TppPdfDevice(path("no/such/folder/out.pdf")).print(pages);
        // Without this line the test would pass when print() throws nothing.
        FAIL() << "no error";
    } catch (const draw::DeviceError& e) {
        EXPECT_NE(std::string(e.what()).find("out.pdf"), std::string::npos) << e.what();
    }
}

// An output path that names something other than a file is refused and left
// as it was: never replaced by the document.
TEST_F(PdfDevice, NonRegularOutputIsRefusedAndKept)
{
    // Each make function runs inside the loop and returns the path it created, or an empty string
    // if that failed, which stops the test there. Opening a pipe for writing normally blocks while
    // nobody reads it, so a device that opened the path before checking it could hang here.
    const struct {
        const char* name;
        std::function<QString()> make;
    } cases[] = {
        {"named pipe",
         [&] {
             const QString p = path("pipe.pdf");
             return ::mkfifo(p.toLocal8Bit().constData(), 0644) == 0 ? p : QString();
         }},
        {"folder",
         [&] {
             const QString p = path("folder.pdf");
             return QDir().mkdir(p) ? p : QString();
         }},
        {"socket",
         [&] {
             // Not a device: a failing check must not be able to touch /dev.
             const QString p = path("socket.pdf");
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             // The address was zeroed above and at most one byte less than its size is copied, so
             // the path stays zero-terminated.
             std::strncpy(addr.sun_path, p.toLocal8Bit().constData(), sizeof addr.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             // bind() is what creates the socket's entry in the folder. The entry stays after the
             // descriptor is closed, so the target is still there for the device to meet.
             const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
             ::close(fd);
             return made ? p : QString();
         }},
    };
    TppPageList pages = sample::pages(1);
    for (const auto& c : cases) {
        const QString target = c.make();
        ASSERT_FALSE(target.isEmpty()) << c.name;
        struct stat before {};
        ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &before), 0);
        try {
            devices::TppPdfDevice(target).print(pages);
            // Records the failure without leaving the function, so the check for a replaced target
            // and the other cases still run.
            ADD_FAILURE() << c.name << ": printed";
        } catch (const draw::DeviceError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write the PDF file \"" + target.toStdString() + "\": it is not a regular file")
                << c.name;
        }
        struct stat after {};
        ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &after), 0);
        // The same inode number means the entry was not swapped for a new file. The type is
        // compared as well, because a file system may reuse the number of a deleted entry.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name << " was replaced";
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.name;
    }
}

}  // namespace
