// The designer on a virtual X server, driven with xdotool as a user would:
// the two check box buttons on their palettes with their images and hints,
// a box of each kind placed on the detail band by clicking, the data-aware
// box set up through "Settings..." on its popup menu, and the plain box's
// style chosen on the edit toolbar.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Polls `done` for up to `ms` milliseconds.
bool waitFor(const std::function<bool()>& done, int ms)
{
    // Only the pauses count towards `ms`, not the time spent in `done`, so a condition that itself
    // waits makes the whole take longer. The extra call at the end catches a change during the
    // last pause.
    for (int waited = 0; waited < ms; waited += 100) {
        if (done())
            return true;
        QThread::msleep(100);
    }
    return done();
}

// A file that is missing or cannot be opened reads as empty. The polling callers rely on this,
// since the host may not have written the file yet.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Input goes out through xdotool, and what came of it is read back from the text files the host
// writes into m_dir. The X server has to be up first, because both the host and xdotool need its
// display number.
class DesignerOnX : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Xvfb picks a free display and writes its number to the pipe.
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        ASSERT_TRUE(m_xvfb.waitForStarted(10000));
        // No event loop runs in this test, so QProcess takes in output only during a waiting call;
        // canReadLine by itself would look at an unchanging buffer.
        ASSERT_TRUE(waitFor([&] { return m_xvfb.canReadLine() || m_xvfb.waitForReadyRead(100); }, 20000));
        // An answer of "1" becomes ":1". Without an answer only the colon is left, which the next
        // check catches.
        m_display = ":" + QString::fromLatin1(m_xvfb.readLine()).trimmed();
        ASSERT_NE(m_display, ":");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        // Keeps the host's settings in the temporary directory, so that the user's own neither
        // affect the run nor get changed by it.
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        m_host.setProcessEnvironment(env);
        // Brings the host's error output into readAll, which is printed when the palette never
        // appears.
        m_host.setProcessChannelMode(QProcess::MergedChannels);
        m_host.start(KORVEL_DESIGNER_HOST, {m_dir.path()});
        ASSERT_TRUE(m_host.waitForStarted(10000));
    }

    void TearDown() override
    {
        // The host is stopped before the X server, so that it does not lose its display while
        // shutting down. Each gets five seconds to end by itself before it is killed. This also
        // runs after a failed SetUp, where a process that never started is skipped.
        for (QProcess* p : {&m_host, &m_xvfb}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished();
                }
            }
        }
    }

    bool xdotool(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        // A program that fails to start, hangs for ten seconds or reports an error gives false, so
        // the callers' assertions stop at the step that failed.
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }

    bool click(int x, int y)
    {
        // The chain ends at the first failure, so the button is never pressed where the pointer
        // did not arrive.
        return xdotool({"mousemove", QString::number(x), QString::number(y)}) &&
               xdotool({"mousedown", "1"}) && xdotool({"mouseup", "1"});
    }

    QString path(const char* file) const { return m_dir.filePath(file); }

    // Waits until the host has looked at the window twice more since now, so
    // that its files tell what the input sent before did.
    bool seenByTheHost()
    {
        const auto polls = [&] { return readFile(path("polls.txt")).trimmed().toInt(); };
        const int now = polls();
        // Two looks are needed because the first may already have been under way when the input
        // was sent. With 7 read now, the wait ends at 9. A file not yet written counts as 0.
        return waitFor([&] { return polls() >= now + 2; }, 20000);
    }

    // Declared first and therefore destroyed last, after the processes that use the directory.
    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_host;
    QString m_display;
};

// "X Y CAPTION" lines (menu items) or "NAME X Y" lines (controls).
QMap<QString, QPoint> places(const QByteArray& text, bool captionLast)
{
    QMap<QString, QPoint> out;
    for (const QByteArray& line : text.split('\n')) {
        QStringList f = QString::fromUtf8(line).split(' ');
        // Drops the empty piece after the last line break and anything else too short. The
        // dialog's "TITLE Checkbox Settings" line does get through, as an entry named TITLE at
        // 0,0, which no caller looks up.
        if (f.size() < 3)
            continue;
        // A caption may contain blanks, so everything from the third word on is joined again: "10
        // 20 Save As" gives "Save As" at 10,20. A name that occurs twice keeps its last position.
        if (captionLast)
            out[f.mid(2).join(' ')] = QPoint(f[0].toInt(), f[1].toInt());
        else
            out[f[0]] = QPoint(f[1].toInt(), f[2].toInt());
    }
    return out;
}

// Filled by position from a line of palette.txt, so the order of the members must match the order
// of the fields after the class name.
struct Button {
    QString palette;
    int index = -1;
    int count = 0;
    int x = 0;
    int y = 0;
    bool frame = false;
    bool clear = false;
    QString hint;
};

TEST_F(DesignerOnX, BothButtonsAreOnTheirPalettesAndPlaceABox)
{
    ASSERT_TRUE(waitFor([&] { return QFile::exists(path("palette.txt")); }, 60000))
        << m_host.readAll().toStdString();
    QMap<QString, Button> buttons;
    int bandX = -1;
    int bandY = -1;
    for (const QByteArray& line : readFile(path("palette.txt")).split('\n')) {
        QStringList f = QString::fromUtf8(line).split(' ');
        if (f.size() == 3 && f[0] == "BAND") {
            bandX = f[1].toInt();
            bandY = f[2].toInt();
        } else if (f.size() == 9) {
            // The fields are separated by blanks, so a palette name comes with underscores, as in
            // "Standard_Components", and gets its blanks back here. A hint containing a blank
            // would make ten fields, and the line would be ignored.
            buttons[f[0]] = {f[1].replace('_', ' '), f[2].toInt(), f[3].toInt(), f[4].toInt(),
                             f[5].toInt(), f[6] == "1", f[7] == "1", f[8]};
        }
    }
    // Checked before the lookups below, because operator[] would quietly add an empty button for a
    // missing name.
    ASSERT_TRUE(buttons.contains("TmyCheckBox") && buttons.contains("TmyDBCheckBox"))
        << readFile(path("palette.txt")).toStdString();
    // Still -1 if no BAND line was found, and then there would be nowhere to click.
    ASSERT_GE(bandX, 0) << readFile(path("palette.txt")).toStdString();

    const Button plain = buttons["TmyCheckBox"];
    EXPECT_EQ(plain.palette, "Standard Components");
    EXPECT_EQ(plain.hint, "CheckBox");
    const Button data = buttons["TmyDBCheckBox"];
    EXPECT_EQ(data.palette, "Data Components");
    EXPECT_EQ(data.hint, "DBCheckBox");
    for (const Button& b : {plain, data}) {
        // Position 10 is after the platform's own buttons.
        EXPECT_EQ(b.index, b.count - 1) << b.palette.toStdString();
        EXPECT_GT(b.count, 1) << b.palette.toStdString();
        EXPECT_TRUE(b.frame && b.clear) << b.palette.toStdString() << ": not the check box image";
    }

    struct Placement {
        Button button;
        const char* className;
        // Horizontal offset from the band's point. The second box goes 120 pixels to the right, so
        // that the click does not land on the first one.
        int dx;
    };
    for (const Placement& p : {Placement{plain, "TmyCheckBox", 0}, Placement{data, "TmyDBCheckBox", 120}}) {
        ASSERT_TRUE(click(p.button.x, p.button.y));
        ASSERT_TRUE(seenByTheHost());
        // Where the band is now: a selection shows the edit toolbar, which
        // moves the surface.
        const QMap<QString, QPoint> now = places(readFile(path("elements.txt")), false);
        if (now.contains("BAND")) {
            bandX = now["BAND"].x();
            bandY = now["BAND"].y();
        }
        ASSERT_TRUE(click(bandX + p.dx, bandY));
        // The separators before and the line break after make this match a whole class name in the
        // layout.
        const QByteArray object = QByteArray(": ") + p.className + "\n";
        EXPECT_TRUE(waitFor([&] { return readFile(path("layout.txt")).contains(object); }, 20000))
            << p.className << " not placed:\n" << readFile(path("layout.txt")).toStdString();
    }
    const QByteArray layout = readFile(path("layout.txt"));
    // Both boxes must be listed after the detail band begins, so one that landed in something
    // listed earlier is not accepted.
    const QByteArray detail = layout.mid(layout.indexOf("TppDetailBand"));
    EXPECT_TRUE(detail.contains(": TmyCheckBox\n") && detail.contains(": TmyDBCheckBox\n")) << layout.toStdString();

    // The data-aware box's popup menu, its "Settings..." item, the dialog.
    ASSERT_TRUE(seenByTheHost());
    // Positions are read afresh after the wait, since placing and selecting a box can move the
    // surface.
    const QMap<QString, QPoint> elements = places(readFile(path("elements.txt")), false);
    ASSERT_TRUE(elements.contains("myDBCheckBox1")) << readFile(path("elements.txt")).toStdString();
    const QPoint box = elements["myDBCheckBox1"];
    ASSERT_TRUE(xdotool({"mousemove", QString::number(box.x()), QString::number(box.y()), "click", "3"}));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(path("menu.txt")); }, 20000));
    const QMap<QString, QPoint> items = places(readFile(path("menu.txt")), true);
    EXPECT_FALSE(items.contains("Checked")) << readFile(path("menu.txt")).toStdString();
    ASSERT_TRUE(items.contains("Settings...")) << readFile(path("menu.txt")).toStdString();
    ASSERT_TRUE(click(items["Settings..."].x(), items["Settings..."].y()));

    ASSERT_TRUE(waitFor([&] { return QFile::exists(path("dialog.txt")); }, 20000));
    const QByteArray dialog = readFile(path("dialog.txt"));
    ASSERT_TRUE(dialog.startsWith("TITLE Checkbox Settings\n")) << dialog.toStdString();
    const QMap<QString, QPoint> controls = places(dialog, false);
    ASSERT_TRUE(controls.contains("edtBooleanTrue") && controls.contains("btnOK")) << dialog.toStdString();
    ASSERT_TRUE(click(controls["edtBooleanTrue"].x(), controls["edtBooleanTrue"].y()));
    // The click puts the cursor into the existing "True". Selecting it all makes the typed text
    // replace it instead of being added to it.
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "Yes"}));
    ASSERT_TRUE(click(controls["btnOK"].x(), controls["btnOK"].y()));
    // The layout file is the proof that OK carried the text from the dialog into the component, so
    // it is polled until the host has written it again.
    EXPECT_TRUE(waitFor([&] { return readFile(path("layout.txt")).contains("BooleanTrue = 'Yes'"); }, 20000))
        << readFile(path("layout.txt")).toStdString();

    // Selecting the plain box shows its styles on the edit toolbar; the last
    // entry is "X only".
    ASSERT_TRUE(seenByTheHost());
    const QPoint plainBox = places(readFile(path("elements.txt")), false).value("myCheckBox1");
    ASSERT_TRUE(click(plainBox.x(), plainBox.y()));
    // The pick list exists only once the selection has brought up the toolbar, so its position
    // cannot be read before this.
    ASSERT_TRUE(waitFor([&] { return places(readFile(path("elements.txt")), false).contains("PICK"); }, 20000))
        << readFile(path("elements.txt")).toStdString();
    const QPoint pick = places(readFile(path("elements.txt")), false).value("PICK");
    ASSERT_TRUE(click(pick.x(), pick.y()));
    ASSERT_TRUE(seenByTheHost());
    // End goes to the last entry of the opened list and Return takes it. That is index 3, which is
    // csXMark.
    ASSERT_TRUE(xdotool({"key", "End", "Return"}));
    EXPECT_TRUE(waitFor([&] {
        const QString now = QString::fromUtf8(readFile(path("layout.txt")));
        // Cuts out the plain box's own block: all that follows its class line, up to the first
        // "end". A style belonging to the data-aware box cannot satisfy the check, and a layout
        // without the box gives an empty text and keeps the wait going.
        return now.section(": TmyCheckBox\n", 1).section("end", 0, 0).contains("Style = csXMark");
    }, 20000)) << readFile(path("layout.txt")).toStdString();
}

}  // namespace
