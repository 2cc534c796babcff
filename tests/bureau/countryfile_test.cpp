// The country file read from both its forms, its errors, and the packaged
// copy where the machine has it.
#include "fixture.h"

#include "bureau/resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bureau;

namespace {

// Main prefixes and continents: the two forms name a few entities
// differently ("United States of America" and "United States").
QStringList entityLines(const TCountryFile& file)
{
    // One line for each entity in file order, such as "DL|EU" for Germany. Comparing two such
    // lists therefore checks the number and order of the entities as well as their values.
    QStringList lines;
    for (const TEntity& e : file.Entities())
        lines.append(e.MainPrefix + u'|' + e.Continent);
    return lines;
}

QString prefixOf(const TEntity* e)
{
    // An unresolved call becomes an empty string, so two files that both fail to place a call
    // still count as agreeing.
    return e ? e->MainPrefix : QString();
}

TEST(CountryFile, BothFormsReadAlikeAndAwardOnlyEntitiesAreLeftOut)
{
    const TCountryFile dat = TCountryFile::FromDat(kSmallDat);
    const TCountryFile csv = TCountryFile::FromCsv(kSmallCsv);
    EXPECT_EQ(entityLines(dat), entityLines(csv));
    for (int i = 0; i < dat.EntityCount(); ++i)
        EXPECT_EQ(dat.Entities()[std::size_t(i)].Name, csv.Entities()[std::size_t(i)].Name);
    // The small file has 16 entries, and the one marked with a star, *IT9, is dropped, which
    // leaves 15.
    EXPECT_EQ(dat.EntityCount(), 15);
    EXPECT_FALSE(entityLines(dat).join(u'\n').contains(QStringLiteral("Sicily")));
    // The calls cover plain prefixes, a prefix before the call, exact entries, overlapping
    // prefixes and the dropped award entity. Both forms must lead to the same entity for each.
    for (const char* call : {"DL1AA", "EA8/DL1AA/P", "IT9ABC", "IT9XYZ", "K1HI", "KH6ABC", "UA9XX", "RA3AA",
                             "3D2AG/P", "3D2AG", "II0PN/MM"}) {
        const TEntity* a = ResolveCall(dat, QLatin1String(call));
        const TEntity* b = ResolveCall(csv, QLatin1String(call));
        // Stops before the names are read when either file gives no entity.
        ASSERT_TRUE(a && b) << call;
        EXPECT_EQ(a->Name, b->Name) << call;
    }
}

// A file to write and the error that reading it must raise. The extension of the name goes with
// the form of the text.
struct TBadFile {
    const char* name;
    QByteArray text;
    const char* message;  // a part of the error
};

TEST(CountryFile, ErrorsNameTheFileAndTheEntity)
{
    // The first header has seven fields because the value before the main prefix is left out. In
    // second.csv the first entry is good, so the error must count on to entity 2, whose line
    // breaks off after five fields. The entry in award.dat is well formed, but leaving out
    // award-only entities empties the file, so it gets the same error as a blank one.
    const TBadFile cases[] = {
        {"short.dat", "Germany: 14: 28: EU: 51.00: -10.00: DL:\n DL;\n", "entity 1 of the country file: expected 8 header fields, found 7"},
        {"noprefix.dat", "Germany: 14: 28: EU: 51.00: -10.00: -1.0: :\n DL;\n", "entity 1 of the country file: no name or main prefix"},
        {"second.csv", "DL,Germany,230,EU,14,28,51.00,-10.00,-1.0,DL;\nEA,Spain,281,EU,14;\n", "entity 2 of the country file: expected 10 fields, found 5"},
        {"empty.dat", "\n\n", "it lists no entity"},
        {"award.dat", "Sicily: 15: 28: EU: 37.50: -14.00: -1.0: *IT9:\n IT9;\n", "it lists no entity"},
    };
    QTemporaryDir dir;
    for (const TBadFile& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.text);
        // Closing writes out the buffered text, which Load needs to find when it opens the file by
        // its path.
        out.close();
        try {
            TCountryFile::Load(path);
            // Reached when Load doesn't throw, so a bad file that is accepted fails the test.
            ADD_FAILURE() << c.name << " was read";
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            // The full path must be in the message, along with the part that names the entity or
            // the reason.
            EXPECT_TRUE(message.contains(path)) << message.toStdString();
            EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
        }
    }
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    try {
        TCountryFile::Load(missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const std::runtime_error& e) {
        // Just the start is fixed; whatever follows the path is left open.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("cannot read the country file ") + missing));
    }
}

TEST(CountryFile, AChosenCopyComesBeforeThePackagedOne)
{
    // A chosen path comes back unchanged, although the test never creates such a file.
    EXPECT_EQ(FindCountryFile(QStringLiteral("/home/op/cty-2027.dat")), QStringLiteral("/home/op/cty-2027.dat"));
    const QString packaged = FindCountryFile(QString());
    // The outcome depends on the machine: cty.dat is preferred where it exists, and otherwise the
    // answer is cty.csv or nothing.
    if (QFileInfo(PackagedCountryFileDirectory() + QStringLiteral("/cty.dat")).isFile())
        EXPECT_EQ(packaged, PackagedCountryFileDirectory() + QStringLiteral("/cty.dat"));
    else
        EXPECT_TRUE(packaged.isEmpty() || packaged.endsWith(QStringLiteral("/cty.csv")));
}

// The program's choice of file, kept in its settings, and read once for
// each file it names.
TEST(CountryFile, TheProgramReadsTheChosenCopyOnceAndTellsOnceWhenItFails)
{
    // The settings are sent to a temporary directory before the first choice is stored, which
    // keeps the test away from the user's own settings.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString mine = config.filePath(QStringLiteral("cty-2027.dat"));
    QFile out(mine);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kSmallDat);
    out.close();

    SetChosenCountryFile(mine);
    EXPECT_EQ(ChosenCountryFile(), mine);
    TCountryFileCache cache;
    QString notice;
    const TCountryFile* first = cache.Get(&notice);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Path(), mine);
    EXPECT_EQ(first->EntityCount(), 15);
    // The same pointer again shows that the file was not read a second time.
    EXPECT_EQ(cache.Get(&notice), first);
    EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();

    // A new name makes the cache try again. The pointer in `first` isn't used from here on.
    SetChosenCountryFile(mine + QStringLiteral(".gone"));
    EXPECT_EQ(cache.Get(&notice), nullptr);
    EXPECT_TRUE(notice.startsWith(QStringLiteral("cannot read the country file ") + mine + QStringLiteral(".gone")));
    EXPECT_TRUE(notice.endsWith(QStringLiteral(": the bureau order follows the log's Prefix field.")));
    // Cleared so that the next call shows whether the cache writes the notice again; for the same
    // failing file it must stay silent.
    notice.clear();
    EXPECT_EQ(cache.Get(&notice), nullptr);
    EXPECT_TRUE(notice.isEmpty()) << "told twice: " << notice.toStdString();

    SetChosenCountryFile(QString());
    EXPECT_TRUE(ChosenCountryFile().isEmpty());
    // With no choice stored, the cache must give a file exactly when a packaged one is found, so
    // the check holds on machines with and without one.
    EXPECT_EQ(cache.Get(&notice) != nullptr, !FindCountryFile(QString()).isEmpty());
}

// The packaged file, in both forms: the same entities, and the rules over
// real entries.
TEST(CountryFile, ThePackagedFileInBothFormsPlacesCallsAlike)
{
    const QString dir = PackagedCountryFileDirectory();
    // Comparing the forms needs both files; with one missing the test is skipped and doesn't fail.
    if (!QFileInfo(dir + QStringLiteral("/cty.dat")).isFile() || !QFileInfo(dir + QStringLiteral("/cty.csv")).isFile())
        GTEST_SKIP() << "no packaged country file in " << dir.toStdString();
    const TCountryFile dat = TCountryFile::Load(dir + QStringLiteral("/cty.dat"));
    const TCountryFile csv = TCountryFile::Load(dir + QStringLiteral("/cty.csv"));
    // A loose lower bound, so that entities added to the packaged file don't break the test.
    EXPECT_GT(dat.EntityCount(), 300);
    EXPECT_EQ(entityLines(dat), entityLines(csv));
    for (const TEntity& e : dat.Entities()) {
        // Builds a call for each entity from the part of its main prefix before any slash: "3D2/r"
        // gives "3D21AB". With the slash kept, the text would be taken for a call of two parts.
        const QString call = e.MainPrefix.section(u'/', 0, 0) + QStringLiteral("1AB");
        EXPECT_EQ(prefixOf(ResolveCall(dat, call)), prefixOf(ResolveCall(csv, call))) << call.toStdString();
    }
    // The names are spelled as in cty.dat, so these calls are resolved with that form alone.
    const struct {
        const char* call;
        const char* entity;
    } real[] = {{"EA8/DL1AA/P", "Canary Islands"}, {"DL1AA/EA8", "Canary Islands"}, {"IT9ABC", "Italy"},
                {"IG9XX", "Italy"},               {"K1ABC", "United States of America"},
                {"9A/OH0OWN/P", "Croatia"},       {"OH0OWN", "Aland Islands"}};
    for (const auto& c : real) {
        const TEntity* e = ResolveCall(dat, QLatin1String(c.call));
        // An unplaced call gives an empty name and fails with the call in the message, without
        // touching a null pointer.
        EXPECT_EQ(e ? e->Name : QString(), QLatin1String(c.entity)) << c.call;
    }
}

}  // namespace
