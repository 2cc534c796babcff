/*
 * Builds a throwaway Paradox database for each test and gives tests helpers to read it and to
 * answer dialogs. SetUp makes the temporary directory first, because dataPath and all later steps
 * derive their paths from it, then redirects the configuration directory, registers the alias and
 * writes both tables. Tests reach the rows through the alias and flatten a column to text with
 * column. TearDown puts back only the environment variable; the directory goes when dir_ is
 * destroyed with the fixture object.
 */
#include "fixture.h"

#include "engine/engine.h"

#include <paradox/table.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

using paradox::FieldType;

// GoogleTest finds this overload through the argument's namespace, so it has to stay outside the
// unnamed one below.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace {

// An empty string becomes a blank value, not a zero-length text, so EA3QQ gets a blank Country.
paradox::Value text(const char* s)
{
    return *s ? paradox::Value(std::string(s)) : paradox::Value(std::monostate{});
}

}  // namespace

void DataFixture::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    QDir(dir_->path()).mkpath(QStringLiteral("data"));
    QDir(dir_->path()).mkpath(QStringLiteral("config"));
    // Both the flag and the old value must be read before qputenv overwrites them. The flag is
    // needed because qgetenv returns an empty array for an unset variable as well as for an empty
    // one.
    hadXdg_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    savedXdg_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QDir(dir_->path()).filePath(QStringLiteral("config")).toUtf8());
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), dataPath(QString()), QStringLiteral("PARADOX"));

    // Values chosen to look like SQL: a quote, a semicolon, SQL words.
    const char* labels[][3] = {
        {"DL1ABC", "Germany", "DL"},          {"G4XYZ", "England", "G"},
        {"K1O'B", "United States", "K"},      {"F5AAA", "France; DROP TABLE", "F"},
        {"JA1ZZZ", "Japan' OR '1'='1", "JA"}, {"EA3QQ", "", "EA"},
    };
    paradox::Table qsl = paradox::Table::create(
        dataPath(QStringLiteral("QSLLabels.DB")).toStdString(),
        {{"Call", FieldType::Alpha, 12}, {"Country", FieldType::Alpha, 40}, {"Prefix", FieldType::Alpha, 5}});
    for (const auto& row : labels)
        qsl.append({text(row[0]), text(row[1]), text(row[2])});

    // A logical, a number and a date field, for values typed as text.
    struct Qso {
        const char* call;
        const char* band;
        std::int64_t power;
        paradox::Value sent;
        double freq;
        paradox::Value date;
    };
    const paradox::Value blank;
    // Takes the day first, while fromYmd wants the month first: day(1, 12) is 1 December 2026.
    const auto day = [](int d, int m) { return paradox::Value(paradox::Date::fromYmd(2026, m, d)); };
    // The join tests depend on this mix: DL1ABC has two contacts, ZZ9ZZ has no label, and the five
    // powers all differ, so sorting by Power gives one fixed order.
    const Qso qsos[] = {{"DL1ABC", "20m", 100, true, 14.2, day(1, 12)},   {"DL1ABC", "40m", 5, false, 7.05, day(5, 12)},
                        {"G4XYZ", "20m", 50, true, 14.25, day(10, 12)},   {"K1O'B", "10m", 400, blank, 28.4, day(30, 11)},
                        {"ZZ9ZZ", "80m", 10, false, 3.6, blank}};
    paradox::Table log = paradox::Table::create(dataPath(QStringLiteral("lb.DB")).toStdString(),
                                                {{"Call", FieldType::Alpha, 12},
                                                 {"Band", FieldType::Alpha, 4},
                                                 {"Power", FieldType::Long, 0},
                                                 {"Sent", FieldType::Logical, 0},
                                                 {"Freq", FieldType::Number, 0},
                                                 {"Date", FieldType::Date, 0}});
    for (const Qso& q : qsos)
        log.append({text(q.call), text(q.band), paradox::Value(q.power), q.sent, paradox::Value(q.freq), q.date});
}

void DataFixture::TearDown()
{
    if (hadXdg_)
        qputenv("XDG_CONFIG_HOME", savedXdg_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString DataFixture::dataPath(const QString& name) const
{
    return QDir(dir_->path()).filePath(QStringLiteral("data/") + name);
}

// Moves the dataset's own cursor and leaves it at the end. An empty dataset gives an empty list.
QStringList DataFixture::column(engine::TDataSet& data, const QString& field)
{
    QStringList values;
    data.First();
    while (!data.Eof()) {
        values << data.FieldByName(field)->AsString();
        data.Next();
    }
    return values;
}

// Returns at once, so call it before the code that opens the dialog. It looks up to 201 times, 10
// ms apart, for roughly two seconds; if no modal widget appears, fill is never called and nothing
// is reported.
void whenModal(std::function<void(QWidget*)> fill)
{
    // The dialog may open only after queued events; looked for a while.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [fill, attempt](int left) {
        if (QWidget* modal = QApplication::activeModalWidget())
            fill(modal);
        else if (left > 0)
            QTimer::singleShot(10, [attempt, left] { (*attempt)(left - 1); });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}
